#pragma once
#include "world/LevelGravity.h"

// The gravity the level module of the running engine sets; none while no level module is registered.
class LevelManagerGravity final : public LevelGravity {
public:
    bool Read(vector2D& gravity, vector2D& damped) const override;
};
