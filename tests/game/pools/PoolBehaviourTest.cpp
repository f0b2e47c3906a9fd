/*
 * Drives the mana, stagger, ammo and shield pools through their updates and checks the stored
 * values, timers, log lines and sounds. A test makes a pool from JSON, changes it directly or
 * through its methods, and lets Frames advance it by 0.05 s a frame. Values are mostly read
 * unclamped, because a pool may hold a number outside its range between updates. A stored -1 asks
 * for a refill, and what the refill gives depends on the pool: ammo goes to its maximum, while
 * stagger and shield start at 1.
 */
#include <string>

#include "PoolFixture.h"
#include "audio/SoundFixture.h"
#include "core/Input.h"
#include "core/QWOptions.h"
#include "core/ScriptedInputBackend.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/AmmoPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"
#include "support/LogCapture.h"

namespace {

// The const reference reads the number as it is stored, where GetPoolCurr would clamp it first and
// hide a value below 0.
float Unclamped(const Pool& pool) { return pool.PoolCurr(); }

// The scripted keys a test may install; they outlive the fixture's harness.
struct ScriptedKeys : ::testing::Test {
    qwtest::ScriptedInputBackend input;
};
using PoolBehaviourTest = PoolFixture<ScriptedKeys>;

TEST_F(PoolBehaviourTest, SetCurrTruncatesClampsAndStartsExhaustion) {
    struct Case {
        float max;
        // The value handed to SetCurr; `stored` is what must remain of it. 55.9 becomes 55, and
        // 0.7 becomes 0, which already counts as empty and starts the exhaustion.
        float x;
        float stored;
        bool exhausted;
    };
    const Case cases[] = {
        {100.0f, 0.7f, 0.0f, true},    {100.5f, 250.0f, 100.0f, false}, {100.0f, -4.0f, 0.0f, true},
        {100.0f, 55.9f, 55.0f, false}, {100.0f, 100.0f, 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // A new pool for each case, so an exhaustion timer started by one case cannot show up in
        // the next.
        auto& mana =
            static_cast<ManaPool&>(Make("ManaPool", R"({"Max": 100, "Start": 50, "ManaExhaustionLength": 3})"));
        // Changed after the pool is made to try a fractional maximum: 250 against 100.5 must give
        // 100, so the result is whole even when the limit is not.
        mana.PoolMax() = c.max;
        mana.SetCurr(c.x);
        EXPECT_FLOAT_EQ(Unclamped(mana), c.stored);
        // The timer reads -1 while no exhaustion runs, and the configured 3 s right after the pool
        // is emptied.
        EXPECT_FLOAT_EQ(mana.ExhaustionTimer(), c.exhausted ? 3.0f : -1.0f);
    }
}

TEST_F(PoolBehaviourTest, ManaIsClampedEveryFrame) {
    auto& mana = static_cast<ManaPool&>(Make("ManaPool", R"({"Max": 100, "Start": 50})"));
    // A direct write skips the clamping of SetCurr, so 180 stays in the pool until the next
    // update.
    mana.PoolCurr() = 180.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(Unclamped(mana), 100.0f);
}

TEST_F(PoolBehaviourTest, ManaDrainsOnlyInFlareAndStopsAtZero) {
    auto& mana = static_cast<ManaPool&>(Make("ManaPool", R"({"Max": 100, "Start": 10, "ManaGain/Second": 20})"));
    // The player joins the pool's own entity, which is where the pool looks for the element that
    // decides about draining.
    auto& player = static_cast<BehaviourPlayer&>(AddTo(mana.ID(), "BehaviourPlayer", "{}"));

    Frames(10); // Powerless: nothing drains
    EXPECT_FLOAT_EQ(Unclamped(mana), 10.0f);

    player.mElement = BehaviourUnit::Flare;
    Frames(5); // 0.25 s at 20 per second
    EXPECT_NEAR(Unclamped(mana), 5.0f, 0.01f);
    // Another second would take 20 from the 5 that are left; the mana must stop at 0 instead of
    // going negative.
    Frames(20);
    EXPECT_FLOAT_EQ(Unclamped(mana), 0.0f);
}

TEST_F(PoolBehaviourTest, ManaWithoutAPlayerSaysSoOnce) {
    auto& mana = static_cast<ManaPool&>(Make("ManaPool", R"({"Max": 100, "Start": 10, "ManaGain/Second": 20})"));
    qwtest::LogCapture logCapture;
    Frames(5);
    const std::string out = logCapture.Take();
    // The whole captured text is compared, so a second copy of the line or any other message
    // during the five frames fails the test.
    EXPECT_EQ(out,
              "ManaPool of entity " + std::to_string(mana.ID()) + " has no BehaviourPlayer; its mana does not drain\n");
    EXPECT_FLOAT_EQ(Unclamped(mana), 10.0f);
}

TEST_F(PoolBehaviourTest, DebugKeyFillsTheMana) {
    InputBackend::slot.Install(&input);
    Input::ResetForTests();
    auto& options = engine.Add<QWOptions>();
    auto& mana = static_cast<ManaPool&>(Make("ManaPool", R"({"Max": 100, "Start": 10})"));

    // The key is down in the snapshot and up when the frame runs, so the frame meets a release.
    // The closing Update takes a snapshot without the key, which keeps that release from reaching
    // the steps that follow.
    auto releaseM = [&] {
        input.keys = {77};
        Input::Update();
        input.keys.clear();
        Frames(1);
        Input::Update();
    };
    releaseM();
    EXPECT_FLOAT_EQ(Unclamped(mana), 10.0f); // debug off

    options.debugOn = true;
    input.keys = {77}; // held, not released: nothing yet
    Input::Update();
    Frames(1);
    EXPECT_FLOAT_EQ(Unclamped(mana), 10.0f);
    input.keys.clear();
    Frames(1);
    EXPECT_FLOAT_EQ(Unclamped(mana), 100.0f);
}

TEST_F(PoolBehaviourTest, StaggerWaitsForTheDelayThenDecays) {
    auto& stagger =
        static_cast<StaggerPool&>(Make("StaggerPool", R"({"Max": 100, "Start": 0, "Delay": 2, "Rate": 10})"));
    Frames(1);
    stagger.PoolCurr() += 50.0f; // a gain at time 0 restarts the delay
    Frames(39);                  // 1.95 s
    EXPECT_FLOAT_EQ(Unclamped(stagger), 50.0f);
    Frames(21); // 3.0 s: about one second of decay
    // By now 60 frames or 3.0 s have passed, 2 of them spent waiting, so about 10 of the 50 is
    // gone. The tolerance of 0.6 allows for one frame more or less, which is worth 0.5.
    EXPECT_NEAR(Unclamped(stagger), 40.0f, 0.6f);

    // Another gain holds it again for the whole delay.
    stagger.PoolCurr() += 5.0f;
    const float held = Unclamped(stagger);
    // 1.95 s again, one frame short of the 2 s delay, so the value must not have moved at all.
    Frames(39);
    EXPECT_FLOAT_EQ(Unclamped(stagger), held);

    // Decay runs below 0 between frames; the next use clamps it.
    Frames(200);
    EXPECT_LT(Unclamped(stagger), 0.0f);
    EXPECT_FLOAT_EQ(stagger.GetPoolCurr(), 0.0f);
}

TEST_F(PoolBehaviourTest, StaggerRefillStartsTheDelayAtOne) {
    // Without a "Start" the pool begins by asking for a refill, which the first update answers.
    auto& stagger = static_cast<StaggerPool&>(Make("StaggerPool", R"({"Max": 100, "Delay": 0.5, "Rate": 1})"));
    Frames(1);
    EXPECT_FLOAT_EQ(Unclamped(stagger), 1.0f);
    // The delay starts at the refill and the same update already counts its frame.
    EXPECT_NEAR(stagger.DelayTimer(), 0.45f, 1e-5f);
}

TEST_F(PoolBehaviourTest, AmmoTypesCountEquipAndDrop) {
    auto& ammo = static_cast<AmmoPool&>(Make("AmmoPool", R"({"Max": 10, "MaxCharge": 5, "CurrCharge": 3})"));
    Frames(1); // the refill adds the equipped (Normal) type
    EXPECT_FLOAT_EQ(Unclamped(ammo), 10.0f);
    EXPECT_TRUE(ammo.HasAmmoType(AmmoType::Normal));
    EXPECT_FALSE(ammo.ClipIsEmpty(AmmoType::Normal));
    // A type that was never added is not reported as empty either.
    EXPECT_FALSE(ammo.ClipIsEmpty(AmmoType::Slow));

    ammo.AddAmmoType(AmmoType::Explosive);
    EXPECT_EQ(ammo.Ammo().at(AmmoType::Explosive), 1);
    ammo.AddAmmoType(AmmoType::Explosive);
    EXPECT_EQ(ammo.Ammo().at(AmmoType::Explosive), 2);
    // Counts the different types held, Normal and Explosive, and not the two Explosive pieces.
    EXPECT_EQ(ammo.AmmoTypeCount(), 2);

    ammo.EquipAmmoType(AmmoType::Slow); // not held: nothing
    EXPECT_EQ(ammo.Type(), AmmoType::Normal);

    ammo.EquipAmmoType(AmmoType::Explosive);
    EXPECT_EQ(ammo.Type(), AmmoType::Explosive);
    // Changing the type starts from nothing: the charge drops from 3 to 0 and the amount from 10
    // to 0.
    EXPECT_EQ(ammo.CurrCharge(), 0);
    EXPECT_FLOAT_EQ(Unclamped(ammo), 0.0f);
    EXPECT_TRUE(ammo.EquipStatus().at(AmmoType::Explosive));
    EXPECT_FALSE(ammo.EquipStatus().at(AmmoType::Normal));

    // Running out of a type drops back to Normal with a sound.
    ammo.RemoveAmmoType(AmmoType::Explosive);
    EXPECT_TRUE(ammo.EquipStatus().count(AmmoType::Explosive)); // the status stays
    // Read just before the update, so that only a sound posted by UpdateAmmoType itself makes the
    // difference.
    const size_t drops = QWSound::CountPosted("WEPCHRG_PLAY_DROPCHARGE", QWSound::UniversalGOID());
    ammo.UpdateAmmoType(AmmoType::Explosive);
    EXPECT_EQ(QWSound::CountPosted("WEPCHRG_PLAY_DROPCHARGE", QWSound::UniversalGOID()), drops + 1);
    EXPECT_EQ(ammo.Type(), AmmoType::Normal);
    EXPECT_TRUE(ammo.EquipStatus().at(AmmoType::Normal));
    ammo.UpdateAmmoType(AmmoType::Normal); // held: no sound
    EXPECT_EQ(QWSound::CountPosted("WEPCHRG_PLAY_DROPCHARGE", QWSound::UniversalGOID()), drops + 1);
}

TEST_F(PoolBehaviourTest, EquippingWithoutAStatusChangesNothing) {
    auto& ammo = static_cast<AmmoPool&>(Make("AmmoPool", R"({"Max": 10, "Start": 4})"));
    // Never refilled, so the equipped Normal type was never added and has no status.
    ammo.AddAmmoType(AmmoType::Shield);
    ammo.EquipAmmoType(AmmoType::Shield);
    EXPECT_EQ(ammo.Type(), AmmoType::Normal);
    EXPECT_FLOAT_EQ(Unclamped(ammo), 4.0f);
    // at() throws for a missing key, so this also shows that adding the type gave it a status,
    // still false after the refused switch.
    EXPECT_FALSE(ammo.EquipStatus().at(AmmoType::Shield));
}

// Shield pools with the sound engine over a recording output.
class ShieldSoundTest : public PoolFixture<SoundFixture> {
protected:
    // Both events name the same sound, so the stop event ends the loop that the play event began.
    static constexpr const char* kShieldBank = R"({"Events": [
      {"Name": "PLAY_SHIELD_CHARGE", "Actions": [{"Type": "Play", "Sound": "hum.wav", "Bus": "SFX", "Loop": true}]},
      {"Name": "STOP_SHIELD_CHARGE", "Actions": [{"Type": "Stop", "Sound": "hum.wav", "Scope": "All"}]}]})";
};

TEST_F(ShieldSoundTest, RefillStopsTheChargeLoop) {
    // The banks are written before Start, so they are in place when the sound engine comes up.
    WriteBanks(kInitBank, kShieldBank);
    Start();
    auto& shield = static_cast<ShieldPool&>(
        Make("ShieldPool", R"({"Max": 40, "Start": 0, "regenTime": 2.5, "SFX_ShieldChargeLoop": "PLAY_SHIELD_CHARGE",
                              "SFX_StopShieldChargeLoop": "STOP_SHIELD_CHARGE"})"));
    EXPECT_STREQ(shield.ShieldChargeLoop(), "PLAY_SHIELD_CHARGE");

    shield.SetRegenTimer();
    EXPECT_FLOAT_EQ(shield.ShieldRegenTimer(), 2.5f);
    shield.GetRegenTimeModifier() = ModableStat<float>(0.5f);
    shield.SetRegenTimer();
    // The modifier scales the configured time: 2.5 s times 0.5 gives 1.25 s.
    EXPECT_FLOAT_EQ(shield.ShieldRegenTimer(), 1.25f);

    // The test starts the loop itself, so the output has one active sound for the refill to stop.
    QWSound::PostEvent(shield.ShieldChargeLoop(), QWSound::UniversalGOID());
    ASSERT_EQ(output.ActiveCount(), 1);
    Frames(1);
    EXPECT_EQ(output.ActiveCount(), 1); // no refill asked: the loop goes on

    // The refill request: the next update posts the stop event once and leaves the shield at 1,
    // not at its maximum of 40.
    shield.PoolCurr() = -1.0f;
    Frames(1);
    EXPECT_EQ(output.ActiveCount(), 0);
    EXPECT_EQ(QWSound::CountPosted("STOP_SHIELD_CHARGE", QWSound::UniversalGOID()), 1u);
    EXPECT_FLOAT_EQ(Unclamped(shield), 1.0f);
}

} // namespace
