#pragma once
#include <string_view>

#include "core/Module.h"

class QWNavigationMesh : public Module {
public:
    static std::string_view Name() { return "QWNavigationMesh"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
