#include "world/LevelGravity.h"

namespace {

const LevelGravity* gInstalled = nullptr;

} // namespace

const LevelGravity* LevelGravity::Installed() { return gInstalled; }

void LevelGravity::Install(const LevelGravity* gravity) { gInstalled = gravity; }
