/*
 * Runs whole frames through the graphics module to see whether the point-light pass takes the
 * lights submitted to it, and checks that a polymap's light fan lands at the right place on the
 * screen. The navigation module holds the polymap that switches the lighting passes on; `Load`
 * fills that slot and `TearDown` frees it. Point lights live in a singleton shared by all tests,
 * so each measured frame and the teardown empty it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/PointLightBuffer.h"
#include "graphics/Polymap.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"
#include "GraphicsFixture_gl.h"

namespace {

// The frame with the navigation module registered; a polymap of a closed room once `Load` runs.
class PolymapFrameGL : public qwtest::GraphicsGL {
protected:
    void TearDown() override {
        // Deleting null does nothing, so this also serves a test that never called `Load`.
        delete navigation.GetPolymap();
        navigation.GetPolymap() = nullptr;
        PointLightBuffer::Instance().GetScreenLights();
        GraphicsGL::TearDown();
    }

    Polymap& Load() {
        std::vector<int> tiles(8 * 8, 0);
        for (int i = 1; i < 7; ++i)
            tiles[8 + i] = tiles[6 * 8 + i] = tiles[i * 8 + 1] = tiles[i * 8 + 6] = 2;
        // The slot is overwritten without deleting what it held, so call `Load` once per test.
        navigation.GetPolymap() = new Polymap(tiles, 8, 8, tileset.GetOffset());
        return *navigation.GetPolymap();
    }

    // One frame with a point light submitted; true when the point-light pass consumed it.
    bool FrameConsumesPointLights() {
        gfx.BeginRender();
        PointLightBuffer::Instance().AddLight(glm::vec3(0, 0, 1), glm::vec3(1), 2.0f);
        gfx.EndRender();
        // Read before `GetScreenLights`, which empties the list and would make this true for every
        // frame.
        const bool consumed = PointLightBuffer::Instance().WorldLights().empty();
        PointLightBuffer::Instance().GetScreenLights();
        return consumed;
    }

    QWNavigationMesh& navigation = engine.Add<QWNavigationMesh>();
    Tileset tileset;
};

} // namespace

TEST_F(PolymapFrameGL, LightingPassesRunOnlyWithAPolymapAndLightingOn) {
    EXPECT_FALSE(FrameConsumesPointLights());
    Polymap& polymap = Load();
    EXPECT_TRUE(FrameConsumesPointLights());
    gfx.SetRunLighting(false);
    EXPECT_FALSE(FrameConsumesPointLights());
    gfx.SetRunLighting(true);

    polymap.CalculateVisibility(10, 5, 1.0f, glm::vec4(1), 1);
    EXPECT_NE(polymap.FanBufferID(), 0u);
    const std::vector<LightFanRecord> screen = polymap.GetScreenRecords();
    ASSERT_EQ(screen.size(), polymap.GetLightFans().size());
    const glm::ivec2 size = qwtest::WindowSize();
    // The light maps through the main camera and the window's projection, y down.
    const glm::vec4 light =
        renderer.GetProjection(false) * cameras.GetMainCamera()->GetViewTransform() * glm::vec4(10, 5, 0, 1);
    EXPECT_NEAR(screen.front().centre.x, light.x, 1e-5f);
    EXPECT_NEAR(screen.front().centre.y, light.y, 1e-5f);
    // Width alone scales x here: in a 1000-pixel window 10 becomes 0.02.
    EXPECT_NEAR(screen.front().centre.x, 10.0f * 2.0f / static_cast<float>(size.x), 1e-3f);
    EXPECT_TRUE(FrameConsumesPointLights());
}
