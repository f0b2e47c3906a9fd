#pragma once
#include <string>

#include "core/Module.h"

class QWControlsManager : public Module {
public:
    static std::string Name() { return "QWControlsManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
