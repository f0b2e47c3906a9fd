#include <gtest/gtest.h>

#include <string>

#include "AttackWorld.h"
#include "support/LogCapture.h"

using namespace playertree;

namespace {

// ---- Fire ----

// Shots of 0.3 s: three frames of 0.1 s.
const std::string kFire =
    LeafTree("Action_Player_FireAttack", R"({"mAttackTimer": 0.3, "SFX_FireballLaunch": "PLAY_FIREBALL_LAUNCH"})");

const CastCase kShotCases[] = {
    {"standing, facing left: thrown left and the body stops", [](auto&) {}, "Attack_1", 0.0f, -32.0f, -1},
    {"standing, facing right", [](auto& f) { f.FaceRight(true); }, "Attack_1", 0.0f, 32.0f, 1},
    {"rising keeps its speed", [](auto& f) { f.SetVertical(Physics::Rising); }, "Jump_Rising_Attack_1", 100.0f, -32.0f,
     -1},
    {"falling keeps its speed", [](auto& f) { f.SetVertical(Physics::Falling); }, "Jump_Falling_Attack_1", 100.0f,
     -32.0f, -1},
    {"right held steers the throw right", [](auto& f) { f.Hold(Act::MoveRight); }, "Attack_1", 0.0f, 32.0f, 1},
};

} // namespace

// The first shot of an attack: its cycle by the body's state, one fireball beside the player (32 to
// the side it faces, 2 up) flying that way, and its launch sound.
TEST(PlayerFireAttack, TheFirstShotThrowsOneFireballTheWayThePlayerFaces) {
    for (const CastCase& c : kShotCases) {
        SCOPED_TRACE(c.name);
        AttackWorld f(kFire);
        f.PlayerAt() = vector2D(100.0f, 50.0f);
        f.Velocity().x = 100.0f;
        c.script(f);
        f.Hold(Act::Attack);
        f.Frame();
        EXPECT_EQ(f.Playing(), c.cycle);
        EXPECT_FLOAT_EQ(f.Velocity().x, c.vx);
        EXPECT_EQ(f.Status(), kRunning);
        const auto fireballs = f.Named("Fireball");
        ASSERT_EQ(fireballs.size(), 1u);
        EXPECT_EQ(f.At(fireballs[0]), vector2D(100.0f + c.dx, 52.0f));
        EXPECT_EQ(f.On<BehaviourFireball>(fireballs[0])->Direction(), c.direction);
        EXPECT_EQ(f.Posted("PLAY_FIREBALL_LAUNCH"), 1u);
    }
}

// Held, the shots alternate, each thrown when its cycle starts; while the running shot blocks the
// next one nothing is thrown and the turn stays with the second shot.
TEST(PlayerFireAttack, HeldShotsAlternateAndAShotThatCannotStartThrowsNothing) {
    AttackWorld f(kFire);
    f.Hold(Act::Attack);
    f.Frame();
    f.Frames(10);
    EXPECT_EQ(f.Named("Fireball").size(), 1u) << "the first shot runs for 0.3 s";
    EXPECT_EQ(f.Playing(), "Attack_1");
    EXPECT_EQ(f.Status(), kRunning);
    f.Frames(30);
    EXPECT_EQ(f.Named("Fireball").size(), 3u);
    EXPECT_EQ(f.Posted("PLAY_FIREBALL_LAUNCH"), 3u);
    const std::vector<std::string> shots = {"Attack_1", "Attack_2", "Attack_1"};
    EXPECT_EQ(f.played, shots);
}

// Letting go succeeds and starts the next attack with the first shot again.
TEST(PlayerFireAttack, LettingGoStartsOverWithTheFirstShot) {
    AttackWorld f(kFire);
    f.Hold(Act::Attack);
    f.Frame();
    f.Release(Act::Attack);
    f.Frames(30);
    EXPECT_EQ(f.Status(), kSuccess);
    EXPECT_EQ(f.Named("Fireball").size(), 1u);
    f.Anim().Play("Idle", true, "Powerless"); // what the run leaf does while the attack rests
    f.Hold(Act::Attack);
    f.Frame();
    EXPECT_EQ(f.played.back(), "Attack_1");
    EXPECT_EQ(f.Named("Fireball").size(), 2u);
}

// ---- Earth on the ground ----

namespace {

std::string EarthTree(float velocity, float timer, float chargeLength) {
    return WrappedLeaf("Action_Player_EarthAttack", "{\"AttackVelocity\": " + std::to_string(velocity) +
                                                        ", \"AttackTimer\": " + std::to_string(timer) +
                                                        ", \"ChargeLength\": " + std::to_string(chargeLength) +
                                                        R"(, "AttackCDDelay": 0.5, "SFX_EarthSlide": "PLAY_EARTH_SLIDE",
                              "SFX_EarthCharged": "PLAY_EARTH_CHARGED", "SFX_EarthCharging": "PLAY_EARTH_CHARGING",
                              "SFX_EarthChargeFinishCue": "x", "ManaCost": 10})");
}

// Charges for `frames` frames, lets go, and counts the frames of the slide until "Attack_End".
int ChargeAndSlide(AttackWorld& f, int frames) {
    f.Hold(Act::Attack);
    f.Frames(frames);
    f.LetGo(Act::Attack);
    f.Frame();
    int sliding = 0;
    while (f.Playing() == "Attack_Release" && sliding < 200) {
        f.Frame();
        ++sliding;
    }
    return sliding;
}

struct SlideCase {
    const char* name;
    float velocity, timer, chargeLength;
    int holdFrames;
    bool faceRight;
    float vx;
    float seconds;
};

const SlideCase kSlides[] = {
    {"a tap slides at 50 for 0.25 s", 20, 1.0f, 1000.0f, 1, false, -50.0f, 0.25f},
    {"a full charge slides at velocity x 5 + 50 for the whole timer", 20, 1.0f, 0.25f, 30, false, -150.0f, 1.0f},
    {"facing right it slides right", 20, 1.0f, 0.25f, 30, true, 150.0f, 1.0f},
    {"never shorter than 0.25 s", 20, 0.1f, 0.25f, 30, false, -150.0f, 0.25f},
    {"half a charge, half the timer", 20, 1.0f, 1.0f, 30, false, -100.0f, 0.5f},
};

} // namespace

// Charging stands the player in the wind-up, then the charged cycle; letting go slides it the way
// it faces, as fast and as long as the charge says.
TEST(PlayerEarthAttack, TheReleaseSlidesByTheCharge) {
    for (const SlideCase& c : kSlides) {
        SCOPED_TRACE(c.name);
        AttackWorld f(EarthTree(c.velocity, c.timer, c.chargeLength));
        f.FaceRight(c.faceRight);
        f.Velocity().x = 70.0f;
        f.Hold(Act::Attack);
        f.Frame();
        EXPECT_EQ(f.Playing(), "Attack_Windup");
        EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f);
        EXPECT_EQ(f.Posted("PLAY_EARTH_CHARGING"), 1u);
        f.Frames(c.holdFrames - 1);
        f.LetGo(Act::Attack);
        f.Frame();
        EXPECT_EQ(f.Playing(), "Attack_Release");
        EXPECT_NEAR(f.Velocity().x, c.vx, 0.5f);
        EXPECT_EQ(f.Posted("PLAY_EARTH_SLIDE"), 1u);
        int sliding = 0;
        while (f.Playing() == "Attack_Release" && sliding < 200) {
            EXPECT_EQ(f.Status(), kRunning);
            f.Frame();
            ++sliding;
        }
        // The countdown runs out within a frame of its length; "Attack_End" starts on the next one.
        EXPECT_EQ(f.Playing(), "Attack_End");
        EXPECT_GE(sliding, static_cast<int>(c.seconds * 60.0f + 0.5f));
        EXPECT_LE(sliding, static_cast<int>(c.seconds * 60.0f + 0.5f) + 2);
    }
}

// A full charge plays the charged cycle and its sound, and stops the charging sound.
TEST(PlayerEarthAttack, AFullChargeTurnsToTheChargedCycle) {
    AttackWorld f(EarthTree(20, 1.0f, 0.25f));
    f.Hold(Act::Attack);
    f.Frames(20);
    EXPECT_EQ(f.Playing(), "Attack_Charged");
    EXPECT_FLOAT_EQ(f.Player().mCharge, 100.0f);
    EXPECT_EQ(f.Posted("PLAY_EARTH_CHARGED"), 1u);
    EXPECT_EQ(f.Posted("STOP_EARTH_CHARGING"), 1u);
}

// A slide that hits something ends at once with "Attack_End", and the hit flag is cleared.
TEST(PlayerEarthAttack, AHitEndsTheSlideAtOnce) {
    AttackWorld f(EarthTree(20, 1.0f, 0.25f));
    f.Hold(Act::Attack);
    f.Frames(30);
    f.LetGo(Act::Attack);
    f.Frames(3);
    EXPECT_EQ(f.Playing(), "Attack_Release");
    f.Player().mHitRegistered = true;
    f.Frame();
    EXPECT_EQ(f.Playing(), "Attack_End");
    EXPECT_FALSE(f.Player().mHitRegistered);
    EXPECT_EQ(f.Posted("STOP_EARTH_SLIDE"), 1u);
}

// After the slide the attack rests: a held attack does not charge, the leaf returns Success while its
// stored status still reads Running; then it finishes and charges again.
TEST(PlayerEarthAttack, TheCooldownReturnsSuccessButKeepsTheStoredStatus) {
    AttackWorld f(EarthTree(20, 0.1f, 1000.0f));
    const int sliding = ChargeAndSlide(f, 1);
    EXPECT_GE(sliding, 15);
    EXPECT_LE(sliding, 17);
    f.Frames(14); // "Attack_End": two frames of 0.1 s
    f.Hold(Act::Attack);
    f.Frame();
    EXPECT_EQ(f.Status(), kSuccess) << "what the leaf returned";
    EXPECT_EQ(f.Leaf().mStatus, kRunning) << "what the leaf stored";
    EXPECT_EQ(f.Playing(), "Attack_End");
    f.Frames(30);
    EXPECT_EQ(f.Playing(), "Attack_Windup") << "the rest is over: charging again";
    EXPECT_EQ(f.Leaf().mStatus, kRunning);
}

// ---- Earth in the air ----

namespace {

const std::string kDive =
    LeafTree("Action_Player_EarthAirAttack",
             R"({"AirSpeed": 300, "ChargeLength": 1.0, "SFX_EarthCharging": "PLAY_EARTH_CHARGING"})");

// Charges in the air for `frames` frames (the hurt box 40 wide), then lands with the attack held.
void DiveAndLand(AttackWorld& f, int frames) {
    f.Get<ColliderHurt>().SetCollisionscale(vector2D(40.0f, 90.0f));
    f.SetGrounded(false);
    f.Hold(Act::Attack);
    f.Frames(frames);
    f.SetGrounded(true);
    f.Frame();
}

} // namespace

// Charging in the air holds the dive and steers it only the way the player faces; landing strikes
// with the hurt box widened to 64, which it keeps until the release cycle.
TEST(PlayerEarthAirAttack, TheImpactWidensTheHurtBoxUntilTheRelease) {
    AttackWorld f(kDive);
    f.Get<ColliderHurt>().SetCollisionscale(vector2D(40.0f, 90.0f));
    f.SetGrounded(false);
    f.Hold(Act::Attack);
    f.Hold(Act::MoveLeft);
    f.Frame();
    EXPECT_EQ(f.Playing(), "Air_Attack_Hold");
    EXPECT_FLOAT_EQ(f.Velocity().x, -300.0f);
    EXPECT_EQ(f.Posted("PLAY_EARTH_CHARGING"), 1u);
    f.Release(Act::MoveLeft);
    f.Hold(Act::MoveRight);
    f.Velocity().x = 0.0f;
    f.Frame();
    EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f) << "facing left, right does not steer the dive";
    f.Release(Act::MoveRight);
    f.Frames(28);
    EXPECT_NEAR(f.Player().mCharge, 50.0f, 0.1f);

    f.SetGrounded(true);
    f.Frame();
    EXPECT_EQ(f.Playing(), "Air_Attack_Impact");
    EXPECT_FLOAT_EQ(f.Get<ColliderHurt>().Scale().x, 64.0f);
    EXPECT_FLOAT_EQ(f.Get<ColliderHurt>().Scale().y, 90.0f);
    EXPECT_EQ(f.Posted("STOP_EARTH_CHARGING"), 1u);
    f.Frame();
    EXPECT_EQ(f.Playing(), "Air_Attack_Impact_Hold");
    f.Frames(10);
    EXPECT_FLOAT_EQ(f.Get<ColliderHurt>().Scale().x, 64.0f) << "held: the hurt box stays wide";
    f.LetGo(Act::Attack);
    f.Frame();
    EXPECT_EQ(f.Playing(), "Air_Attack_Release");
    EXPECT_FLOAT_EQ(f.Get<ColliderHurt>().Scale().x, 64.0f);
    f.Player().mHitRegistered = true;
    f.Frame();
    EXPECT_EQ(f.Get<ColliderHurt>().Scale(), vector2D(40.0f, 90.0f));
    EXPECT_FALSE(f.Player().mHitRegistered);
    f.Frames(20);
    EXPECT_EQ(f.Status(), kSuccess);
}

// The screen shakes on landing from a charge of 50 or more, and not below.
TEST(PlayerEarthAirAttack, OnlyAChargeOfFiftyShakesTheScreen) {
    struct Case {
        int frames;
        size_t shakers;
    } const cases[] = {{20, 0u}, {29, 0u}, {31, 1u}, {90, 1u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        AttackWorld f(kDive);
        DiveAndLand(f, c.frames);
        EXPECT_EQ(f.Playing(), "Air_Attack_Impact");
        EXPECT_EQ(f.Named("ScreenShaker").size(), c.shakers);
    }
}

// Without a hurt box the dive does nothing: one line, Success, the body untouched.
TEST(PlayerEarthAirAttack, WithoutAHurtBoxItSucceedsWithOneLine) {
    AttackWorld f(kDive);
    f.ecs.RemoveComponentFrommanager(f.player, "ColliderHurt");
    f.SetGrounded(false);
    f.Hold(Act::Attack);
    qwtest::LogCapture logCapture;
    f.Frames(3);
    const std::string out = logCapture.Take();
    EXPECT_EQ(f.Status(), kSuccess);
    EXPECT_EQ(f.Playing(), "Idle");
    EXPECT_NE(out.find("has no ColliderHurt"), std::string::npos) << out;
    EXPECT_EQ(out.find("has no ColliderHurt"), out.rfind("has no ColliderHurt")) << out;
}
