#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ShippedKeys.h"
#include "game/enemy/BehaviourEnemy.h"

using namespace shippedkeys;

namespace {

// The hero's centre while he stands on a level's floor (its top at y = -256), and on a ledge whose
// top is two cells higher.
constexpr float kOnFloor = -192.9f;
constexpr float kOnLowLedge = -64.9f;

// A shipped level without its enemies, so that only the map meets the hero.
class ShippedLedges : public ::testing::Test, protected ShippedKeys {
protected:
    void Open(const char* package) {
        ASSERT_TRUE(Load(package));
        std::vector<unsigned> foes;
        ecs->FindComponentManager<BehaviourEnemy>()->CollectIds(foes);
        for (unsigned foe : foes)
            ecs->SetToDestroyEntity(foe, true);
        Frames(90);
    }
    void Stand(float x) {
        Place(x, -150.0f);
        Frames(40);
    }
};

struct Move {
    const char* name;
    const char* package;
    float from; // standing on the floor
    int key;    // held
    bool jump;  // a jump at the start
    std::function<bool(float x, float y)> done;
};

const Move kMoves[] = {
    // Level One, past the first pit: a ledge at body height (x 320..576), a one-cell gap, then the
    // stone pillar (x 640..768).
    {"Level One: walked into the ledge from the left, to the pillar", "Level One", 150.0f, kRight, false,
     [](float x, float y) { return x > 600.0f && y < kOnFloor + 1.0f; }},
    {"Level One: out of the gap by the pillar, walking left", "Level One", 608.0f, kLeft, false,
     [](float x, float) { return x < 280.0f; }},
    {"Level One: jumped up through the ledge from under it, onto its top", "Level One", 448.0f, 0, true,
     [](float x, float y) { return x > 440.0f && x < 456.0f && y > kOnLowLedge - 1.0f && y < kOnLowLedge + 1.0f; }},
    {"Level One: jumped straight up from the gap's edge, onto the ledge's end", "Level One", 592.0f, 0, true,
     [](float, float y) { return y > kOnLowLedge - 1.0f && y < kOnLowLedge + 1.0f; }},
    // Level Two, after its second stone (x -800): a low ledge (x -832..-640) at body height.
    {"Level Two: from the second stone through the ledge to the right", "Level Two", -800.0f, kRight, false,
     [](float x, float y) { return x > -600.0f && y < kOnFloor + 1.0f; }},
    {"Level Two: through the ledge to the left", "Level Two", -580.0f, kLeft, false,
     [](float x, float y) { return x < -880.0f && y < kOnFloor + 1.0f; }},
};

} // namespace

// A ledge that is jumped up through from below is walked through from the side as well: walking into
// one at body height never stops the hero, the gap between a ledge and the pillar traps nobody, and a
// jump from under a ledge comes down on its top, where it holds him.
TEST_F(ShippedLedges, LedgesAreMetOnlyFromAbove) {
    for (const Move& move : kMoves) {
        SCOPED_TRACE(move.name);
        Open(move.package);
        Stand(move.from);
        ASSERT_TRUE(Grounded());
        ASSERT_NEAR(Y(), kOnFloor, 1.0f);
        if (move.key != 0)
            keys.keys.insert(move.key);
        if (move.jump)
            Tap(kJump);
        // Off the ground once the jump has taken, then until he stands again.
        bool left = !move.jump;
        const int frames = FramesUntil(
            [&] {
                left = left || !Grounded();
                return left && Grounded() && move.done(X(), Y());
            },
            60 * 4);
        keys.keys.clear();
        EXPECT_GT(frames, 0) << "stands at (" << X() << ", " << Y() << ")";
        Frames(30);
        EXPECT_TRUE(Grounded()) << "at (" << X() << ", " << Y() << ")";
    }
}

// The archers of Level Two, left to their trees while the hero stands far off, keep to their ledges:
// the ledges hold them and they turn at the ends.
TEST_F(ShippedLedges, ArchersKeepToTheirLedges) {
    ASSERT_TRUE(Load("Level Two"));
    const char* const names[] = {"EnemyRanged0", "EnemyRanged1"};
    unsigned archers[2] = {};
    float starts[2] = {};
    for (int a = 0; a < 2; ++a) {
        archers[a] = scenetest::Named(*field, names[a]);
        ASSERT_NE(archers[a], 0u) << names[a];
        starts[a] = ecs->GetComponent<Transform>(archers[a]).Translation().y;
    }
    for (int i = 0; i < 60 * 10; ++i) {
        Frames(1);
        for (int a = 0; a < 2; ++a)
            ASSERT_GT(ecs->GetComponent<Transform>(archers[a]).Translation().y, starts[a] - 16.0f)
                << names[a] << " fell, frame " << i;
    }
}
