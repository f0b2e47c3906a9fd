/*
 * Draws two equal grey sprites at different distances from one torch and reads the window back to
 * see that the nearer one comes out brighter. Components are built from JSON through an ECS, the
 * light manager is animated once, and the sprites are drawn between BeginRender and EndRender.
 * Since each sprite stays in its own half of the window, the peak red of each half stands for one
 * sprite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Sprite.h"
#include "graphics/TileLight.h"
#include "GraphicsFixture_gl.h"

namespace {

// A torch left of the centre of the 64 x 64 window and two grey sprites: one beside the torch, one
// on the far side of the window.
class LitSpriteGL : public qwtest::GraphicsGL {
protected:
    void SetUp() override {
        GraphicsGL::SetUp();
        lights.Init();
    }
    // The components go first, while the sprite sources and the graphics modules they were made
    // with are still running.
    void TearDown() override {
        ecs.reset();
        sources.Shutdown();
        GraphicsGL::TearDown();
    }

    // Places an entity at (x, 0) with scale 8, then reads the component's settings from JSON. The
    // transform is finished before T is added, so T joins an entity that already has its place.
    template <class T>
    T& Add(unsigned id, float x, const char* json) {
        Transform& transform = ecs->AddComponent<Transform>(id);
        transform.Translation() = vector2D(x, 0.0f);
        transform.Scale() = vector2D(8.0f, 8.0f);
        T& component = ecs->AddComponent<T>(id);
        rapidjson::Document doc;
        doc.Parse(json);
        component.Read(doc);
        return component;
    }

    // The largest red value in the left and in the right half of the screen.
    std::pair<float, float> HalvesRed() {
        const glm::ivec2 size = qwtest::WindowSize();
        std::vector<glm::vec4> pixels(static_cast<size_t>(size.x * size.y));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_FLOAT, pixels.data());
        float left = 0.0f, right = 0.0f;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                // A reference picks which maximum to raise: with a width of 64, columns 0 to 31
                // count as left and 32 to 63 as right.
                float& half = x < size.x / 2 ? left : right;
                half = std::max(half, pixels[static_cast<size_t>(y * size.x + x)].r);
            }
        return {left, right};
    }

    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
    QWTileLightManager& lights = engine.Add<QWTileLightManager>();
    // Declared last, so it would also be destroyed before the modules above if TearDown had not
    // already reset it.
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
};

constexpr const char* kGrey = R"({"Cols": 1, "Rows": 1, "TintColorR": 0.5, "TintColorG": 0.5, "TintColorB": 0.5,
    "TintColorA": 1})";

} // namespace

TEST_F(LitSpriteGL, ASpriteNearALightIsBrighterThanOneFarAway) {
    Add<TileLight>(1, -20.0f, R"({"Name": "Torch", "LightType": 1, "ViewDist": 60, "Luminosity": 0.3,
        "LightDistance": 10, "Brightness": 1})")
        .Init();
    // The torch has to be initialised before this, and this has to run before the sprites are
    // drawn.
    lights.Animate(0.0f);
    // The torch is at x = -20, so this sprite is 4 units away and the one at 16 is 36 away. Tint
    // and scale are equal, which leaves the light as the difference.
    Sprite& near = Add<Sprite>(2, -16.0f, kGrey);
    Sprite& far = Add<Sprite>(3, 16.0f, kGrey);

    gfx.BeginRender();
    near.Draw();
    far.Draw();
    gfx.EndRender();
    const auto [left, right] = HalvesRed();
    EXPECT_GT(right, 0.02f); // the far sprite is drawn, dimly
    // The margin keeps a tiny rounding difference from passing: if the far half peaks at 0.1, the
    // near half must exceed 0.3.
    EXPECT_GT(left, right + 0.2f);
}
