#pragma once
#include <string_view>

#include "core/Module.h"

class QWSound : public Module {
public:
    static std::string_view Name() { return "Sound"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
