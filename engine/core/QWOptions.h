#pragma once
#include <string_view>

#include "core/Module.h"

class QWOptions : public Module {
public:
    static std::string_view Name() { return "QWOptions"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
