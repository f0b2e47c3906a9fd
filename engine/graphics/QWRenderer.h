#pragma once
#include <string_view>

#include "core/Module.h"

class QWRenderer : public Module {
public:
    static std::string_view Name() { return "QWRenderer"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
