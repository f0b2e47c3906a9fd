#pragma once
#include <string>

#include "core/Module.h"

class QWCutsceneManager : public Module {
public:
    static std::string Name() { return "QWCutsceneManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
