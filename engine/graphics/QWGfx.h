#pragma once
#include <string_view>

#include "core/Module.h"

class QWGfx : public Module {
public:
    static std::string_view Name() { return "Graphics"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // Debug drawing of the colliders.
    bool DebugDrawEnabled() const { return mDebugDraw; }

private:
    bool mDebugDraw = false;
};
