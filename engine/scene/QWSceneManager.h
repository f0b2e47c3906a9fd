#pragma once
#include <string_view>

#include "core/Module.h"

class QWSceneManager : public Module {
public:
    static std::string_view Name() { return "SceneManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
