#pragma once
#include <string_view>

#include "core/Module.h"

class QWCameraController : public Module {
public:
    static std::string_view Name() { return "QWCameraController"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
