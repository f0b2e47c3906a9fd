// A script library for the editor tests: records every call it receives.
#include <string>

#include "editor/ScriptSDK.h"

namespace {
std::string gCalls;

class FixtureScript : public ScriptBase {
public:
    publicFloat speed = 2.5f;
    publicInt lives = 3;

    void Init(Script& script) override { Note("init", script); }
    void Update(Script& script) override { Note("update", script); }
    void Exit(Script& script) override { Note("exit", script); }

private:
    static void Note(const char* call, Script& script) {
        gCalls += call;
        gCalls += ":" + std::to_string(script.ID()) + " ";
    }
};
} // namespace

extern "C" {
ScriptBase* CreateScript() { return new FixtureScript(); }

void CollisionHandler(Collider* self, Collider* other) {
    gCalls += "collide:" + std::to_string(self->ID()) + "-" + std::to_string(other->ID()) + " ";
}

// Every call since the library was loaded, as "<call>:<entity> ".
const char* FixtureCalls() { return gCalls.c_str(); }
}
