#pragma once
// What a script source includes. A script is a class derived from ScriptBase, made by the exported
// "CreateScript"; the engine calls Init, Update and Exit with the entity's Script component, and an
// exported "CollisionHandler" (optional) replaces the collision event of the entity's Collider.
//
// Public variables are declared at the start of a line after "public:" or after a statement:
//     publicFloat speed = 2.5f;
// The editor shows them by name and saves them with the layer.

#include "editor/Script.h"
#include "world/Collider.h"

class ScriptBase {
public:
    virtual void Init(Script& script) { (void)script; }
    virtual void Update(Script& script) { (void)script; }
    virtual void Exit(Script& script) { (void)script; }
    virtual ~ScriptBase() = default;
};

using publicInt = int;
using publicFloat = float;
using publicBool = bool;

using CreateScriptFunction = ScriptBase* (*)();

extern "C" {
// Defined by every script: a new script object, deleted by the engine when the library unloads.
ScriptBase* CreateScript();
// Defined by a script that handles its entity's contacts itself.
void CollisionHandler(Collider* self, Collider* other);
}
