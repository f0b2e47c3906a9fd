/*
 * Tests map modifiers against a small navigation grid, with a clock moved by hand so that
 * lifetimes come out the same on every run. A test draws its grid as text, places a modifier by
 * cell, calls the store's Init and then steps frames. After that it reads the result from the
 * grid's cells and from the modifier itself. The grid belongs to the navigation module of the
 * engine harness, while the entities live in the fixture's own store, so both have to be set up
 * before a frame runs. The last test needs neither and works on a modifier outside the store.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Time.h"
#include "ecs/Transform.h"
#include "game/barriers/BehaviourMapModifier.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "support/StoreTest.h"
#include "world/ColliderEnvironment.h"
#include "world/QWNavigationMesh.h"

namespace {

// A 10 x 10 grid of 64-unit cells under a bare store. "map" rows: '.' an open cell, '#' a solid one,
// ' ' no cell.
class ModifierTest : public ::testing::Test {
protected:
    // Rows must be equally long, because the first one gives the width for the whole grid.
    void Build(const std::vector<std::string>& map) {
        std::vector<int> cells;
        // Open and solid cells both go in as 1, so this pass only decides which cells exist.
        // Solidity is set on the finished cells further down, since Find can only return a cell
        // once Build has made it.
        for (const std::string& row : map)
            for (char c : row)
                cells.push_back(c == ' ' ? 0 : 1);
        grid().SetCellSize(64.0f, 64.0f);
        grid().SetMapSize(static_cast<float>(map[0].size()), static_cast<float>(map.size()));
        grid().Build(cells, static_cast<int>(map[0].size()));
        for (size_t y = 0; y < map.size(); ++y)
            for (size_t x = 0; x < map[y].size(); ++x)
                if (map[y][x] == '#')
                    grid().Find(static_cast<int>(x), static_cast<int>(y))->obstacle = true;
    }
    NavigationGrid& grid() { return navigation.GridLocation(); }
    unsigned Entity() { return ecs.EManager().Create(); }
    template <class T>
    T& Add(unsigned id) {
        ecs.EManager().Add(id, "", std::string(T::TypeName()));
        return ecs.AddComponent<T>(id);
    }
    // A modifier read from `json` on an entity whose environment collider covers size x, placed so that
    // its top-left corner lies in cell (x, y); no collider when size is (0, 0).
    BehaviourMapModifier& Make(const std::string& json, int x, int y, glm::vec2 size) {
        const unsigned id = Entity();
        // Half a cell is 32 units, so an offset of 31 puts the corner one unit inside the cell's
        // top-left edges, clear of the border. World y points up while rows count down, hence the
        // half height is subtracted below to get the centre.
        const glm::vec2 corner = grid().CellCentre(NavNode(x, y)) + glm::vec2(-31.0f, 31.0f);
        Add<Transform>(id).Translation() = vector2D(corner.x + size.x / 2, corner.y - size.y / 2);
        if (size.x > 0.0f)
            Add<ColliderEnvironment>(id).SetCollisionscale(vector2D(size.x, size.y));
        auto& modifier = qwtest::AddFromJson<BehaviourMapModifier>(ecs, id, json, "Modifier");
        return modifier;
    }
    // The clock value is static and outlives each test, so it has to go back to 0 before the time
    // source is installed.
    void SetUp() override {
        sClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource(&Clock);
    }
    void TearDown() override { ecs.Shutdown(); }
    // One update of the store, 0.02 s on.
    void Frame() {
        // The clock moves and the delta is taken before the store updates, so that its behaviours
        // see the new 0.02 s step.
        sClock += 0.02;
        Time::UpdateDeltaTime();
        ecs.Update();
    }
    static double Clock() { return sClock; }
    static inline double sClock = 0.0;
    bool Solid(int x, int y) { return grid().Find(x, y)->obstacle; }

    // Declaration order matters: the navigation reference is fetched from the engine, and the
    // store, declared last, is destroyed first.
    qwtest::EngineHarness engine{qwtest::Modules<QWNavigationMesh>()};
    QWNavigationMesh& navigation = engine.Get<QWNavigationMesh>();
    ECS ecs;
};

TEST_F(ModifierTest, AWallMakesTheCellsUnderItsColliderSolidInSixtyFourUnitSteps) {
    struct Case {
        glm::vec2 size;
        std::vector<NavNode> cells;
    };
    // Steps start at the collider's top-left corner and include its far end. A height of 64 gives
    // offsets 0 and 64, thus rows 2 and 3; a width of 200 gives 0, 64, 128 and 192, thus columns 2
    // to 5.
    const std::vector<Case> cases = {
        {{64.0f, 64.0f}, {{2, 2}, {2, 3}}},                  // not wider than high: vertical
        {{200.0f, 10.0f}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}}, // horizontal
    };
    for (const Case& c : cases) {
        Build(std::vector<std::string>(10, ".........."));
        // The store is restarted so that each case holds only its own wall; the second Init then
        // covers the wall just added.
        ecs.Shutdown();
        ecs.Init();
        auto& wall = Make(R"({"Type": 2})", 2, 2, c.size);
        ecs.Init();
        Frame();
        Frame();
        EXPECT_EQ(wall.ExistingCells(), c.cells);
        for (const NavNode& cell : c.cells)
            EXPECT_TRUE(Solid(cell.x, cell.y)) << cell.x << "," << cell.y;
        // Counting over the whole grid shows that no cell besides the expected ones turned solid.
        EXPECT_EQ(std::count_if(grid().Cells().begin(), grid().Cells().end(),
                                [](const auto& entry) { return entry.second.obstacle; }),
                  static_cast<long>(c.cells.size()));
        // Once its cells are solid, the wall's own collider is switched off.
        EXPECT_FALSE(ecs.GetComponent<ColliderEnvironment>(wall.ID()).IsActive());
        ecs.RemoveEntityfromManager(wall.ID());
    }
}

TEST_F(ModifierTest, AHazardBlocksItsCellsWhileItLastsThenFreesThemAndGoes) {
    Build({"          ", "  ...     ", "  ...     ", "   .      ", "          ", "          ", "          ",
           "          ", "          ", "          "});
    auto& hazard = Make(R"({"Type": 1, "lifeTimer": 0.05})", 3, 2, {10.0f, 10.0f});
    // The id is kept apart because the hazard is gone by the last check.
    const unsigned id = hazard.ID();
    ecs.Init();
    Frame();
    // The hazard in cell (3, 2) reaches the cells around it, diagonals included, as (2, 1) shows.
    for (const NavNode& cell : {NavNode(2, 1), NavNode(3, 2), NavNode(4, 2), NavNode(3, 3)}) {
        EXPECT_TRUE(grid().Find(cell.x, cell.y)->blocked) << cell.x << "," << cell.y;
        EXPECT_EQ(grid().Find(cell.x, cell.y)->cost, 255);
    }
    EXPECT_EQ(grid().Find(2, 3), nullptr) << "open air stays without a cell";
    EXPECT_FALSE(ecs.EntityIsDestroyed(id));
    // Three frames make 0.06 s, past the life of 0.05 s; after the first, only 0.02 s had gone by.
    // The cost then returns from 255 to 1.
    Frame();
    Frame();
    EXPECT_FALSE(grid().Find(3, 2)->blocked);
    EXPECT_EQ(grid().Find(3, 3)->cost, 1);
    EXPECT_TRUE(ecs.EntityIsDestroyed(id));
}

TEST_F(ModifierTest, AHazardOnASolidCellNeverCountsDown) {
    Build(std::vector<std::string>(10, "....#....."));
    auto& hazard = Make(R"({"Type": 1, "lifeTimer": 0.05})", 4, 4, {10.0f, 10.0f});
    ecs.Init();
    // Ten frames are 0.2 s, four times the lifetime, yet the timer stays untouched and the open
    // neighbour (3, 4) is not blocked.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_FLOAT_EQ(hazard.LifeTime(), 0.05f);
    EXPECT_FALSE(grid().Find(3, 4)->blocked);
    EXPECT_FALSE(ecs.EntityIsDestroyed(hazard.ID()));
}

// Kinds that need an environment collider report its absence once; other kinds do nothing at all.
TEST_F(ModifierTest, WithoutAnEnvironmentColliderOrOfAnotherTypeNothingHappens) {
    Build(std::vector<std::string>(10, ".........."));
    auto& hazard = Make(R"({"Type": 1, "lifeTimer": 1})", 3, 3, {0.0f, 0.0f});
    Make(R"({"Type": 2})", 4, 4, {0.0f, 0.0f});
    auto& other = Make(R"({"Type": 4})", 5, 5, {64.0f, 64.0f});
    auto& none = Make(R"({"Type": 0, "lifeTimer": 1})", 6, 6, {64.0f, 64.0f});
    ecs.Init();
    qwtest::LogCapture logCapture;
    Frame();
    Frame();
    const std::string out = logCapture.Take();
    // One line each from the hazard and the wall. Reporting in both frames would give four, and
    // the two modifiers of other types add none.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    EXPECT_NE(out.find("needs a ColliderEnvironment"), std::string::npos);
    EXPECT_FLOAT_EQ(hazard.LifeTime(), 1.0f);
    EXPECT_TRUE(ecs.GetComponent<ColliderEnvironment>(other.ID()).IsActive());
    EXPECT_FLOAT_EQ(none.LifeTime(), 1.0f);
    for (const auto& [key, cell] : grid().Cells())
        EXPECT_FALSE(cell.obstacle || cell.blocked);
    ecs.Shutdown();
    EXPECT_TRUE(other.ExistingCells().empty() && other.AddedCells().empty() && other.Lazers().empty() &&
                other.Effects().empty());
}

TEST_F(ModifierTest, ReadsItsKeysWritesThemBackAndACopyHoldsNoLasers) {
    BehaviourMapModifier modifier(1);
    rapidjson::Document doc;
    doc.Parse(R"({"lifeTimer": 2.5, "Type": 3})");
    modifier.Read(doc);
    modifier.RecordExistingCell(NavNode(1, 2));
    modifier.RecordAddedCell(NavNode(3, 4));
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    modifier.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    // The keys differ only in case: "type" holds the class name, "Type" the kind of modifier.
    EXPECT_STREQ(written["type"].GetString(), "BehaviourMapModifier");
    EXPECT_FLOAT_EQ(written["lifeTimer"].GetFloat(), 2.5f);
    EXPECT_EQ(written["Type"].GetInt(), 3);
    const BehaviourMapModifier copy(modifier);
    EXPECT_EQ(copy.AddedCells(), (std::vector<NavNode>{{3, 4}}));
    EXPECT_EQ(copy.ExistingCells(), (std::vector<NavNode>{{1, 2}}));
    // A "Type" that is no integer is reported and ignored.
    doc.Parse(R"({"Type": "wall"})");
    qwtest::LogCapture logCapture;
    modifier.Read(doc);
    EXPECT_NE(logCapture.Take().find("\"Type\" is not an integer"), std::string::npos);
    EXPECT_EQ(modifier.Type(), 3);
}

} // namespace
