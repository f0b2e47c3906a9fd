#pragma once
#include <string_view>

#include "core/Module.h"

class QWMenuManager : public Module {
public:
    static std::string_view Name() { return "QWMenuManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
