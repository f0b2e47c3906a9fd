#pragma once
#include <string>

#include "core/Module.h"

class QWTileLightManager : public Module {
public:
    static std::string Name() { return "QWTileLightManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
