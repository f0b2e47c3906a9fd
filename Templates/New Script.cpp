/*
 * Exports a C-linkage factory that returns a new script object whose three hooks do nothing yet.
 */
#include "editor/ScriptSDK.h"

class NewScript : public ScriptBase {
public:
    publicFloat speed = 1.0f;

    void Init(Script& script) override { (void)script; }

    void Update(Script& script) override { (void)script; }

    void Exit(Script& script) override { (void)script; }
};

extern "C" ScriptBase* CreateScript() { return new NewScript(); }
