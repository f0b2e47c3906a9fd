#pragma once
#include <string_view>

#include "core/Module.h"
#include "core/vector2D.h"

// The level's gravity settings, in world units per second squared (y up). Fixed for the life of the
// module; it does nothing per frame.
class QWLevelManager : public Module {
public:
    static std::string_view Name() { return "QWLevelManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    const vector2D& GetGravity() const { return mGravity; }
    const vector2D& DampedGravity() const { return mDampedGravity; }
    const vector2D& GetClimbingGravity() const { return mClimbingGravity; }
    const vector2D& ResetGravity() const { return mResetGravity; }

private:
    vector2D mGravity{0.0f, -3000.0f};
    vector2D mDampedGravity{0.0f, -1750.0f};
    vector2D mClimbingGravity{0.0f, -500.0f};
    vector2D mResetGravity{0.0f, 0.0f};
};
