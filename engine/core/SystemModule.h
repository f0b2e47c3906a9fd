#pragma once
#include <string>
#include <string_view>

#include "core/Module.h"

// What the core asks of the system module (the window module above it), found in the registry under
// its name: the per-user folder it prepared.
class SystemModule : public Module {
public:
    static std::string_view Name() { return "System"; }

    // The per-user data folder, ending with "/", or empty when there is none.
    virtual std::string getDocPath() = 0;
};
