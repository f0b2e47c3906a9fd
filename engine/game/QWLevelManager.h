#pragma once
#include <string>

#include "core/Module.h"

class QWLevelManager : public Module {
public:
    static std::string Name() { return "QWLevelManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
