/*
 * Declares a module without data; Name gives "System", not the class name.
 */
#pragma once
#include <string_view>

#include "core/Module.h"

class QWSys : public Module {
public:
    static std::string_view Name() { return "System"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
