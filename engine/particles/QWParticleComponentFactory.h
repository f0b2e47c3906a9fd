#pragma once
#include <string_view>

#include "core/Module.h"

class QWParticleComponentFactory : public Module {
public:
    static std::string_view Name() { return "QWParticleComponentFactory"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
