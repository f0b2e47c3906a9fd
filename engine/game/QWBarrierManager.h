#pragma once
#include <string>

#include "core/Module.h"

class QWBarrierManager : public Module {
public:
    static std::string Name() { return "QWBarrierManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
