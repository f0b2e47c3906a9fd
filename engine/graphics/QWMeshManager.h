#pragma once
#include <string_view>

#include "core/Module.h"

class QWMeshManager : public Module {
public:
    static std::string_view Name() { return "QWMeshManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
