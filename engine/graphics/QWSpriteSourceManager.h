#pragma once
#include <string_view>

#include "core/Module.h"

class QWSpriteSourceManager : public Module {
public:
    static std::string_view Name() { return "QWSpriteSourceManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
