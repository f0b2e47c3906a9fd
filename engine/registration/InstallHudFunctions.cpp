// Installs the game's heads-up display functions as the ones display components look their names up
// in, when the library loads.
#include "game/hud/UIFunction.h"
#include "ui/UIDisplay.h"

namespace {

struct InstallHudFunctions {
    InstallHudFunctions() { UIDisplay::InstallFunctions(&UIFunction::GetUpdateFunc, &UIFunction::GetPositionFunc); }
};

const InstallHudFunctions kInstall;

} // namespace
