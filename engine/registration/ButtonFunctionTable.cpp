// The table of the menu buttons' named functions.
#include <iterator>

#include "game/boss/BossFightButtons.h"
#include "ui/ButtonFunction.h"
#include "ui/ButtonFunctionList.h"
#include "registration/Tables.h"

// Builds one entry from one identifier: #name gives the text and &buttonfn::name the function, so
// the two cannot drift apart. QW_BUTTON_FUNCTION(Grow) becomes { "Grow", &buttonfn::Grow }. A name
// that buttonfn does not declare stops the build. Renaming a function changes its text as well, so
// a name stored elsewhere as text under the old spelling no longer equals the entry's.
#define QW_BUTTON_FUNCTION(name)                                                                                       \
    { #name, &buttonfn::name }

namespace {

// The order is the order of the names in the button inspector's lists.
constexpr ButtonFunction::Entry kFunctions[] = {
    QW_BUTTON_FUNCTION(TestGrow),
    QW_BUTTON_FUNCTION(TestShrink),
    QW_BUTTON_FUNCTION(RestartGame),
    QW_BUTTON_FUNCTION(StartGame),
    QW_BUTTON_FUNCTION(StopGame),
    QW_BUTTON_FUNCTION(PauseGame),
    QW_BUTTON_FUNCTION(ResumeGame),
    QW_BUTTON_FUNCTION(Grow),
    QW_BUTTON_FUNCTION(GrowText),
    QW_BUTTON_FUNCTION(Shrink),
    QW_BUTTON_FUNCTION(ShrinkText),
    QW_BUTTON_FUNCTION(TintGrey),
    QW_BUTTON_FUNCTION(ExtendRight),
    QW_BUTTON_FUNCTION(SwitchToAudioMenu),
    QW_BUTTON_FUNCTION(SwitchToGraphicsMenu),
    QW_BUTTON_FUNCTION(SwitchToSettingsMenu),
    QW_BUTTON_FUNCTION(SwitchToInputMenu),
    QW_BUTTON_FUNCTION(SwitchToCODAQuitMenu),
    QW_BUTTON_FUNCTION(SwitchToCODAQuitMenu2),
    QW_BUTTON_FUNCTION(SwitchToPauseMenu),
    QW_BUTTON_FUNCTION(SwitchToControls),
    QW_BUTTON_FUNCTION(SwitchToDefaultNext),
    QW_BUTTON_FUNCTION(Switch_HowToPlayAmmoTypes),
    QW_BUTTON_FUNCTION(Switch_HowToPlayCombat),
    QW_BUTTON_FUNCTION(Switch_HowToPlayReload),
    QW_BUTTON_FUNCTION(Switch_HowToPlayMovement),
    QW_BUTTON_FUNCTION(SwitchToSettingsRight),
    QW_BUTTON_FUNCTION(SwitchToSettingsLeft),
    QW_BUTTON_FUNCTION(ToMainMenu),
    QW_BUTTON_FUNCTION(RestartBossFight),
    QW_BUTTON_FUNCTION(QuitBossFight),
    QW_BUTTON_FUNCTION(GoBackInMenu),
    QW_BUTTON_FUNCTION(ToHoverFrame),
    QW_BUTTON_FUNCTION(ToDownFrame),
    QW_BUTTON_FUNCTION(ChainsToHoverFrame),
    QW_BUTTON_FUNCTION(PlayChainSFXDown),
    QW_BUTTON_FUNCTION(PlayChainSFXConfirm),
    QW_BUTTON_FUNCTION(PlayChainSFXBack),
    QW_BUTTON_FUNCTION(PlayStoneSFXConfirm),
    QW_BUTTON_FUNCTION(PlayStoneSFXBack),
    QW_BUTTON_FUNCTION(PlayWoodSFXHover),
    QW_BUTTON_FUNCTION(PlayWoodSFXDown),
    QW_BUTTON_FUNCTION(PlayWoodSFXConfirm),
    QW_BUTTON_FUNCTION(PlayWoodSFXBack),
    QW_BUTTON_FUNCTION(GoToMainMenu),
    QW_BUTTON_FUNCTION(GoToCredits),
    QW_BUTTON_FUNCTION(SetFullscreen),
    QW_BUTTON_FUNCTION(SetResolution720),
    QW_BUTTON_FUNCTION(SetResolution1080),
    QW_BUTTON_FUNCTION(SetResolution4k),
    QW_BUTTON_FUNCTION(LightingOn),
    QW_BUTTON_FUNCTION(LightingOff),
    QW_BUTTON_FUNCTION(ShakeOn),
    QW_BUTTON_FUNCTION(ShakeOff),
    QW_BUTTON_FUNCTION(MusicVolumeUp),
    QW_BUTTON_FUNCTION(SFXVolumeUp),
    QW_BUTTON_FUNCTION(AmbienceVolumeUp),
    QW_BUTTON_FUNCTION(MusicVolumeDown),
    QW_BUTTON_FUNCTION(SFXVolumeDown),
    QW_BUTTON_FUNCTION(AmbienceVolumeDown),
    QW_BUTTON_FUNCTION(LockController),
    QW_BUTTON_FUNCTION(ToggleScreenShake),
    QW_BUTTON_FUNCTION(ToggleLighting),
};

#undef QW_BUTTON_FUNCTION

} // namespace

// Hands out a reference to one object, the same on every call. Wiring.cpp takes the address of the
// result and keeps it in its list for the ButtonFunction::table slot, so a table returned by value
// would not do.
const ButtonFunction::Table& ButtonFunctionTable() {
    // Pairs the array with its length. std::size counts the entries at compile time, so a line
    // added to or taken from kFunctions needs no second edit here. The static storage keeps the
    // table alive after the call returns, and kFunctions lives as long as the program too. Being
    // constexpr, the table needs no start-up code and can be asked for while other files' globals
    // are still being built.
    static constexpr ButtonFunction::Table kTable{kFunctions, std::size(kFunctions)};
    return kTable;
}
