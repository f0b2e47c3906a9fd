/*
 * Runs the player's attack and element leaves on incomplete content: shot archetypes without their
 * behaviour, animators without attack cycles, and leaf objects without their numbers. Each case
 * builds its own AttackWorld from a leaf's JSON, presses or holds an action, steps some frames,
 * then reads back the shots built, the leaf's status and the current cycle. What is lacking is
 * settled before the first frame, through the constructor's arguments or by BareAnimator swapping
 * the animator.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AttackWorld.h"
#include "core/Time.h"

using namespace playertree;

namespace {

// Frames until `done` (at most 600).
void FramesUntil(AttackWorld& f, const std::function<bool()>& done) {
    // The limit keeps a condition that never comes true from hanging the run. Reaching it reports
    // nothing, so the caller's own checks have to notice.
    for (int i = 0; i < 600 && !done(); ++i)
        f.Frame();
}

const std::string kFire = LeafTree("Action_Player_FireAttack", R"({"mAttackTimer": 0.3})");
const std::string kWisp = LeafTree("Action_Player_WispAttack", R"({"AttackSpeed": 200, "AttackDelay": 0.25,
    "AttackCDDelay": 1.0, "AttackMax": 3})");
const std::string kFlare = LeafTree("Action_Player_FlareAttack", R"({"AttackSpeed": 300, "AttackDelay": 0.2,
    "ChargeDelay": 0.1, "AttackCDDelay": 1.0, "AttackMax": 3})");

// Returns on the first frame that shows "Attack_Charged", so the checks that follow see the first
// charged tick and nothing later.
void RunFlareToCharged(AttackWorld& f) {
    f.Press(Act::Attack);
    f.Frame();
    FramesUntil(f, [&] { return f.Playing() == "Attack_Charged"; });
}

// `tree` refers to one of the strings above, which live as long as the table; BareCase below keeps
// its own copy instead.
struct UnplacedCase {
    const char* name;
    const std::string& tree;
    const char* archetype;
    std::function<void(AttackWorld&)> run;
};

const UnplacedCase kUnplaced[] = {
    {"a fireball", kFire, "Fireball",
     [](AttackWorld& f) {
         f.Hold(Act::Attack);
         f.Frame();
     }},
    {"a wisp volley", kWisp, "WispVolley",
     [](AttackWorld& f) {
         f.Wisp(60.0f, 40.0f);
         f.Hold(Act::Attack);
         f.Frame();
     }},
    {"a Flare fireball", kFlare, "FlareFireball", RunFlareToCharged},
    {"a Flare lightning volley", kFlare, "FlareLightning", RunFlareToCharged},
};

} // namespace

// A shot whose archetype lacks its behaviour is built but neither placed nor sent off.
TEST(PlayerAttackContent, AShotWithoutItsBehaviourIsLeftWhereItWasBuilt) {
    for (const UnplacedCase& c : kUnplaced) {
        SCOPED_TRACE(c.name);
        // The archetype keeps Transform and Physics, so position and velocity can still be read
        // from a shot that has no behaviour.
        AttackWorld f(c.tree, {{c.archetype, R"([{"type": "Transform"}, {"type": "Physics"}])"}});
        // Away from the origin, so a shot placed at the player could not pass for one left at (0,
        // 0).
        f.PlayerAt() = vector2D(100.0f, 50.0f);
        c.run(f);
        const auto shots = f.Named(c.archetype);
        // Guards shots[0] below; a failure here leaves the whole test, not just this case.
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(f.At(shots[0]), vector2D(0.0f, 0.0f));
        EXPECT_EQ(f.On<Physics>(shots[0])->Velocity(), vector2D(0.0f, 0.0f));
    }
}

namespace {

// Animation files that lack every attack cycle; the Flare's "PickUp" has no frames.
const char* const kBarePowerless = R"({"SpriteSheet": "Powerless", "Entry": "none", "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Bypass": true}]})";
const char* const kBareFlare = R"({"SpriteSheet": "Flare", "Entry": "none", "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Bypass": true},
    {"Name": "PickUp", "StartingFrame": 0, "FrameCount": 0, "Duration": 0.1, "Bypass": true}]})";

// The player's animator replaced by one with the bare files.
void BareAnimator(AttackWorld& f) {
    // The files have to exist before the new Animator is added, since it is given their names.
    // Playing "Idle" last fixes the cycle that the checks expect to find unchanged.
    f.dir.Write("Data/Animations/BarePowerless.json", kBarePowerless);
    f.dir.Write("Data/Animations/BareFlare.json", kBareFlare);
    f.ecs.RemoveComponentFrommanager(f.player, "Animator");
    qwtest::AddFromJson<Animator>(f.ecs, f.player, R"({"filename": ["BarePowerless", "BareFlare"]})", "Player");
    f.Anim().Play("Idle", true, "Powerless");
}

struct BareCase {
    const char* name;
    std::string tree;
    Script run;
    std::function<void(AttackWorld&)> check;
};

} // namespace

// Cycles the animator lacks, or a cycle of no frames, start nothing and throw nothing; the leaves go
// on as far as their rules allow.
TEST(PlayerAttackContent, MissingCyclesStartNothingAndThrowNothing) {
    const BareCase cases[] = {
        {"the Flare's end keeps asking", LeafTree("Action_Player_TurnOffRF", "{}"),
         [](auto& f) {
             // The request is raised by hand; it has to outlast three ticks in which no ending
             // cycle can start.
             f.Player().mTurnOffRequested = true;
             f.Frames(3);
         },
         [](AttackWorld& f) {
             EXPECT_EQ(f.Status(), kSuccess);
             EXPECT_TRUE(f.Player().mTurnOffRequested);
             EXPECT_EQ(f.Playing(), "Idle");
         }},
        {"entering the Flare with a pick-up of no frames", LeafTree("Action_Toggle_Elements", "{}"),
         [](PlayerTreeFixture& f) {
             f.Player().SetElementUnlocked(BehaviourUnit::Flare, true);
             f.Get<ManaPool>().PoolCurr() = 80.0f;
             f.Press(Act::FlareElement);
             f.Frame();
         },
         [](AttackWorld& f) {
             EXPECT_EQ(f.Player().mElement, BehaviourUnit::Flare);
             EXPECT_TRUE(Time::Slowed());
         }},
        {"fire shots", kFire,
         [](auto& f) {
             f.Hold(Act::Attack);
             f.Frames(3);
         },
         [](AttackWorld& f) {
             EXPECT_TRUE(f.Named("Fireball").empty());
             EXPECT_EQ(f.Status(), kRunning);
             EXPECT_EQ(f.Playing(), "Idle");
         }},
        {"the Flare attack stops when its wind-up cannot play", kFlare,
         [](auto& f) {
             // Set beforehand, so that the check can tell whether the stopped attack left gravity
             // on.
             f.Body().HasGravity() = true;
             f.Press(Act::Attack);
             f.Frames(3);
         },
         [](AttackWorld& f) {
             EXPECT_EQ(f.Status(), kSuccess);
             EXPECT_TRUE(f.Named("FlareFireball").empty());
             EXPECT_TRUE(f.Body().HasGravity());
             EXPECT_EQ(f.Playing(), "Idle");
         }},
    };
    for (const BareCase& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld f(c.tree);
        // Must come before the script, whose first frame may already ask for a missing cycle.
        BareAnimator(f);
        EXPECT_NO_THROW(c.run(f));
        c.check(f);
    }
}

// Numbers absent from a leaf's object read as 0: a burst or a barrage of no volleys ends at once.
TEST(PlayerAttackContent, NoAttackMaxEndsAtOnce) {
    {
        // AttackMax is absent here, so even 30 held frames build no volley.
        AttackWorld f(LeafTree("Action_Player_WispAttack", R"({"AttackCDDelay": 1.0})"));
        f.Wisp(0.0f, 40.0f);
        f.Hold(Act::Attack);
        f.Frames(30);
        EXPECT_TRUE(f.Named("WispVolley").empty());
    }
    {
        AttackWorld f(LeafTree("Action_Player_FlareAttack", R"({"ChargeDelay": 0.1, "AttackCDDelay": 1.0})"));
        f.Body().HasGravity() = true;
        RunFlareToCharged(f);
        // RunFlareToCharged stopped on the first charged frame, so gravity must be on by then,
        // with no later tick to restore it.
        EXPECT_TRUE(f.Body().HasGravity()) << "the attack ended on its first charged tick";
        EXPECT_TRUE(f.Named("FlareFireball").empty());
        EXPECT_TRUE(f.Named("FlareLightning").empty());
    }
}
