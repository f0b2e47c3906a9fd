// The script system answers for colliders whose entities run scripts, in every program that loads
// the engine.
#include "editor/ScriptCollision.h"

namespace {

ScriptCollision gScriptCollision;

struct InstallCollisionScript {
    InstallCollisionScript() { CollisionScript::Install(&gScriptCollision); }
} gInstallCollisionScript;

} // namespace
