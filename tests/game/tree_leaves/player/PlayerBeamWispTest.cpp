#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "AttackWorld.h"
#include "core/Time.h"
#include "game/boss/BehaviourBoss.h"
#include "support/LogCapture.h"

using namespace playertree;

namespace {

// ---- the lightning beam ----

const std::string kBeam = LeafTree("Action_Player_LightningAttack", R"({"mAttackTimer": 0.2, "ManaCost": 5})");

const CastCase kCasts[] = {
    {"standing, facing left", [](auto&) {}, "Attack", 0.0f, -60.0f, -1},
    {"standing, facing right", [](auto& f) { f.FaceRight(true); }, "Attack", 0.0f, 60.0f, 1},
    {"rising", [](auto& f) { f.SetVertical(Physics::Rising); }, "Jump_Rising_Attack", 100.0f, -60.0f, -1},
    {"falling, steered right",
     [](auto& f) {
         f.SetVertical(Physics::Falling);
         f.Hold(Act::MoveRight);
     },
     "Jump_Falling_Attack", 100.0f, 60.0f, 1},
};

} // namespace

// Held, the attack casts by the body's state and holds the layer's one beam 60 units ahead, 2 up,
// aimed the way the player faces, playing "Idle", its crackle posted when it was built.
TEST(PlayerLightningAttack, TheBeamIsBuiltOnceAndHeldAheadOfThePlayer) {
    for (const CastCase& c : kCasts) {
        SCOPED_TRACE(c.name);
        AttackWorld f(kBeam);
        f.PlayerAt() = vector2D(100.0f, 50.0f);
        f.Velocity().x = 100.0f;
        c.script(f);
        f.Hold(Act::Attack);
        f.Frames(3);
        EXPECT_EQ(f.Playing(), c.cycle);
        EXPECT_EQ(f.Anim().CurrentSheet(), "Lightning");
        EXPECT_FLOAT_EQ(f.Velocity().x, c.vx);
        EXPECT_EQ(f.Status(), kRunning);
        const auto beams = f.Named("Lightning");
        ASSERT_EQ(beams.size(), 1u);
        EXPECT_EQ(f.At(beams[0]), vector2D(100.0f + c.dx, 52.0f));
        EXPECT_EQ(f.On<BehaviourLightning>(beams[0])->Direction(), c.direction);
        EXPECT_EQ(f.On<Animator>(beams[0])->CurrentAnim(), "Idle");
        EXPECT_EQ(f.Posted("PLAY_LIGHTNING_CRACKLE"), 1u);
    }
}

// Letting go plays the beam's "Death"; once the beam has switched itself off, the next attack
// switches the same beam on again with its crackle, and it follows the player.
TEST(PlayerLightningAttack, ReleaseKillsTheBeamAndTheNextAttackSwitchesItOnAgain) {
    AttackWorld f(kBeam);
    f.Hold(Act::Attack);
    qwtest::LogCapture logCapture;
    f.Frames(2);
    const std::string out = logCapture.Take();
    const unsigned beam = f.Named("Lightning").at(0);
    EXPECT_EQ(out.find("has no TileLight"), out.rfind("has no TileLight")) << "one line, not one a frame";
    EXPECT_NE(out.find("has no TileLight"), std::string::npos) << out;

    f.LetGo(Act::Attack);
    f.Frame();
    EXPECT_EQ(f.Status(), kSuccess);
    EXPECT_EQ(f.On<Animator>(beam)->CurrentAnim(), "Death");
    f.ecs.SetEntityState(beam, false); // what the beam does at the end of "Death"
    f.Frames(5);

    f.PlayerAt() = vector2D(-300.0f, 10.0f);
    f.Hold(Act::Attack);
    f.Frame();
    EXPECT_EQ(f.Named("Lightning"), std::vector<unsigned>{beam});
    EXPECT_TRUE(f.ecs.EntityIsActive(beam));
    EXPECT_EQ(f.On<Animator>(beam)->CurrentAnim(), "Idle");
    EXPECT_EQ(f.At(beam), vector2D(-360.0f, 12.0f));
    EXPECT_EQ(f.Posted("PLAY_LIGHTNING_CRACKLE"), 2u);
}

// ---- the wisp's volleys ----

namespace {

const std::string kWispVolleys =
    WrappedLeaf("Action_Player_WispAttack",
                R"({"AttackRange": 5, "AttackSpeed": 200, "AttackDelay": 0.25, "AttackCDDelay": 1.0, "AttackMax": 3})");

// The volleys built so far, oldest first.
std::vector<unsigned> Volleys(AttackWorld& f) { return f.Named("WispVolley"); }
unsigned TargetOf(AttackWorld& f, unsigned volley) { return f.On<BehaviourWispVolley>(volley)->Target(); }
// Frames until the next volley goes out (at most 200); the frames taken. `fresh` is the new volley
// (ids are reused, so it need not be the highest).
int NextVolley(AttackWorld& f, unsigned* fresh = nullptr) {
    const std::vector<unsigned> before = Volleys(f);
    int frames = 0;
    while (Volleys(f).size() == before.size() && frames < 200) {
        f.Frame();
        ++frames;
    }
    for (unsigned id : Volleys(f))
        if (fresh != nullptr && std::find(before.begin(), before.end(), id) == before.end())
            *fresh = id;
    return frames;
}

} // namespace

// Held, the wisp fires AttackMax volleys AttackDelay apart at the enemy nearest to it, each from the
// wisp at AttackSpeed; then one tick ends the burst and the rest begins: the leaf returns Success
// while its stored status stays Running, and no volley goes out until the rest is over.
TEST(PlayerWispAttack, ABurstOfThreeVolleysThenTheRest) {
    AttackWorld f(kWispVolleys);
    f.Wisp(-50.0f, 40.0f);
    f.Enemy(300.0f, 0.0f);
    const unsigned nearWisp = f.Enemy(-200.0f, 10.0f);
    f.Velocity().x = 80.0f;
    f.Hold(Act::Attack);
    std::vector<int> firedAt;
    for (int frame = 1; frame <= 60; ++frame) {
        const size_t before = Volleys(f).size();
        f.Frame();
        if (Volleys(f).size() > before)
            firedAt.push_back(frame);
    }
    ASSERT_EQ(firedAt.size(), 3u);
    EXPECT_EQ(firedAt[0], 1);
    EXPECT_NEAR(firedAt[1] - firedAt[0], 15, 1);
    EXPECT_NEAR(firedAt[2] - firedAt[1], 15, 1);
    for (unsigned volley : Volleys(f)) {
        EXPECT_EQ(TargetOf(f, volley), nearWisp);
        EXPECT_EQ(f.At(volley), vector2D(-50.0f, 40.0f));
        const vector2D& v = f.On<Physics>(volley)->Velocity();
        EXPECT_NEAR(std::hypot(v.x, v.y), 200.0f, 0.01f);
    }
    EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f);
    EXPECT_EQ(f.Playing(), "Attack");
    EXPECT_EQ(f.Status(), kSuccess) << "resting";
    EXPECT_EQ(f.Leaf().mStatus, kRunning);
    f.Frames(40);
    EXPECT_EQ(Volleys(f).size(), 3u);
    f.Frames(10);
    EXPECT_EQ(Volleys(f).size(), 4u) << "after a second of rest the next burst starts";
}

// Letting go after a volley ends the burst at once: the rest begins.
TEST(PlayerWispAttack, LettingGoAfterAVolleyEndsTheBurst) {
    AttackWorld f(kWispVolleys);
    f.Wisp(0.0f, 40.0f);
    f.Hold(Act::Attack);
    f.Frame();
    f.LetGo(Act::Attack);
    f.Frame();
    f.Press(Act::Attack);
    f.Frames(50);
    EXPECT_EQ(Volleys(f).size(), 1u);
    f.Frames(15);
    EXPECT_EQ(Volleys(f).size(), 2u);
}

// Enemies off screen or out of the player's row are no targets; a volley without one takes the last
// target while it lives, and turns the player towards a target.
TEST(PlayerWispAttack, OnlyEnemiesInViewAreAimedAtAndTheLastLiveTargetIsReused) {
    AttackWorld f(kWispVolleys);
    f.Wisp(0.0f, 40.0f);
    const unsigned offScreen = f.Enemy(450.0f, 0.0f);
    f.Enemy(100.0f, 70.0f); // above the player's row: its scale is 128
    f.Hold(Act::Attack);
    f.Frame();
    EXPECT_EQ(TargetOf(f, Volleys(f).back()), 0u);
    EXPECT_GT(f.ScaleX(), 0.0f) << "no target: the player still faces left";

    const unsigned enemy = f.Enemy(200.0f, -20.0f);
    NextVolley(f);
    ASSERT_EQ(Volleys(f).size(), 2u);
    EXPECT_EQ(TargetOf(f, Volleys(f).back()), enemy);
    EXPECT_LT(f.ScaleX(), 0.0f) << "turned right, towards the target";

    f.At(enemy).x = 500.0f;
    NextVolley(f);
    ASSERT_EQ(Volleys(f).size(), 3u);
    EXPECT_EQ(TargetOf(f, Volleys(f).back()), enemy) << "off screen now: the last target, alive";

    EXPECT_GT(NextVolley(f), 60) << "the end of the burst and a second of rest";
    ASSERT_EQ(Volleys(f).size(), 4u);
    f.ecs.DestroyEntity(enemy);
    unsigned fifth = 0;
    NextVolley(f, &fifth);
    ASSERT_EQ(Volleys(f).size(), 5u);
    EXPECT_EQ(fifth, enemy) << "the volley took the freed id of the last target";
    EXPECT_EQ(TargetOf(f, fifth), 0u) << "the last target is gone, although its id lives on";
    EXPECT_NE(offScreen, 0u);
}

// Where the layer has no enemies, the volleys aim at the first boss on screen.
TEST(PlayerWispAttack, WithoutEnemiesTheBossOnScreenIsTheTarget) {
    AttackWorld f(kWispVolleys);
    f.Wisp(0.0f, 40.0f);
    const unsigned offScreen = f.Place("Boss", 900.0f, 0.0f);
    qwtest::AddFromJson<BehaviourBoss>(f.ecs, offScreen, "{}", "Boss");
    const unsigned boss = f.Place("Boss", -300.0f, 200.0f);
    qwtest::AddFromJson<BehaviourBoss>(f.ecs, boss, "{}", "Boss");
    f.Hold(Act::Attack);
    f.Frame();
    ASSERT_EQ(Volleys(f).size(), 1u);
    EXPECT_EQ(TargetOf(f, Volleys(f).back()), boss);
}

// Without an entity named "Wisp" the attack does nothing and succeeds.
TEST(PlayerWispAttack, WithoutAWispNothingIsFired) {
    AttackWorld f(kWispVolleys);
    f.Enemy(100.0f, 0.0f);
    f.Hold(Act::Attack);
    f.Frames(20);
    EXPECT_TRUE(Volleys(f).empty());
    EXPECT_EQ(f.Status(), kSuccess);
    EXPECT_EQ(f.Playing(), "Idle");
}

// ---- the pick-up ----

// While "PickUp" plays the player stands; when it is done the element just unlocked is taken up, a
// held slow-down let go, the hidden wisp (when there is one) shown and "Idle" played.
TEST(PlayerPickup, TheDonePickUpAppliesTheNewElement) {
    for (const bool withWisp : {true, false}) {
        SCOPED_TRACE(withWisp ? "with a wisp" : "without a wisp");
        AttackWorld f(LeafTree("Action_Player_Pickup", "{}"));
        const unsigned wisp = withWisp ? f.Wisp(0.0f, 40.0f) : 0u;
        if (withWisp)
            f.On<Sprite>(wisp)->Hide() = true;
        f.Player().SetElementUnlocked(BehaviourUnit::Lightning, true);
        Time::SlowDown(0.3f, 0.5f, true);
        f.Frame();
        EXPECT_EQ(f.Status(), kSuccess) << "no pick-up plays";
        ASSERT_TRUE(f.Anim().Play("PickUp", true, "Powerless"));
        f.Velocity().x = 90.0f;
        f.Frame();
        EXPECT_EQ(f.Status(), kRunning);
        EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f);
        EXPECT_EQ(f.Player().mElement, BehaviourUnit::Powerless);
        f.Frames(120); // 0.4 s of animation on a clock slowed to 0.3
        EXPECT_EQ(f.Player().mElement, BehaviourUnit::Lightning);
        EXPECT_FALSE(Time::HoldSlowdown());
        EXPECT_EQ(f.Playing(), "Idle");
        if (withWisp) {
            EXPECT_FALSE(f.On<Sprite>(wisp)->Hide());
        }
        EXPECT_EQ(f.Status(), kSuccess);
    }
}
