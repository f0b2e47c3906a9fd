/*
 * Checks how a tile light changes the tint that a sprite hands to the render queue. The fixture
 * sets up one torch at the origin, and QueuedTint draws a fresh sprite at a chosen distance and
 * reads back its queued entry. No picture is drawn, so brightness is judged by the tint's red,
 * green and blue alone.
 */
#include <gtest/gtest.h>

#include "graphics/QWTileLightManager.h"
#include "graphics/Sprite.h"
#include "graphics/TileLight.h"
#include "SpriteTestWorld.h"

using qwtest::SpriteTestWorld;

namespace {

// A torch (tile light) at the origin and sprites placed around it.
class LitSprites : public testing::Test {
protected:
    LitSprites() {
        lights.Init();
        const unsigned torch = world.NewEntity();
        world.Place(torch, 0.0f, 0.0f, 1.0f, 1.0f);
        world
            .Add<TileLight>(torch, R"({"Name":"Torch","LightType":1,"ViewDist":200,"Luminosity":0.5,
            "LightDistance":150,"Brightness":1})")
            .Init();
        lights.Animate(0.0f); // radius and flicker factor set
    }

    // BeginRender starts a new queue, so entry 0 belongs to this sprite even after earlier calls.
    glm::vec4 QueuedTint(float x, const char* json = "{}") {
        const unsigned id = world.NewEntity();
        world.Place(id, x, 0.0f, 10.0f, 10.0f);
        world.gfx.BeginRender();
        world.Add<Sprite>(id, json).Draw();
        return qwtest::QueuedEntries(world.gfx).at(0).tint;
    }

    // Must stay declared before `lights`, whose initializer adds the manager to this world's
    // engine.
    SpriteTestWorld world;
    QWTileLightManager& lights = world.engine.Add<QWTileLightManager>();
};

} // namespace

TEST_F(LitSprites, NearTheLightIsBrighterThanFarAway) {
    const glm::vec4 near = QueuedTint(20.0f);
    const glm::vec4 far = QueuedTint(180.0f);
    const glm::vec4 outside = QueuedTint(500.0f);
    EXPECT_GT(near.r, far.r);
    EXPECT_GT(near.g, far.g);
    // At 180 some light still arrives, although the torch's LightDistance is 150.
    EXPECT_GT(far.r, 0.0f);
    EXPECT_EQ(glm::vec3(outside), glm::vec3(0.0f));
    EXPECT_EQ(near.a, far.a); // alpha is not lit
}

TEST_F(LitSprites, UnlitSpritesAndLightingOffKeepTheirTint) {
    EXPECT_EQ(glm::vec3(QueuedTint(20.0f, R"({"Light": false})")), glm::vec3(1.0f));
    world.gfx.SetRunLighting(false);
    EXPECT_EQ(glm::vec3(QueuedTint(20.0f)), glm::vec3(1.0f));
}
