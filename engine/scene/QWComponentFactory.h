/*
 * A module whose Init registers the component types that can be made by name.
 */
#pragma once
#include <string_view>

#include "core/Module.h"

class QWComponentFactory : public Module {
public:
    static std::string_view Name() { return "QWComponentFactory"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
