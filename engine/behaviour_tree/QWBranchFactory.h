#pragma once
#include <string_view>

#include "core/Module.h"

class QWBranchFactory : public Module {
public:
    static std::string_view Name() { return "BranchFactory"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
