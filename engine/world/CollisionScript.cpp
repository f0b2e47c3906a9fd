#include "world/CollisionScript.h"

namespace {

CollisionScript* gInstalled = nullptr;

} // namespace

CollisionScript* CollisionScript::Installed() { return gInstalled; }

void CollisionScript::Install(CollisionScript* scripts) { gInstalled = scripts; }
