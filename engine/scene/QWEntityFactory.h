#pragma once
#include <string_view>

#include "core/Module.h"

class QWEntityFactory : public Module {
public:
    static std::string_view Name() { return "QWEntityFactory"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
