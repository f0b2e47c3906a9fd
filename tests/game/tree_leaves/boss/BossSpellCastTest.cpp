#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BossTreeFixture.h"
#include "game/tree_leaves/boss/BossAction_SpawnFireVolleys.h"
#include "game/tree_leaves/boss/BossAction_SpawnLightningTraps.h"
#include "support/LogCapture.h"

using namespace bosstree;

namespace {

// The spells as small as the casts need them: without an Animator they neither fly, home nor end,
// and stand where the cast put them (a spell the cast leaves alone at the archetype's (4321, 4321)).
// A test ends a spell the way its own behaviour does: it marks it for destruction.
const std::map<std::string, std::string> kSpells = {
    {"EarthSpike", R"([{"type": "Transform"}, {"type": "Physics", "HasGravity": false},
                       {"type": "BehaviourEarthSpike", "lifeTime": 0.1}])"},
    {"FireVolley", R"([{"type": "Transform", "PosX": 4321, "PosY": 4321}, {"type": "Physics", "HasGravity": false},
                       {"type": "BehaviourFireVolley", "speed": 100}])"},
    {"LightningTrap", R"([{"type": "Transform", "PosX": 4321, "PosY": 4321}, {"type": "Physics", "HasGravity": false},
                          {"type": "BehaviourLightningTraps", "lifeTime": 5}])"},
    {"VoidBlast", R"([{"type": "Transform", "PosX": 4321, "PosY": 4321}, {"type": "Physics", "HasGravity": false},
                      {"type": "BehaviourVoidBlast", "speed": 260}])"},
};

constexpr float kCell = 64.0f;

// The spells above with `changes` (name to components array) made to them.
std::map<std::string, std::string> Spells(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> spells = kSpells;
    for (const auto& [name, components] : changes)
        spells[name] = components;
    return spells;
}

// The boss's tree of one cast (under a sequence, so that the sequence holds what the cast returned and
// the cast what it stored), with the spells above and a navigation grid of `width` x `height` open
// cells of 64 units.
class Cast : public BossTreeFixture {
public:
    Cast(const std::string& node, const std::string& params, int width = 50, int height = 20,
         const std::map<std::string, std::string>& changes = {})
        : BossTreeFixture(WrappedLeaf(node, params), kTuning, Spells(changes)) {
        navigation.MapWidth() = width;
        navigation.MapHeight() = height;
        navigation.SetMapData(std::vector<int>(static_cast<size_t>(width * height), 1));
        navigation.Init();
        navigation.GridLocation().SetCellSize(kCell, kCell);
    }

    const NavigationGrid& Grid() { return navigation.Grid(); }
    // The cell whose centre is `at`, or (-1, -1) when `at` is no cell centre.
    NavNode CellAt(const vector2D& at) {
        const float column = (at.x + Grid().MapWidth() * kCell / 2.0f) / kCell - 0.5f;
        const glm::vec2 top = Grid().CellCentre(NavNode(0, 0));
        const float row = (top.y - at.y) / kCell;
        if (column != std::floor(column) || row != std::floor(row))
            return NavNode(-1, -1);
        return NavNode(static_cast<int>(column), static_cast<int>(row));
    }
    BranchStatus Result() { return BossStatus(); }
    BranchStatus Stored() { return BossLeaf().mStatus; }
};

// How many times `text` stands in `out`.
int Lines(const std::string& out, const std::string& text) {
    int count = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        ++count;
    return count;
}

bool Near(const vector2D& a, const vector2D& b, float reach) {
    return std::fabs(a.x - b.x) <= reach && std::fabs(a.y - b.y) <= reach;
}

} // namespace

// A cast of "Max" spikes puts them in columns 6 + draw % 37 of the row six rows above the bottom of
// the map, 48 units above the cells' centres (here row 14 of 20: y -240). While one of them lives,
// the cast waits, running, and stores nothing; once they are all gone it casts again.
TEST(BossEarthSpikes, RaisesMaxSpikesInOneRowAndWaitsForThemToEnd) {
    Cast f("BossAction_SpawnEarthSpikes", R"({"Max": 4})");
    f.ScriptDraws({5, 36, 0, 100});
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.Stored(), kRunning);
    const std::vector<unsigned> first = f.Named("EarthSpike");
    ASSERT_EQ(first.size(), 4u);
    // Columns 11, 42, 6 and 32 of a map 50 cells wide.
    const float xs[] = {-864.0f, 1120.0f, -1184.0f, 480.0f};
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(f.At(first[i]).x, xs[i]) << i;
        EXPECT_FLOAT_EQ(f.At(first[i]).y, -240.0f) << i;
    }

    // While any spike lives (also one marked for destruction this frame) the cast waits.
    f.BossLeaf().mStatus = kNone;
    f.Frame();
    EXPECT_EQ(f.Result(), kRunning);
    EXPECT_EQ(f.Stored(), kNone);
    EXPECT_EQ(f.Named("EarthSpike"), first);
    for (size_t i = 0; i < 3; ++i)
        f.ecs.SetToDestroyEntity(first[i], true);
    f.Frame();
    EXPECT_EQ(f.Result(), kRunning);
    EXPECT_EQ(f.Stored(), kNone);
    EXPECT_EQ(f.Named("EarthSpike"), std::vector<unsigned>{first[3]});

    // Once the last one is gone, the next tick raises a new wave.
    f.ecs.SetToDestroyEntity(first[3], true);
    f.Frame();
    EXPECT_EQ(f.Result(), kRunning);
    EXPECT_EQ(f.Stored(), kRunning);
    EXPECT_EQ(f.Named("EarthSpike").size(), 4u);
}

// The volley count is 5 + n, plus 1 for an odd n (n = the first draw % 8), cut at "Max"; every bolt
// starts at the boss aiming at the player's spot, its direction turned by each draw % 6 in turn.
// Here the boss stands at (200, 50) and the player at (500, -450): the aim (300, -500 + 900) is
// (0.6, 0.8), and with "speed" 100 and "Offset" 10 a bolt flies (x * 100 - y * 10, x * 10 + y * 100).
TEST(BossFireVolleys, ThrowsFiveToThirteenBoltsCutAtMax) {
    struct Case {
        const char* name;
        int max;
        std::vector<int> draws; // the count's draw, then one turn draw per bolt
        size_t bolts;
        vector2D lastAim;
    };
    const Case kCases[] = {
        {"n 0: five bolts, unturned", 20, {0, 0, 6, 12, 18, 24}, 5, {0.6f, 0.8f}},
        {"n 7: thirteen bolts", 20, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 13, {0.6f, 0.8f}},
        {"n 2: seven bolts, each a quarter turn on", 20, {2, 1, 1, 1, 1, 1, 1, 1}, 7, {-0.8f, 0.6f}},
        {"n 7 cut at Max 3; both signs flipped once", 3, {7, 3, 0, 0}, 3, {-0.6f, -0.8f}},
        {"x flipped, then y flipped, then the other quarter turn", 20, {0, 4, 5, 2, 0, 0}, 5, {0.8f, -0.6f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Cast f("BossAction_SpawnFireVolleys",
               R"({"Max": )" + std::to_string(c.max) + R"(, "speed": 100, "Offset": 10})");
        f.PlayerAt() = vector2D(500.0f, -450.0f);
        f.ScriptDraws(c.draws);
        EXPECT_EQ(f.Tick(), kRunning);
        EXPECT_EQ(f.ScriptedLeft(), 0u);
        const std::vector<unsigned> bolts = f.Named("FireVolley");
        ASSERT_EQ(bolts.size(), c.bolts);
        for (unsigned bolt : bolts) {
            EXPECT_NEAR(f.At(bolt).x, BossTreeFixture::kBossX, 2.0f);
            EXPECT_NEAR(f.At(bolt).y, BossTreeFixture::kBossY, 2.0f);
            const vector2D& target = f.ecs.GetComponent<BehaviourFireVolley>(bolt).GetTarget();
            EXPECT_FLOAT_EQ(target.x, 500.0f);
            EXPECT_FLOAT_EQ(target.y, -450.0f);
        }
        const vector2D& v = f.ecs.GetComponent<Physics>(bolts.back()).Velocity();
        const vector2D& d = c.lastAim;
        EXPECT_NEAR(v.x, d.x * 100.0f - d.y * 10.0f, 1e-3f);
        EXPECT_NEAR(v.y, d.x * 10.0f + d.y * 100.0f, 1e-3f);
    }
}

// Over seeded casts the count stays odd and within 5..13, and it varies.
TEST(BossFireVolleys, SeededCountsStayWithinTheirRange) {
    std::set<size_t> seen;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Cast wide("BossAction_SpawnFireVolleys", R"({"Max": 20, "speed": 100})");
        wide.Seed(seed);
        wide.Frame();
        const size_t count = wide.Named("FireVolley").size();
        EXPECT_GE(count, 5u);
        EXPECT_LE(count, 13u);
        EXPECT_EQ(count % 2, 1u);
        seen.insert(count);
    }
    EXPECT_GE(seen.size(), 3u);
}

// "Max" 10 on an open map of 30 x 20 cells: ten traps. The first, fourth, seventh and tenth land
// within 100 units of the player (who stands off the map here); the six others on centres of open
// cells in columns 5..25 and rows 5..13.
TEST(BossLightningTraps, PlacesTenTrapsOnFreeCellsAndEveryThirdByThePlayer) {
    for (uint32_t seed : {1u, 7u, 99u}) {
        SCOPED_TRACE(seed);
        Cast f("BossAction_SpawnLightningTraps", R"({"Max": 10})", 30, 20);
        f.PlayerAt() = vector2D(5000.0f, 3000.0f);
        f.Seed(seed);
        EXPECT_EQ(f.Tick(), kRunning);
        EXPECT_EQ(f.Stored(), kRunning);
        const std::vector<unsigned> traps = f.Named("LightningTrap");
        ASSERT_EQ(traps.size(), 10u);
        for (size_t j = 0; j < traps.size(); ++j) {
            const vector2D& at = f.At(traps[j]);
            if (j % 3 == 0) {
                EXPECT_TRUE(Near(at, f.PlayerAt(), 100.0f)) << j << ": " << at.x << ", " << at.y;
                continue;
            }
            const NavNode cell = f.CellAt(at);
            EXPECT_GE(cell.x, 5) << j;
            EXPECT_LE(cell.x, 25) << j;
            EXPECT_GE(cell.y, 5) << j;
            EXPECT_LE(cell.y, 13) << j;
            const NavNode* stored = f.Grid().Find(cell.x, cell.y);
            ASSERT_NE(stored, nullptr) << j;
            EXPECT_FALSE(stored->obstacle) << j;
        }
    }
}

// Traps drawn onto obstacle cells keep their archetype's place and do not count, so the cast ends
// after "Max" attempts: with every cell an obstacle, "Max" 12 gives twelve traps, four by the player.
TEST(BossLightningTraps, ObstacleCellsGetNoTrapAndAttemptsEndAtMax) {
    Cast f("BossAction_SpawnLightningTraps", R"({"Max": 12})", 30, 20);
    for (auto& [position, cell] : f.navigation.GridLocation().Cells())
        cell.obstacle = true;
    f.Seed(3);
    f.Frame();
    const std::vector<unsigned> traps = f.Named("LightningTrap");
    ASSERT_EQ(traps.size(), 12u);
    int byPlayer = 0;
    for (size_t j = 0; j < traps.size(); ++j) {
        const vector2D& at = f.At(traps[j]);
        if (j % 3 == 0) {
            EXPECT_TRUE(Near(at, f.PlayerAt(), 100.0f)) << j;
            ++byPlayer;
        } else {
            EXPECT_FLOAT_EQ(at.x, 4321.0f) << j;
            EXPECT_FLOAT_EQ(at.y, 4321.0f) << j;
        }
    }
    EXPECT_EQ(byPlayer, 4);
}

// A "Max" below 10 counts as 10; a map narrower than 10 or lower than 12 cells gets no trap, one line
// however often the cast ticks, and the cast runs on. The smallest map that takes traps has one
// column (5) and one row (5) for them.
TEST(BossLightningTraps, SmallMaxCountsAsTenAndSmallMapsGetNoTraps) {
    struct Case {
        const char* params;
        int width;
        int height;
        size_t traps;
        int lines;
    };
    const Case kCases[] = {
        {R"({"Max": 5})", 30, 20, 10, 0}, {R"({"Max": -3})", 30, 20, 10, 0}, {R"({})", 30, 20, 10, 0},
        {R"({"Max": 10})", 8, 8, 0, 1},   {R"({"Max": 5})", 8, 8, 0, 1},     {R"({"Max": 10})", 9, 20, 0, 1},
        {R"({"Max": 10})", 30, 11, 0, 1}, {R"({"Max": 10})", 10, 12, 10, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.params) + " on " + std::to_string(c.width) + " x " + std::to_string(c.height));
        Cast f("BossAction_SpawnLightningTraps", c.params, c.width, c.height);
        qwtest::LogCapture logCapture;
        EXPECT_EQ(f.Tick(), kRunning);
        const size_t first = f.Named("LightningTrap").size();
        EXPECT_EQ(first, c.traps);
        if (c.traps == 0) {
            f.Frames(2);
            EXPECT_EQ(f.Named("LightningTrap").size(), 0u);
        }
        const std::string out = logCapture.Take();
        EXPECT_EQ(Lines(out, "no traps placed"), c.lines) << out;
        if (c.width == 10 && c.traps != 0) {
            const std::vector<unsigned> traps = f.Named("LightningTrap");
            const NavNode cell = f.CellAt(f.At(traps[1]));
            EXPECT_EQ(cell.x, 5);
            EXPECT_EQ(cell.y, 5);
        }
    }
}

// The blast starts at the dark wisp, at rest, aimed at the player's spot, and the cast fails so that
// it ends after one blast. Without a dark wisp the blast stays where its archetype puts it.
TEST(BossVoidBlast, StartsAtRestAtTheDarkWispAndFails) {
    for (bool wisp : {true, false}) {
        SCOPED_TRACE(wisp ? "with a dark wisp" : "without a dark wisp");
        Cast f("BossAction_SpawnVoidBlast", "{}");
        if (wisp)
            f.Place("DarkWisp", 120.0f, 80.0f);
        f.PlayerAt() = vector2D(-300.0f, 10.0f);
        EXPECT_EQ(f.Tick(), kFailure);
        EXPECT_EQ(f.Stored(), kFailure);
        const std::vector<unsigned> blasts = f.Named("VoidBlast");
        ASSERT_EQ(blasts.size(), 1u);
        const vector2D& at = f.At(blasts[0]);
        EXPECT_FLOAT_EQ(at.x, wisp ? 120.0f : 4321.0f);
        EXPECT_FLOAT_EQ(at.y, wisp ? 80.0f : 4321.0f);
        const vector2D& v = f.ecs.GetComponent<Physics>(blasts[0]).Velocity();
        EXPECT_FLOAT_EQ(v.x, 0.0f);
        EXPECT_FLOAT_EQ(v.y, 0.0f);
        const vector2D& target = f.ecs.GetComponent<BehaviourVoidBlast>(blasts[0]).GetTarget();
        EXPECT_FLOAT_EQ(target.x, -300.0f);
        EXPECT_FLOAT_EQ(target.y, 10.0f);
    }
}

// The casts that aim need the "Player": without one they cast nothing, run on and say so once.
TEST(BossSpellCasts, WithoutAPlayerNothingIsCastAndOneLineSaysSo) {
    const char* const kAiming[][2] = {{"BossAction_SpawnFireVolleys", "FireVolley"},
                                      {"BossAction_SpawnLightningTraps", "LightningTrap"},
                                      {"BossAction_SpawnVoidBlast", "VoidBlast"}};
    for (const auto& node : kAiming) {
        SCOPED_TRACE(node[0]);
        Cast f(node[0], R"({"Max": 10, "speed": 100})", 30, 20);
        f.ecs.EManager().UpdateName(f.player, "Someone");
        qwtest::LogCapture logCapture;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.Tick(), kRunning);
        const std::string out = logCapture.Take();
        EXPECT_TRUE(f.Named(node[1]).empty());
        EXPECT_EQ(f.Stored(), kRunning);
        EXPECT_EQ(Lines(out, std::string(node[0]) + " on entity " + std::to_string(f.boss) + " has no \"Player\""), 1)
            << out;
        EXPECT_EQ(Lines(out, "\n"), 1) << out;
    }
}

// A boss without an Animator casts nothing (one line); an archetype that builds no spell behaviour is
// reported once and what it built is destroyed again, so that no casts pile up.
TEST(BossSpellCasts, MissingPartsAndBrokenArchetypesCastNothing) {
    {
        Cast f("BossAction_SpawnEarthSpikes", R"({"Max": 3})");
        f.RemoveFromBoss<Animator>();
        qwtest::LogCapture logCapture;
        f.Frames(3);
        const std::string out = logCapture.Take();
        EXPECT_EQ(f.Stored(), kRunning);
        EXPECT_TRUE(f.Named("EarthSpike").empty());
        EXPECT_EQ(Lines(out, "BossAction_SpawnEarthSpikes on entity " + std::to_string(f.boss) + " has no Animator"), 1)
            << out;
        EXPECT_EQ(Lines(out, "BossAction_SpawnEarthSpikes"), 1) << out;
    }
    {
        Cast f("BossAction_SpawnEarthSpikes", R"({"Max": 3})", 50, 20, {{"EarthSpike", R"([{"type": "Transform"}])"}});
        qwtest::LogCapture logCapture;
        f.Frames(4);
        const std::string out = logCapture.Take();
        EXPECT_EQ(f.Stored(), kRunning);
        EXPECT_LE(f.Named("EarthSpike").size(), 1u);
        EXPECT_EQ(Lines(out, "\"EarthSpike\" archetype with a Transform and its spell behaviour"), 1) << out;
    }
}

// Parameters of the wrong type are reported and ignored; a clone keeps "Max", "Offset" and "speed".
TEST(BossSpellCasts, ReadsAndClonesTheirParameters) {
    qwtest::LogCapture logCapture;
    Cast f("BossAction_SpawnFireVolleys", R"({"Max": 7.9, "Offset": "wide", "speed": 250})");
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("\"Offset\" is not a number"), std::string::npos) << out;
    auto& volleys = dynamic_cast<BossAction_SpawnFireVolleys&>(f.BossLeaf());
    EXPECT_EQ(volleys.mMax, 7);
    EXPECT_FLOAT_EQ(volleys.mOffset, 0.0f);
    EXPECT_FLOAT_EQ(volleys.mSpeed, 250.0f);
    volleys.mOffset = 12.5f;
    Branch* copy = volleys.Clone();
    auto* same = dynamic_cast<BossAction_SpawnFireVolleys*>(copy);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->mMax, 7);
    EXPECT_FLOAT_EQ(same->mOffset, 12.5f);
    EXPECT_FLOAT_EQ(same->mSpeed, 250.0f);
    delete copy;

    Cast traps("BossAction_SpawnLightningTraps", R"({"Max": 15})");
    Branch* trapCopy = traps.BossLeaf().Clone();
    ASSERT_NE(dynamic_cast<BossAction_SpawnLightningTraps*>(trapCopy), nullptr);
    EXPECT_EQ(dynamic_cast<BossAction_SpawnLightningTraps*>(trapCopy)->mMax, 15);
    delete trapCopy;
}

// A "Max" beyond what one cast may make is cut to the bound with one line: a cast of "Max" 20000
// raises 64 spikes, not 20000, and lays no more traps than that.
TEST(BossSpellCasts, AMaxBeyondTheBoundIsCutWithOneLine) {
    struct Case {
        const char* node;
        const char* spell;
    };
    for (const Case& c :
         {Case{"BossAction_SpawnEarthSpikes", "EarthSpike"}, Case{"BossAction_SpawnLightningTraps", "LightningTrap"}}) {
        SCOPED_TRACE(c.node);
        qwtest::LogCapture logCapture;
        Cast f(c.node, R"({"Max": 20000})");
        const std::string read = logCapture.Take();
        EXPECT_EQ(Lines(read, "\"Max\" 20000 is more than 64"), 1) << read;
        EXPECT_EQ(dynamic_cast<CountedSpellLeaf&>(f.BossLeaf()).mMax, CountedSpellLeaf::kMostSpells);
        EXPECT_EQ(f.Tick(), kRunning);
        EXPECT_LE(f.Named(c.spell).size(), static_cast<size_t>(CountedSpellLeaf::kMostSpells));
        EXPECT_GT(f.Named(c.spell).size(), 0u);
    }
}
