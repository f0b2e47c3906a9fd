#pragma once
#include "graphics/RenderedWorld.h"

// The world as the graphics modules see it: the navigation module's polymap and the scene manager's
// pause state.
class SceneRenderedWorld final : public RenderedWorld {
public:
    Polymap* CurrentPolymap() const override;
    bool GamePaused() const override;
};
