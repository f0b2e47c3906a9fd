/*
 * Checks which map cells an entity can see while standing, moving, facing a wall, switched off,
 * off the map or lacking its collider, and how those cells are drawn. SightWorld builds the map
 * and the entity, Look sets a velocity and runs the updates, and the tests then read two results:
 * the list kept by the sight and the visible flags in the navigation grid. The two differ on
 * purpose, since the entity's own cell and walls are flagged but not listed. Seeing a cell also
 * clears its influence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "NavFixture.h"
#include "WorldFixture.h"
#include "core/QWOptions.h"
#include "core/ScriptedInputBackend.h"
#include "core/Time.h"
#include "graphics/QWGfx.h"
#include "world/ColliderEnvironment.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/Sight.h"
#include "support/LogCapture.h"

using namespace navtest;
using namespace worldtest;

namespace {

using Cells = std::set<std::pair<int, int>>;

// An entity with a Sight on an open 21 x 13 map, standing on `cell`.
struct SightWorld {
    // The grid is initialised after its data, size and tileset are set, and before the cell centre
    // is read from it to place the entity.
    explicit SightWorld(NavNode cell,
                        std::vector<std::string> rows = std::vector<std::string>(13, std::string(21, '.')),
                        bool stillClock = true)
        : stillClock(stillClock) {
        // The drawing test passes false because its input fixture is already built, and the clock
        // must not be reset underneath it.
        if (stillClock)
            Time::ResetForTests();
        const AsciiMap map(rows);
        navigation.SetMapData(map.data);
        navigation.MapWidth() = map.width;
        navigation.MapHeight() = map.height;
        navigation.TileSet() = &NavTileset();
        navigation.Init();
        const NavigationGrid& grid = navigation.Grid();
        const glm::vec2 at = grid.CellCentre(cell);
        id = world.Placed({at.x, at.y});
        world.Add<ColliderEnvironment>(id).SetCollisionscale({64, 64});
        world.Add<Physics>(id);
        sight = &world.Add<Sight>(id);
        sight->UpdateFOV() = true;
    }

    // Two layer updates: the collider finds its cell after the sight has looked once.
    void Look(glm::vec2 velocity) {
        // Velocity selects the view: zero gives the full circle, anything else a cone along the
        // direction of motion.
        world.ecs.GetComponent<Physics>(id).Velocity() = {velocity.x, velocity.y};
        world.ecs.Update();
        world.ecs.Update();
    }
    // Becomes a set, so tests can compare contents without depending on the order in which the
    // sight lists its cells.
    Cells Seen() const {
        Cells out;
        for (const NavNode& c : sight->SeenCells())
            out.emplace(c.x, c.y);
        return out;
    }
    // Reads the flags of the whole grid, so a flag left over from an earlier look shows up here as
    // well.
    Cells Visible() {
        Cells out;
        for (const auto& [key, cell] : navigation.Grid().Cells())
            if (cell.visible)
                out.emplace(cell.x, cell.y);
        return out;
    }
    // Returns the grid's own node, so an influence written through it is what the sight finds on
    // its next update.
    NavNode& Cell(int x, int y) { return navigation.GridLocation().GetNode(NavNode(x, y)); }

    bool stillClock;
    WorldStore world;
    // Has to stay below world, because members are initialised in declaration order and this one
    // uses world.engine.
    QWNavigationMesh& navigation = world.engine.Add<QWNavigationMesh>();
    unsigned id = 0;
    Sight* sight = nullptr;
};

} // namespace

TEST(Sight, StandingSeesEveryCellWithinFiveAllAround) {
    SightWorld w(NavNode(10, 6));
    for (auto& [key, cell] : w.navigation.GridLocation().Cells())
        cell.influence = 1.0f;
    w.Look({0, 0});
    EXPECT_TRUE(w.sight->Stationary());
    Cells expected;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 21; ++x) {
            // Squared distance, with both ends excluded: (13, 9) gives 18 and is seen, (14, 9)
            // gives 25 and is not, and 0 is the entity's own cell.
            const int d2 = (x - 10) * (x - 10) + (y - 6) * (y - 6);
            if (d2 > 0 && d2 < 25)
                expected.emplace(x, y);
        }
    EXPECT_EQ(w.Seen(), expected);
    expected.emplace(10, 6);
    EXPECT_EQ(w.Visible(), expected);
    EXPECT_EQ(w.Cell(13, 6).influence, 0.0f);
    // Exactly five cells away is out of range, so the influence stays.
    EXPECT_EQ(w.Cell(15, 6).influence, 1.0f);
}

TEST(Sight, MovingSeesAConeOfThirtyDegreesUpToTenCells) {
    struct Case {
        const char* what;
        glm::vec2 velocity;
        // Samples around the limits, not full lists. The thirty degrees apply to each side of the
        // heading: (17, 2) lies 7 across and 4 up, about 29.7 degrees, and is seen; (15, 3) lies 5
        // across and 3 up, about 31, and is not. Straight ahead, 9 cells is seen and 10 is not.
        Cells seen, unseen;
    };
    // Offsets from (10, 6); rows count down, so -y on the map is up in the world.
    const Case kCases[] = {
        {"heading right",
         {250, 0},
         {{19, 6}, {13, 5}, {17, 2}, {17, 10}, {11, 6}},
         {{20, 6}, {9, 6}, {12, 4}, {15, 3}, {15, 9}, {10, 5}}},
        {"heading left", {-40, 0}, {{4, 5}, {4, 7}, {1, 6}}, {{16, 6}, {4, 2}, {10, 7}}},
        {"heading up", {0, 3}, {{10, 0}, {11, 2}, {9, 2}}, {{10, 9}, {14, 4}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SightWorld w(NavNode(10, 6));
        w.Look(c.velocity);
        // Even the speed of 3 in the last case counts as moving.
        EXPECT_FALSE(w.sight->Stationary());
        const Cells seen = w.Seen();
        for (const auto& cell : c.seen)
            EXPECT_EQ(seen.count(cell), 1u) << cell.first << "," << cell.second;
        for (const auto& cell : c.unseen)
            EXPECT_EQ(seen.count(cell), 0u) << cell.first << "," << cell.second;
    }
}

TEST(Sight, WallsAreSeenButHideWhatLiesBehind) {
    std::vector<std::string> rows(13, std::string(21, '.'));
    // Rows are indexed y first, so this is cell (11, 6), directly right of the entity.
    rows[6][11] = '#';
    SightWorld w(NavNode(10, 6), rows);
    w.Cell(11, 6).influence = 1.0f;
    w.Look({0, 0});
    const Cells seen = w.Seen();
    const Cells visible = w.Visible();
    EXPECT_EQ(seen.count({11, 6}), 0u);
    EXPECT_EQ(visible.count({11, 6}), 1u);
    // A wall is flagged visible but keeps its influence, unlike an open cell that is seen.
    EXPECT_EQ(w.Cell(11, 6).influence, 1.0f);
    // These cells are 2 to 4 away, within the standing range, so only the wall can hide them.
    for (int x = 12; x < 15; ++x) {
        EXPECT_EQ(seen.count({x, 6}), 0u) << x;
        EXPECT_EQ(visible.count({x, 6}), 0u) << x;
    }
    EXPECT_EQ(seen.count({9, 6}), 1u);
}

TEST(Sight, SwitchedOffOrBeforeItsFirstUpdateItSeesNothing) {
    SightWorld w(NavNode(10, 6));
    w.sight->Init(); // not active before its first update
    EXPECT_TRUE(w.sight->SeenCells().empty());
    EXPECT_TRUE(w.Visible().empty());
    w.Look({0, 0});
    EXPECT_FALSE(w.sight->SeenCells().empty());
    w.sight->UpdateFOV() = false;
    // One update is enough to empty the list once the switch is off.
    w.world.ecs.Update();
    EXPECT_TRUE(w.sight->SeenCells().empty());

    // Off the map: every cell's visibility is cleared and nothing is listed.
    w.sight->UpdateFOV() = true;
    w.world.ecs.GetComponent<Transform>(w.id).Translation() = {5000, 5000};
    // Both updates matter here: the first still looks from the cell the collider found earlier,
    // the second from the new position.
    w.Look({0, 0});
    EXPECT_TRUE(w.Visible().empty());
}

TEST(Sight, WithoutItsColliderItSaysSoOnceAndSeesNothing) {
    WorldStore world;
    Time::ResetForTests();
    QWNavigationMesh& navigation = world.engine.Add<QWNavigationMesh>();
    navigation.SetMapData({1, 1, 1, 1});
    navigation.MapWidth() = 2;
    navigation.MapHeight() = 2;
    navigation.TileSet() = &NavTileset();
    navigation.Init();
    Sight& sight = world.Add<Sight>(world.Placed({0, 0}));
    sight.UpdateFOV() = true;
    // Capture starts after the setup, so only lines written by the two updates are counted.
    qwtest::LogCapture logCapture;
    world.ecs.Update();
    world.ecs.Update();
    const std::string said = logCapture.Take();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(sight.SeenCells().empty());
}

// The seen cells are drawn as translucent squares while the sight debug switch is on.
TEST(Sight, DrawsItsCellsWhileTheSwitchIsOn) {
    qwtest::InputFixtureBase input;
    SightWorld w(NavNode(10, 6), std::vector<std::string>(13, std::string(21, '.')), false);
    QWOptions& options = w.world.engine.Add<QWOptions>();
    options.debugOn = true;
    QWGfx& gfx = w.world.engine.Add<QWGfx>();
    // Returns the number of shapes drawn in one full frame, counted before EndRender closes it.
    auto frame = [&](std::set<int> keys) {
        input.Frame([&] { input.backend.keys = keys; });
        gfx.BeginRender();
        w.world.ecs.Update();
        w.world.ecs.Draw();
        const size_t drawn = gfx.DebugShapes().size();
        gfx.EndRender();
        return drawn;
    };
    frame({});
    // With debugOn set but the key not yet pressed, nothing may be drawn, even though the sight
    // has had two updates to find its cells.
    EXPECT_EQ(frame({}), 0u);
    frame({291}); // F2, switched on at the end of this frame
    ASSERT_EQ(frame({}), w.sight->SeenCells().size());
    gfx.BeginRender();
    // Drawing the sight by itself makes the front shape the square of its first seen cell, which
    // the checks below rely on.
    w.sight->Draw();
    const DebugShape& square = gfx.DebugShapes().front();
    EXPECT_EQ(square.color, glm::vec4(0.2f, 0.1f, 0.1f, 0.3f));
    EXPECT_EQ(square.transform[0][0], 64.0f);
    const glm::vec2 centre = w.navigation.Grid().CellCentre(w.sight->SeenCells().front());
    // Column 3 of a glm matrix holds the translation, so this compares the square's position with
    // the cell's centre.
    EXPECT_EQ(glm::vec2(square.transform[3]), centre);
}
