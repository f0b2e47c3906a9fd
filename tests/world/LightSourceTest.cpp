/*
 * Checks a light's radius animation, its JSON reading and writing, copying, screen mapping and the
 * set of grid cells it reaches. Lights are built on entity 1 from JSON text, then stepped with
 * explicit time steps. The polymap pointer held by the navigation module selects what Update does:
 * with a polymap the light animates or submits a point-light record, without one it also draws
 * debug tiles through QWGfx. PointLightBuffer is one shared instance, so records left by a test
 * have to be drained before the next. The cell search is also called directly, on a grid with no
 * light component.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Camera.h"
#include "graphics/PointLightBuffer.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWRenderer.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "world/LightSource.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"

namespace {

rapidjson::Document Parse(const char* json) {
    rapidjson::Document doc;
    doc.Parse(json);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A
    // parse error is reported with its text, yet the caller still gets the document.
    EXPECT_FALSE(doc.HasParseError()) << json;
    return doc;
}

// Runs the light for `seconds` of game time in steps of `dt`.
void Advance(LightSource& light, float seconds, float dt = 0.01f) {
    // The 1e-4 margin keeps rounding in the summed float from adding a step: 0.1 seconds at 0.01
    // is meant to be ten updates, but ten additions of 0.01f can end just below 0.1f, which would
    // start an eleventh.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        light.Update(dt);
}

// A navigation module holding an (empty) polymap, so lights only animate.
class Lights : public testing::Test {
protected:
    Lights() {
        navigation.GetPolymap() = &polymap;
        ecs.AddComponent<Transform>(1).Translation() = vector2D(3.0f, 4.0f);
    }
    ~Lights() override {
        // The module must not keep a pointer to the polymap, which dies with this fixture.
        // GetScreenLights is called for its side effect of emptying the shared buffer.
        navigation.GetPolymap() = nullptr;
        PointLightBuffer::Instance().GetScreenLights();
    }

    // Keeps the order Read, then Init. A second call in the same test lays the new JSON over the
    // component entity 1 already has, so settings the new text omits keep their values;
    // ReadAndWrite relies on this.
    LightSource& Read(const char* json) {
        LightSource& light = ecs.AddComponent<LightSource>(1);
        rapidjson::Document doc = Parse(json);
        light.Read(doc);
        light.Init();
        return light;
    }

    // Declared before the engine and the ECS so that it outlives both: members are destroyed in
    // reverse order.
    Polymap polymap{std::vector<int>(9, 0), 3, 3, Tileset().GetOffset()};
    qwtest::EngineHarness engine{qwtest::Modules<QWNavigationMesh>()};
    QWNavigationMesh& navigation = engine.Get<QWNavigationMesh>();
    ECS ecs;
};

} // namespace

TEST_F(Lights, ExplodeGrowsToItsRadiusInAFifthOfASecond) {
    LightSource& light = Read(R"({"explode":true,"radius":4})");
    EXPECT_EQ(light.CurrentRadius(), 0.0f);
    // The growth rate follows the radius: 4 in 0.2 seconds is 20 a second, so ten steps of 0.01
    // add 0.2 each and reach 2.
    Advance(light, 0.1f);
    EXPECT_NEAR(light.CurrentRadius(), 2.0f, 1e-3f);
    // Eleven steps, one more than the exact remainder, so rounding cannot leave the radius short.
    // The overshoot is cut off, hence the exact comparison with 4, and the flag clears itself.
    Advance(light, 0.11f);
    EXPECT_EQ(light.CurrentRadius(), 4.0f);
    EXPECT_FALSE(light.Explode());
    Advance(light, 0.5f);
    EXPECT_EQ(light.CurrentRadius(), 4.0f);
}

TEST_F(Lights, ImplodeShrinksToNothingAndSwitchesOff) {
    LightSource& light = Read(R"({"radius":2})");
    light.Implode() = true;
    // Half of the radius is gone after half of the 0.2 seconds, so shrinking runs at 10 a second
    // for a radius of 2.
    Advance(light, 0.1f);
    EXPECT_NEAR(light.CurrentRadius(), 1.0f, 1e-3f);
    Advance(light, 0.11f);
    EXPECT_EQ(light.CurrentRadius(), 0.0f);
    EXPECT_FALSE(light.IsOn());
    EXPECT_FALSE(light.Implode());
    light.Radius() = 5.0f;
    Advance(light, 0.1f);
    EXPECT_EQ(light.CurrentRadius(), 0.0f); // off: no more animation
}

TEST_F(Lights, SirenPulsesBetweenOnceAndTwiceItsRadius) {
    LightSource& light = Read(R"({"radius":2,"siren":true})");
    // A zero step shows where the pulse starts: at 3, the midpoint between 2 and 4.
    light.Update(0.0f);
    EXPECT_FLOAT_EQ(light.CurrentRadius(), 3.0f);
    // Both bounds start outside the expected range of 2 to 4, so the first sample replaces them.
    // The 700 steps cover seven seconds, enough to come within 0.001 of both extremes.
    float low = 10.0f, high = 0.0f;
    for (int i = 0; i < 700; ++i) {
        light.Update(0.01f);
        low = std::min(low, light.CurrentRadius());
        high = std::max(high, light.CurrentRadius());
    }
    EXPECT_NEAR(low, 2.0f, 1e-3f);
    EXPECT_NEAR(high, 4.0f, 1e-3f);
}

TEST_F(Lights, ReadAndWrite) {
    LightSource& light = Read(R"({"isOn":1,"hasOffset":true,"color":[0.5,0.25],"intensity":3})");
    EXPECT_FALSE(light.IsOn()); // only the literal true counts
    EXPECT_TRUE(light.HasOffset());
    EXPECT_EQ(light.Color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f)); // a short array reads what it has
    EXPECT_EQ(light.CurrentRadius(), 1.25f);
    EXPECT_EQ(light.Radius(), 1.25f);
    EXPECT_EQ(light.Intensity(), 3);

    // Same entity, so color and intensity from the first text are still there: a color that is not
    // an array is ignored, not reset, and the missing intensity is written as 3 below.
    LightSource& animated = Read(R"({"radius":3,"explode":true,"color":"red"})");
    EXPECT_EQ(animated.Color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    // A quarter of the way through the growth, the current radius is about 0.75 and the explosion
    // still runs. Write has to give the configured 3, or saving in mid-animation would shrink the
    // light for good.
    animated.Update(0.05f);
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    animated.Write(writer);
    rapidjson::Document doc = Parse(buffer.GetString());
    // Looked up by position, since a lookup by name would not show that the type is written first.
    EXPECT_EQ(std::string(doc.MemberBegin()->name.GetString()), "type");
    EXPECT_EQ(doc["radius"].GetDouble(), 3.0);
    EXPECT_TRUE(doc["explode"].GetBool());
    EXPECT_EQ(doc["color"].Size(), 4u);
    EXPECT_EQ(doc["intensity"].GetInt(), 3);
}

TEST_F(Lights, CopiesStartOutOfPointModeWithTheirRadiusUnset) {
    LightSource& light = Read(R"({"radius":3})");
    light.SetPointLight(true);
    light.Implode() = true;
    LightSource copy(light);
    EXPECT_FALSE(copy.PointLight());
    EXPECT_FALSE(copy.Implode());
    // The copy carries its size in the current radius alone. Radius stays 0 until Init takes the
    // value over, so a copied light needs Init before Radius can be used.
    EXPECT_EQ(copy.Radius(), 0.0f);
    EXPECT_EQ(copy.CurrentRadius(), 3.0f);
    copy.Init();
    EXPECT_EQ(copy.Radius(), 3.0f);
    // The same stored settings: point mode and implosion belong to the run.
    EXPECT_TRUE(copy == light);
}

TEST_F(Lights, PointLightsSubmitOneRecordAFrameMappedToTheScreen) {
    QWCameraController& controller = engine.Add<QWCameraController>();
    QWRenderer& renderer = engine.Add<QWRenderer>();
    renderer.mWidth = 200;
    renderer.mHeight = 100;
    PointLightBuffer& buffer = PointLightBuffer::Instance();

    // Being switched off does not keep a light in point mode from submitting: isOn is false here
    // and a record is still expected.
    LightSource& light = Read(R"({"radius":2,"color":[1,0.5,0.25,1],"isOn":false})");
    light.SetPointLight(true);
    ecs.GetComponent<Transform>(1).Translation() = vector2D(110.0f, 60.0f);
    light.Update(0.016f);
    ASSERT_EQ(buffer.WorldLights().size(), 1u);
    EXPECT_EQ(buffer.WorldLights()[0].position, glm::vec4(110, 60, 1, 0));

    // Without a main camera: nothing mapped, the records consumed all the same.
    EXPECT_TRUE(buffer.GetScreenLights().empty());
    EXPECT_TRUE(buffer.WorldLights().empty());

    controller.InitCameras();
    ASSERT_NE(controller.GetMainCamera(), nullptr);
    controller.GetMainCamera()->SetTranslationXY(100, 50);
    light.Update(0.016f);
    const std::vector<PointLightRecord> screen = buffer.GetScreenLights();
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0].position.x, 0.0f);
    EXPECT_EQ(screen[0].position.y, 0.0f);
    // The offset from the camera is (110 - 100, 60 - 50) = (10, 10). Twice that over the width of
    // 200 gives 0.1, and over the height of 100 gives 0.2 with its sign turned. The mapped
    // position is in z and w, while x and y are 0.
    EXPECT_NEAR(screen[0].position.z, 10.0f * 2 / 200, 1e-6f);
    EXPECT_NEAR(screen[0].position.w, -10.0f * 2 / 100, 1e-6f);
    EXPECT_EQ(screen[0].color, glm::vec3(1, 0.5f, 0.25f));
    EXPECT_EQ(screen[0].radius, 2.0f);
    EXPECT_TRUE(buffer.WorldLights().empty());
    controller.Shutdown();
}

TEST(LightFunctions, RangeAndFalloff) {
    // The points are 5 apart, so a range includes its own boundary, and the falloff is the range
    // less the distance: 8 - 5 = 3.
    EXPECT_TRUE(InRange(vector2D(0, 0), vector2D(3, 4), 5));
    EXPECT_FALSE(InRange(vector2D(0, 0), vector2D(3, 4), 4.9f));
    EXPECT_FLOAT_EQ(Falloff(vector2D(0, 0), vector2D(3, 4), 8), 3.0f);
}

// A 9 x 9 grid of 64-unit cells, every cell present; the light sits in the centre cell (4, 4).
class LitCells : public testing::Test {
protected:
    LitCells() {
        grid.SetMapSize(9, 9);
        grid.SetCellSize(64, 64);
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                grid.AddNode(NavNode(x, y));
        light = grid.CellCentre(NavNode(4, 4));
    }
    bool Lit(const std::vector<NavNode>& cells, int x, int y) {
        return std::find(cells.begin(), cells.end(), NavNode(x, y)) != cells.end();
    }

    NavigationGrid grid;
    glm::vec2 light;
};

TEST_F(LitCells, ReachIsCountedInLatticeSteps) {
    // A lattice step is 32 units, half a cell, so 128 is four steps. The centre of (6, 4) is
    // exactly four steps away and is lit, while the nearest edge of (7, 4) is five away. The
    // nearest corner of (6, 6) is three steps along both axes, about 4.24 in a straight line.
    const std::vector<NavNode> cells = LightSource::LitCells(grid, light, 128);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), NavNode(4, 4));
    EXPECT_TRUE(Lit(cells, 6, 4));
    EXPECT_TRUE(Lit(cells, 4, 2));
    EXPECT_FALSE(Lit(cells, 7, 4));
    EXPECT_FALSE(Lit(cells, 6, 6)); // outside the circle of four lattice steps
    // Each cell once.
    std::vector<NavNode> sorted = cells;
    // Ordering by x, then y brings equal cells together; adjacent_find compares direct neighbours
    // and would miss duplicates further apart.
    std::sort(sorted.begin(), sorted.end(),
              [](const NavNode& a, const NavNode& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(LitCells, ObstaclesStopTheLight) {
    // The wall fills the whole column, leaving no gap through which the fill could get round it.
    for (int y = 0; y < 9; ++y)
        grid.GetNode(NavNode(5, y)).obstacle = true; // a wall east of the light
    const std::vector<NavNode> cells = LightSource::LitCells(grid, light, 128);
    EXPECT_TRUE(Lit(cells, 4, 4));
    EXPECT_TRUE(Lit(cells, 3, 4));
    for (const NavNode& cell : cells)
        EXPECT_LT(cell.x, 5);

    // A light standing inside an obstacle lights nothing, not even its own cell.
    grid.GetNode(NavNode(4, 4)).obstacle = true;
    EXPECT_TRUE(LightSource::LitCells(grid, light, 128).empty());
}

TEST_F(LitCells, FillStartsAtTheLightsCellWhereverTheLatticeFalls) {
    // 40 is the default radius of 1.25; none of these reaches puts a sample on the cell centre.
    for (const int reach : {40, 70, 100, 150}) {
        SCOPED_TRACE(reach);
        const std::vector<NavNode> cells = LightSource::LitCells(grid, light, reach);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), NavNode(4, 4));
        // Nothing further from the light's cell than the reach allows.
        const int cellsAway = reach / 64 + 1;
        // The division drops the remainder: 40 allows one cell, 70 and 100 allow two, and 150
        // allows three.
        for (const NavNode& cell : cells) {
            EXPECT_LE(std::abs(cell.x - 4), cellsAway) << cell.x << "," << cell.y;
            EXPECT_LE(std::abs(cell.y - 4), cellsAway) << cell.x << "," << cell.y;
        }
    }
}

TEST_F(LitCells, LargeReachStaysIterative) {
    // No nodes are added to this grid, so the count can be met only if cells without a node let
    // the light through. The reach is 300 lattice steps, or 150 cells, where a fill that recursed
    // at each step could exhaust the stack.
    NavigationGrid wide;
    wide.SetMapSize(400, 400);
    wide.SetCellSize(64, 64);
    const std::vector<NavNode> cells = LightSource::LitCells(wide, glm::vec2(0, 0), 32 * 300);
    EXPECT_GT(cells.size(), 10000u);
}

// Without a polymap a light draws debug tiles over a 9 x 9 grid of 64-unit cells.
class DebugTileLights : public Lights {
protected:
    DebugTileLights() {
        // The base constructor has already set the polymap, so it is cleared again here.
        navigation.GetPolymap() = nullptr;
        grid.SetMapSize(9, 9);
        grid.SetCellSize(64, 64);
    }

    QWGfx& gfx = engine.Add<QWGfx>();
    NavigationGrid& grid = navigation.GridLocation();
};

TEST_F(DebugTileLights, WithoutAPolymapTheLightDrawsDebugTiles) {
    LightSource& light = Read(R"({"radius":2})");
    Transform& transform = ecs.GetComponent<Transform>(1);
    transform.Scale() = vector2D(0, 0);
    const glm::vec2 centre = grid.CellCentre(NavNode(4, 4));
    transform.Translation() = vector2D(centre.x, centre.y);
    light.Update(0.016f);
    EXPECT_FALSE(gfx.DebugShapes().empty());
    EXPECT_EQ(gfx.DebugShapes().front().transform[3], glm::vec4(centre, 0, 1));
    EXPECT_NEAR(gfx.DebugShapes().front().color.a, 0.7f, 1e-5f);
}

TEST_F(DebugTileLights, TheDefaultRadiusLightsTheLightsOwnCellFirst) {
    LightSource& light = Read(R"({})");
    Transform& transform = ecs.GetComponent<Transform>(1);
    transform.Scale() = vector2D(0, 0);
    // The two coordinates differ, so mixing up x and y would show.
    const glm::vec2 centre = grid.CellCentre(NavNode(6, 2));
    transform.Translation() = vector2D(centre.x, centre.y);
    light.Update(0.016f);
    ASSERT_FALSE(gfx.DebugShapes().empty());
    EXPECT_EQ(gfx.DebugShapes().front().transform[3], glm::vec4(centre, 0, 1));
    // The reach of 40 is less than a cell. Direct neighbours, 64 units away, are allowed; a
    // diagonal one, at about 90.5, is not.
    for (const DebugShape& tile : gfx.DebugShapes())
        EXPECT_LE(glm::distance(glm::vec2(tile.transform[3]), centre), 64.0f);
}

TEST_F(DebugTileLights, AHugeRadiusFromContentDrawsABoundedWindowOfTiles) {
    // At 32 units to one of radius this asks for a reach of 3.2e13, far beyond a 32-bit int, so
    // the limit on lattice steps has to hold whatever the content says.
    LightSource& light = Read(R"({"radius":1e12})");
    light.Update(0.016f);
    // At most 256 lattice steps each way: a window of 513 x 513 samples, far fewer 64-unit cells.
    EXPECT_FALSE(gfx.DebugShapes().empty());
    EXPECT_LE(gfx.DebugShapes().size(), 513u * 513u);
}

TEST_F(DebugTileLights, WithoutATransformTheLayerStillStartsAndUpdates) {
    rapidjson::Document doc = Parse(R"({"radius":2})");
    ecs.AddComponent<LightSource>(2).Read(doc); // entity 2 has no Transform
    ecs.EManager().Add(2, "Lamp", LightSource::TypeName());
    // Capturing starts before ecs.Init, so the exact match covers startup and both updates: the
    // message may appear once in total, not once a frame.
    qwtest::LogCapture logCapture;
    EXPECT_NO_THROW({
        ecs.Init();
        ecs.Update();
        ecs.Update();
    });
    EXPECT_EQ(logCapture.Take(), "LightSource on entity 2 has no Transform: the light is skipped\n");
    EXPECT_TRUE(gfx.DebugShapes().empty());
}
