#pragma once
#include <string_view>

#include "core/Module.h"

class QWShaderManager : public Module {
public:
    static std::string_view Name() { return "QWShaderManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
