/*
 * Steps shock waves and ride-alongs through an EnemyWorld and checks how they grow, push, follow
 * and end. The tests that run frames place entities and components first, then call ecs.Init(),
 * then world.Frame(), because the behaviours do their work inside those frames; contacts need a
 * separate CheckCollisions() pass. Results are read back from the components, from the captured
 * log or from written JSON. The frame length is a power of two, so expected times can be compared
 * without a tolerance. Rides get their driver between Init() and the first frame.
 */
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "../enemy/EnemyWorld.h"
#include "game/effects/BehaviourRadialForce.h"
#include "game/effects/BehaviourRideAlong.h"
#include "world/ColliderHurt.h"
#include "world/CollisionPass.h"
#include "support/LogCapture.h"

using enemytest::EnemyWorld;

namespace {

// The buffer is declared ahead of the writer because the writer keeps writing into it, and the
// text is copied into a string before the buffer dies with the call.
template <class B>
std::string Written(const B& behaviour) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    behaviour.Write(writer);
    return buffer.GetString();
}

// A world whose frames are exactly 1/32 s long (so that times add up without rounding).
constexpr float kStep = 1.0f / 32.0f;

class Effects : public ::testing::Test {
protected:
    // A shock wave at (x, 0) with a hurt box and an animation.
    unsigned MakeWave(float x, const std::string& keys) {
        // The behaviour is added last, when the hurt box it resizes and the animation it times are
        // already on the entity.
        const unsigned id = world.ecs.EManager().Create();
        world.Place(id, x, 0.0f);
        world.HurtBox(id);
        world.Add<Sprite>(id);
        world.Add<Animation>(id);
        world.Add<BehaviourRadialForce>(id, keys);
        return id;
    }
    BehaviourRadialForce& Wave(unsigned id) { return world.Get<BehaviourRadialForce>(id); }
    // Covers both stages of an ending: the entity marked as destroyed and the id no longer in use.
    // That way a caller may ask after any number of frames.
    bool Gone(unsigned id) { return world.ecs.EntityIsDestroyed(id) || !world.ecs.EManager().EntityExists(id); }

    EnemyWorld world;
};

// Growth per second is MaxRange x Rate, here 200 x 2 = 400, so one frame of 1/32 s adds 12.5 to
// the radius.
TEST_F(Effects, AWaveGrowsAtItsRateIntoACircleAndEndsAtItsMaxRange) {
    const unsigned wave = MakeWave(0.0f, R"({"Curr": -1, "Next": 0, "MaxRange": 200, "Magnitude": 5,
        "Radius": 0, "Time": 0.5, "Frame": 5, "Rate": 2})");
    world.ecs.Init();
    // 400 units a second: 100 after a quarter of a second.
    for (int i = 0; i < 8; ++i)
        world.Frame(kStep);
    EXPECT_FLOAT_EQ(Wave(wave).Radius(), 100.0f);
    EXPECT_EQ(world.Get<ColliderHurt>(wave).GetColliderType(), ColliderType::Circle);
    EXPECT_EQ(world.Get<ColliderHurt>(wave).Scale(), vector2D(100.0f, 100.0f));
    EXPECT_FALSE(Gone(wave));
    // The eight frames already run are counted too, so the end is due at 200 / 12.5 = 16. The
    // limit of 40 keeps a wave that never ends from hanging the test.
    int frames = 8;
    while (!Gone(wave) && frames < 40) {
        world.Frame(kStep);
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    // Read after the wave has ended, so its component has to outlive the frame that ends it.
    EXPECT_FLOAT_EQ(Wave(wave).Radius(), 200.0f);
}

// Each animation frame lasts Time / Frame, here 0.5 / 5 = 0.1 s. With a Frame of 0 that division
// has no answer, so the wave reports the key and goes on growing.
TEST_F(Effects, AWaveSpreadsItsTimeOverItsFramesAndSurvivesNoFrames) {
    const unsigned wave = MakeWave(0.0f, R"({"Curr": -1, "MaxRange": 200, "Time": 0.5, "Frame": 5, "Rate": 0})");
    const unsigned flat = MakeWave(0.0f, R"({"Curr": -1, "MaxRange": 200, "Time": 0.5, "Frame": 0, "Rate": 1})");
    world.ecs.Init();
    qwtest::LogCapture logCapture;
    world.Frame(kStep);
    world.Frame(kStep);
    const std::string out = logCapture.Take();
    EXPECT_FLOAT_EQ(world.Get<Animation>(wave).FrameDuration(), 0.1f);
    EXPECT_NE(out.find("\"Frame\""), std::string::npos) << out;
    // The first line break is also the last character, so two frames gave a single line. On an
    // empty log both sides would be npos, which is why the key is looked for first.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    // Without a rate the wave never grows and never ends on its own; the other still grows.
    for (int i = 0; i < 100; ++i)
        world.Frame(kStep);
    EXPECT_FALSE(Gone(wave));
    EXPECT_EQ(Wave(wave).Radius(), 0.0f);
    // At 200 x 1 units a second this wave needs 32 frames to reach its range, well within the 102
    // that have run.
    EXPECT_TRUE(Gone(flat));
}

TEST_F(Effects, AWaveStartingAtItsMaxRangeEndsOnItsFirstUpdate) {
    // The radius starts at 60, already past the range of 50, so the wave has to end without
    // growing into its limit.
    const unsigned wave = MakeWave(0.0f, R"({"Curr": -1, "MaxRange": 50, "Radius": 60, "Rate": 1})");
    world.ecs.Init();
    world.Frame(kStep);
    world.Frame(kStep);
    EXPECT_TRUE(Gone(wave));
}

TEST_F(Effects, AWavePushesOnlyEnemiesWithAnEnemyBehaviour) {
    world.MakeNamedPlayer();
    // Keeps the player out of the contacts around the wave.
    world.Get<Transform>(world.player).Translation().x = 5000.0f;
    const unsigned enemy = world.MakeEnemy(40.0f, 0.0f);
    // A boss-like "Enemy" without the enemy behaviour, and a crate.
    const unsigned other = world.MakeTagged(-40.0f, 0.0f, "Enemy");
    const unsigned crate = world.ecs.EManager().Create();
    world.Place(crate, 0.0f, 30.0f);
    world.Add<Tag>(crate).SetTag("Crate");
    world.Add<Physics>(crate);
    world.HurtBox(crate);
    world.Add<Physics>(other);
    // Wide enough to reach the bodies 30 to 40 units away and slow enough to survive: one frame
    // adds 200 x 0.1 / 32 = 0.625, which gives 150.625 of 200.
    const unsigned wave = MakeWave(0.0f, R"({"Curr": -1, "MaxRange": 200, "Magnitude": 5, "Radius": 150,
        "Rate": 0.1})");
    world.ecs.Init();
    // The frame has to come before the pass, since the wave brings its hurt box in step with its
    // radius while updating.
    world.Frame(kStep);

    CheckCollisions(world.ecs);

    // The push points from the wave's centre to the enemy. Both are at the same height, so it has
    // no vertical part.
    EXPECT_GT(world.Get<Physics>(enemy).NetForce().x, 0.0f);
    EXPECT_FLOAT_EQ(world.Get<Physics>(enemy).NetForce().y, 0.0f);
    EXPECT_TRUE(world.Enemy(enemy).UnitIsHurt());
    EXPECT_EQ(world.Get<Physics>(other).NetForce(), vector2D());
    EXPECT_EQ(world.Get<Physics>(crate).NetForce(), vector2D());
    EXPECT_FALSE(Gone(wave));
}

TEST_F(Effects, WaveAndRideAlongWriteWhatTheyRead) {
    const unsigned wave = MakeWave(0.0f, R"({"MaxRange": 210.5, "Magnitude": 4, "Radius": 12, "Time": 0.75,
        "Frame": 6, "Rate": 1.5})");
    const std::string text = Written(Wave(wave));
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    // Built outside any world, so reading and writing must get by without an entity or other
    // components.
    BehaviourRadialForce copy(0);
    copy.Read(doc);
    EXPECT_EQ(Written(copy), text);
    // 210.5 is exact in binary and survives the trip through text, so plain equality holds.
    EXPECT_EQ(copy.MaxRange(), 210.5f);
    EXPECT_EQ(copy.FrameCount(), 6);
    EXPECT_TRUE(copy == Wave(wave));

    BehaviourRideAlong ride(0);
    rapidjson::Document rideDoc;
    rideDoc.Parse(R"({"LifeTime": 2.5, "IsPersistent": true})");
    ride.Read(rideDoc);
    const std::string rideText = Written(ride);
    rapidjson::Document back;
    back.Parse(rideText.c_str());
    BehaviourRideAlong rideCopy(0);
    rideCopy.Read(back);
    EXPECT_EQ(rideCopy.LifeTime(), 2.5f);
    EXPECT_TRUE(rideCopy.IsPersistent());
    EXPECT_EQ(Written(rideCopy), rideText);
    // Only the boolean true makes a ride persistent.
    rapidjson::Document truthy;
    truthy.Parse(R"({"IsPersistent": 1})");
    // The copy is persistent from the reading before, so the number 1 has to clear the flag and
    // not merely fail to set it.
    rideCopy.Read(truthy);
    EXPECT_FALSE(rideCopy.IsPersistent());
}

// A ride-along on its driver.
class RideAlong : public Effects {
protected:
    unsigned MakeDriver(const char* name, float x, float y) {
        const unsigned id = world.ecs.EManager().Create();
        world.Place(id, x, y);
        // The name matters as much as the id: a ride remembers its driver's name and compares it
        // when the id is in use again.
        world.ecs.EManager().UpdateName(id, name);
        return id;
    }
    unsigned MakeRide(const std::string& keys) {
        const unsigned id = world.ecs.EManager().Create();
        world.Place(id, 0.0f, 0.0f);
        world.Add<BehaviourRideAlong>(id, keys);
        return id;
    }
    BehaviourRideAlong& Ride(unsigned id) { return world.Get<BehaviourRideAlong>(id); }
};

// After 32 frames of 1/32 s exactly 0 is left, which still counts as alive; frame 33 takes it
// below zero and ends the ride.
TEST_F(RideAlong, FollowsItsDriverAndEndsOnlyOnceItsTimeLeftIsBelowZero) {
    const unsigned driver = MakeDriver("Hero", 300.0f, -40.0f);
    const unsigned ride = MakeRide(R"({"LifeTime": 1})");
    world.ecs.Init();
    Ride(ride).SetDriver(driver);
    EXPECT_EQ(Ride(ride).DriverName(), "Hero");
    for (int i = 0; i < 32; ++i) {
        world.Get<Transform>(driver).Translation().x += 10.0f;
        world.Frame(kStep);
    }
    EXPECT_EQ(Ride(ride).TimeLeft(), 0.0f);
    EXPECT_FALSE(Gone(ride));
    // 300 + 32 x 10 = 620, so the ride reaches its driver's place in the same frame in which the
    // driver moved.
    EXPECT_EQ(world.Get<Transform>(ride).Translation(), vector2D(620.0f, -40.0f));
    world.Frame(kStep);
    EXPECT_TRUE(Gone(ride));
}

// After 34 frames 1.0625 real seconds have passed, enough to use up a lifetime of 1. The scaled
// ride has spent only 34 x 0.3 / 32 = 0.31875 and keeps about 0.681.
TEST_F(RideAlong, UnscaledTimeLastsItsLifetimeInRealSecondsWhileTimeIsSlowed) {
    const unsigned driver = MakeDriver("Hero", 0.0f, 0.0f);
    const unsigned real = MakeRide(R"({"LifeTime": 1})");
    const unsigned scaled = MakeRide(R"({"LifeTime": 1})");
    const unsigned persistent = MakeRide(R"({"LifeTime": 0, "IsPersistent": true})");
    world.ecs.Init();
    for (unsigned id : {real, scaled, persistent})
        Ride(id).SetDriver(driver);
    Ride(real).SetUnscaledTime();
    Time::HoldSlowdown() = true;
    Time::Slowed() = true;
    Time::TimeScale() = 0.3f;
    for (int i = 0; i < 34; ++i)
        world.Frame(kStep);
    EXPECT_TRUE(Gone(real));
    EXPECT_FALSE(Gone(scaled));
    EXPECT_NEAR(Ride(scaled).TimeLeft(), 1.0f - 34.0f * 0.3f * kStep, 1e-4f);
    EXPECT_FALSE(Gone(persistent));
    // These settings are global and would slow later tests if left on. The checks above are
    // EXPECTs, which carry on after a failure, so the reset is still reached.
    Time::HoldSlowdown() = false;
    Time::Slowed() = false;
    Time::TimeScale() = 1.0f;
}

TEST_F(RideAlong, ARideWhoseDriversIdIsReusedUnderAnotherNameEnds) {
    const unsigned driver = MakeDriver("Hero", 100.0f, 0.0f);
    const unsigned ride = MakeRide(R"({"LifeTime": 10})");
    const unsigned loyal = MakeRide(R"({"LifeTime": 10})");
    world.ecs.Init();
    Ride(ride).SetDriver(driver);
    Ride(loyal).SetDriver(driver);
    world.Frame(kStep);

    // The driver goes away: the rides stand where it was last seen.
    world.ecs.SetToDestroyEntity(driver, true);
    world.Frame(kStep);
    world.Frame(kStep);
    EXPECT_FALSE(Gone(ride));
    EXPECT_EQ(world.Get<Transform>(ride).Translation(), vector2D(100.0f, 0.0f));

    // Its id goes to a crate.
    const unsigned crate = MakeDriver("Crate", -500.0f, 0.0f);
    // The case rests on the freed id being handed out again. Otherwise the ride would never meet
    // the other name, and the checks below would mean nothing.
    ASSERT_EQ(crate, driver);
    world.Frame(kStep);
    world.Frame(kStep);
    EXPECT_TRUE(Gone(ride));
}

// Id and name both match again, so the ride takes the newcomer for its driver and jumps to it at
// 250.
TEST_F(RideAlong, ASameNamedSuccessorKeepsTheRideGoing) {
    const unsigned driver = MakeDriver("Hero", 100.0f, 0.0f);
    const unsigned ride = MakeRide(R"({"LifeTime": 10})");
    world.ecs.Init();
    Ride(ride).SetDriver(driver);
    world.ecs.SetToDestroyEntity(driver, true);
    world.Frame(kStep);
    const unsigned again = MakeDriver("Hero", 250.0f, 0.0f);
    ASSERT_EQ(again, driver);
    world.Frame(kStep);
    world.Frame(kStep);
    EXPECT_FALSE(Gone(ride));
    EXPECT_EQ(world.Get<Transform>(ride).Translation(), vector2D(250.0f, 0.0f));
}

TEST_F(RideAlong, AnInvalidDriverIsReportedAndKept) {
    const unsigned ride = MakeRide(R"({"LifeTime": 1})");
    world.ecs.Init();
    qwtest::LogCapture logCapture;
    Ride(ride).SetDriver(4242);
    const std::string out = logCapture.Take();
    EXPECT_EQ(out, "Tried to set the driver of the ride along behaviour for entity " + std::to_string(ride) +
                       " to invalid ID 4242\n");
    EXPECT_EQ(Ride(ride).Driver(), 4242u);
    // No entity has the id 4242, so the frame finds nothing to follow and the ride stays at the
    // origin, where MakeRide() put it.
    world.Frame(kStep);
    EXPECT_EQ(world.Get<Transform>(ride).Translation(), vector2D());
}

} // namespace
