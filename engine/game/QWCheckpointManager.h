#pragma once
#include <string>

#include "core/Module.h"

class QWCheckpointManager : public Module {
public:
    static std::string Name() { return "QWCheckpointManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
