#include <gtest/gtest.h>

#include <set>

#include "NavFixture.h"
#include "WorldFixture.h"
#include "core/QWOptions.h"
#include "core/ScriptedInputBackend.h"
#include "graphics/QWGfx.h"
#include "world/Pathfinder.h"
#include "world/QWNavigationMesh.h"

using namespace navtest;
using namespace worldtest;

namespace {

constexpr int kF4 = 293;

// A layer with one path-finding entity on a map with a wall, the navigation module and the debug
// switches of the graphics module.
struct PathWorld : ::testing::Test, qwtest::InputFixtureBase {
    void SetUp() override {
        const AsciiMap map({"....", ".##.", "...."});
        navigation.SetMapData(map.data);
        navigation.MapWidth() = map.width;
        navigation.MapHeight() = map.height;
        navigation.TileSet() = &NavTileset();
        navigation.Init();
        options.debugOn = true;
        finder = &world.Add<Pathfinder>(world.Placed({0, 0}));
    }
    // One frame: input, the layer's update and draw, then the end of the frame.
    void FrameWith(std::set<int> keys) {
        Frame([&] { backend.keys = keys; });
        gfx.BeginRender();
        world.ecs.Update();
        world.ecs.Draw();
        lines = gfx.DebugLines();
        gfx.EndRender();
    }

    WorldStore world;
    QWOptions& options = world.engine.Add<QWOptions>();
    QWGfx& gfx = world.engine.Add<QWGfx>();
    QWNavigationMesh& navigation = world.engine.Add<QWNavigationMesh>();
    Pathfinder* finder = nullptr;
    std::vector<LineRenderData> lines;
};

} // namespace

TEST_F(PathWorld, FindPathReplacesThePath) {
    finder->Position() = NavNode(0, 1);
    finder->Destination() = NavNode(3, 1);
    finder->FindPath();
    ASSERT_EQ(finder->Path().size(), 5u); // round the wall: no corner of it may be cut
    EXPECT_EQ(finder->Path().front(), NavNode(3, 1));
    finder->CalculatePath(); // the same search again replaces, not appends
    EXPECT_EQ(finder->Path().size(), 5u);

    // Copies carry the path.
    const Pathfinder copy(*finder);
    EXPECT_EQ(copy.Path(), finder->Path());
    std::unique_ptr<Component> clone(finder->Clone());
    EXPECT_EQ(static_cast<Pathfinder&>(*clone).Path(), finder->Path());

    finder->Destination() = NavNode(1, 1); // a wall: unreachable, the old path goes
    finder->FindPath();
    EXPECT_TRUE(finder->Path().empty());
    finder->Destination() = NavNode(3, 1);
    finder->FindPath();
    finder->Position() = NavNode(3, 1);
    finder->FindPath();
    EXPECT_TRUE(finder->Path().empty());
    finder->Position() = NavNode(0, 1);
    finder->FindPath();
    finder->ClearPath();
    EXPECT_TRUE(finder->Path().empty());
}

TEST_F(PathWorld, DrawsThePathWhileTheSwitchIsOn) {
    finder->Position() = NavNode(0, 1);
    finder->Destination() = NavNode(3, 1);
    finder->FindPath();
    FrameWith({});
    EXPECT_TRUE(lines.empty());
    FrameWith({kF4}); // switched on at the end of this frame
    ASSERT_TRUE(gfx.PathfinderDebugDrawEnabled());
    FrameWith({});
    const std::vector<NavNode>& path = finder->Path();
    ASSERT_EQ(lines.size(), path.size() - 1);
    const NavigationGrid& grid = navigation.Grid();
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].start, glm::vec4(grid.CellCentre(path[i]), 0.0f, 1.0f));
        EXPECT_EQ(lines[i].end, glm::vec4(grid.CellCentre(path[i + 1]), 0.0f, 1.0f));
        EXPECT_EQ(lines[i].color, glm::vec4(1.0f, 1.0f, 0.0f, 0.5f));
        EXPECT_FLOAT_EQ(lines[i].width, 6.9f);
        EXPECT_FALSE(lines[i].fixedLength);
    }
    // A path of one entry draws nothing.
    finder->Position() = NavNode(0, 0);
    finder->Destination() = NavNode(1, 0);
    finder->FindPath();
    ASSERT_EQ(finder->Path().size(), 1u);
    FrameWith({});
    EXPECT_TRUE(lines.empty());
    FrameWith({kF4});
    finder->Destination() = NavNode(3, 1);
    finder->FindPath();
    FrameWith({});
    EXPECT_TRUE(lines.empty());
}
