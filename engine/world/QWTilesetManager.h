#pragma once
#include <string_view>

#include "core/Module.h"

class QWTilesetManager : public Module {
public:
    static std::string_view Name() { return "QWTilesetManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
};
