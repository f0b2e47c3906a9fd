/*
 * Drives five pool types through the fixture: JSON goes in through the factory, frames advance a
 * fake clock, and the results are read back as raw values or as written JSON. The tests turn on
 * one convention, that a current value of -1 is a request to refill at the next Update, while a
 * value out of range stays stored until something clamps it. Reads that must not disturb this
 * state go through Unclamped. The remaining tests cover the JSON format, bad input and what each
 * kind of copy carries over.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PoolFixture.h"
#include "game/pools/AmmoPool.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"

namespace {

// Each name serves as the factory key and as the index partner of the pools vector below, so the
// pools must be pushed in this order.
const char* const kPoolTypes[] = {"HealthPool", "ManaPool", "StaggerPool", "ShieldPool", "AmmoPool"};

// The const reference picks the const overload of PoolCurr, which shows the stored value as it is,
// even -1 or 150. The tests write through the non-const overload, which returns a reference.
float Unclamped(const Pool& pool) { return pool.PoolCurr(); }

// RapidJSON keeps members in the order parsed and keeps duplicates, so comparing this list catches
// a moved key as well as one written twice.
std::vector<std::string> Keys(const rapidjson::Value& object) {
    std::vector<std::string> keys;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        keys.emplace_back(it->name.GetString());
    return keys;
}

using PoolTest = PoolFixture<>;

TEST_F(PoolTest, FirstUpdateRefillsAPoolReadWithoutStart) {
    struct Case {
        const char* type;
        float afterFirstUpdate;
    };
    // The refill takes the max, then the pool's entry hook has the last word.
    const Case cases[] = {
        {"HealthPool", 1.0f}, {"ManaPool", 100.0f}, {"StaggerPool", 1.0f}, {"ShieldPool", 1.0f}, {"AmmoPool", 10.0f}};
    std::vector<Pool*> pools;
    for (const Case& c : cases) {
        Pool& pool = Make(c.type, R"({"Max": 100})");
        EXPECT_FLOAT_EQ(pool.PoolStart(), 100.0f) << c.type;
        // Without "Start" the start value follows the max, here 100, but the current value waits
        // at -1 until an Update.
        EXPECT_FLOAT_EQ(Unclamped(pool), -1.0f) << c.type;
        pools.push_back(&pool);
    }
    Frames(1);
    for (size_t i = 0; i < pools.size(); ++i)
        EXPECT_FLOAT_EQ(Unclamped(*pools[i]), cases[i].afterFirstUpdate) << cases[i].type;
}

// A given "Start" becomes both the start value and the current value, so no refill is pending and
// the entry hook that turns 100 into 1 for health leaves 50 alone.
TEST_F(PoolTest, StartSetsTheValueAndNothingRefills) {
    std::vector<Pool*> pools;
    for (const char* type : kPoolTypes) {
        Pool& pool = Make(type, R"({"Max": 100, "Start": 50})");
        EXPECT_FLOAT_EQ(Unclamped(pool), 50.0f) << type;
        EXPECT_FLOAT_EQ(pool.PoolStart(), 50.0f) << type;
        pools.push_back(&pool);
    }
    Frames(1);
    for (size_t i = 0; i < pools.size(); ++i)
        EXPECT_FLOAT_EQ(Unclamped(*pools[i]), 50.0f) << kPoolTypes[i];
}

TEST_F(PoolTest, MinusOneAsksForARefillAtTheNextUpdate) {
    // The cast is unchecked, since Make only verifies that the component is a Pool: the string and
    // the cast must name the same class.
    auto& mana = static_cast<ManaPool&>(Make("ManaPool", R"({"Max": 80, "Start": 20})"));
    auto& health = static_cast<HealthPool&>(Make("HealthPool", R"({"Max": 80, "Start": 20})"));
    // Gets the first update out of the way, so that the refill below can only come from the -1
    // written by hand.
    Frames(1);
    mana.PoolCurr() = -1.0f;
    health.PoolCurr() = -1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(Unclamped(mana), 80.0f);
    // The entry hook follows a later refill too: health goes to 80 and then to 1, while mana keeps
    // its 80.
    EXPECT_FLOAT_EQ(Unclamped(health), 1.0f);
    // Any other negative value is no request: it is clamped when next used.
    mana.PoolCurr() = -2.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(Unclamped(mana), 0.0f);
}

TEST_F(PoolTest, PoolCurrClampsInPlace) {
    struct Case {
        float current;
        float clamped;
    };
    // NaN needs its own case because every ordered comparison with it is false, so a plain range
    // check would let it through.
    const Case cases[] = {{150.0f, 100.0f},
                          {-3.0f, 0.0f},
                          {42.5f, 42.5f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 100.0f}};
    Pool& pool = Make("HealthPool", R"({"Max": 100, "Start": 100})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        pool.PoolCurr() = c.current;
        // The getter must run before the raw read: it writes the clamped value back, so 150
        // becomes 100 in the pool itself. No frame runs here, so the clamping is the getter's
        // alone.
        EXPECT_FLOAT_EQ(pool.GetPoolCurr(), c.clamped);
        EXPECT_FLOAT_EQ(Unclamped(pool), c.clamped);
    }
}

TEST_F(PoolTest, WritesItsKeysInOrderAndReadsBack) {
    struct Case {
        const char* type;
        const char* json;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"HealthPool", R"({"Max": 99, "Start": 40})", {"type", "Max", "Start"}},
        {"ManaPool",
         R"({"Max": 99, "Start": 40, "ManaGain/Second": 12.34567, "ManaExhaustionLength": 1.5})",
         {"type", "Max", "Start", "ManaGain/Second", "ManaExhaustionLength"}},
        {"StaggerPool",
         R"({"Max": 99, "Start": 40, "Delay": 2, "Rate": 10.5})",
         {"type", "Max", "Start", "Delay", "Rate"}},
        {"ShieldPool",
         R"({"Max": 99, "Start": 40, "regenTime": 3, "SFX_ShieldBreak": "PLAY_BREAK", "SFX_ShieldReady": "PLAY_READY",
             "SFX_ShieldChargeLoop": "PLAY_CHARGE", "SFX_StopShieldChargeLoop": "STOP_CHARGE"})",
         {"type", "Max", "Start", "regenTime", "SFX_ShieldBreak", "SFX_ShieldReady", "SFX_ShieldChargeLoop",
          "SFX_StopShieldChargeLoop"}},
        {"AmmoPool",
         R"({"Max": 99, "Start": 40, "MaxCharge": 6, "CurrCharge": 2})",
         {"type", "Max", "Start", "MaxCharge", "CurrCharge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Pool& pool = Make(c.type, c.json);
        const std::string text = Written(pool);
        rapidjson::Document written;
        written.Parse(text.c_str());
        // Indexing a value that is not an object trips RapidJSON's own assertion, so the test has
        // to stop here if the text did not parse.
        ASSERT_TRUE(written.IsObject()) << text;
        EXPECT_EQ(Keys(written), c.keys);
        EXPECT_EQ(std::string(written["type"].GetString()), c.type);
        EXPECT_EQ(written["Max"].GetInt(), 99);
        EXPECT_EQ(written["Start"].GetInt(), 40);

        // A second entity takes the written text, leaving the first pool intact for the
        // comparison. Writing again must give the same text, so digits dropped by the first write,
        // as from 12.34567, cost nothing more on later saves.
        Pool& readBack = Make(c.type, text.c_str());
        EXPECT_EQ(Written(readBack), text);
        EXPECT_TRUE(readBack == pool);
    }
}

// Truncation goes towards zero: 99.9 gives 99 where rounding gives 100, -7.8 gives -7 where
// flooring gives -8, and 12.34567 gives 12.345 where rounding gives 12.346.
TEST_F(PoolTest, WrittenNumbersAreTruncated) {
    auto& mana = static_cast<ManaPool&>(Make("ManaPool", R"({"ManaGain/Second": 12.34567})"));
    mana.PoolMax() = 99.9f;
    mana.PoolStart(-7.8f);
    rapidjson::Document written;
    written.Parse(Written(mana).c_str());
    EXPECT_EQ(written["Max"].GetInt(), 99);
    EXPECT_EQ(written["Start"].GetInt(), -7);
    EXPECT_NEAR(written["ManaGain/Second"].GetDouble(), 12.345, 1e-9); // three places at most

    // A number that is not finite is never written.
    mana.PoolMax() = std::numeric_limits<float>::quiet_NaN();
    written.Parse(Written(mana).c_str());
    ASSERT_TRUE(written.IsObject());
    EXPECT_EQ(written["Max"].GetInt(), 0);
}

TEST_F(PoolTest, WrongTypesKeepTheDefaults) {
    for (const char* type : kPoolTypes) {
        SCOPED_TRACE(type);
        // One text with every key wrong goes to all the types, so each pool also meets keys that
        // belong to others. 1.5e300 is a valid JSON number but far outside the range of int.
        Pool& pool = Make(type, R"({"Max": "lots", "Start": [1], "ManaGain/Second": "x", "ManaExhaustionLength": {},
                                    "Delay": true, "Rate": null, "regenTime": "3", "SFX_ShieldBreak": 5,
                                    "MaxCharge": 1.5e300, "CurrCharge": "2"})");
        EXPECT_FLOAT_EQ(pool.PoolMax(), 0.0f);
        // "Start" counts as absent: the start follows the max and the pool still asks for a refill.
        EXPECT_FLOAT_EQ(pool.PoolStart(), 0.0f);
        EXPECT_FLOAT_EQ(Unclamped(pool), -1.0f);
    }
    auto& mana = static_cast<ManaPool&>(Make("ManaPool", R"({"ManaGain/Second": "x", "ManaExhaustionLength": {}})"));
    EXPECT_FLOAT_EQ(mana.DrainRate(), 0.0f);
    EXPECT_FLOAT_EQ(mana.ExhaustionLength(), 0.0f);
    auto& stagger = static_cast<StaggerPool&>(Make("StaggerPool", R"({"Delay": true, "Rate": null})"));
    EXPECT_FLOAT_EQ(stagger.Delay(), 0.0f);
    EXPECT_FLOAT_EQ(stagger.Rate(), 0.0f);
    auto& shield = static_cast<ShieldPool&>(Make("ShieldPool", R"({"regenTime": "3", "SFX_ShieldBreak": 5})"));
    EXPECT_FLOAT_EQ(shield.RechargeTime(), 0.0f);
    EXPECT_EQ(shield.ShieldBreakSFX(), "");
    auto& ammo = static_cast<AmmoPool&>(Make("AmmoPool", R"({"MaxCharge": 1.5e300, "CurrCharge": "2"})"));
    EXPECT_EQ(ammo.MaxCharge(), 0);
    // The default charge is -1, not 0 as for the other numbers checked here.
    EXPECT_EQ(ammo.CurrCharge(), -1);
}

TEST_F(PoolTest, CopiesFollowTheirOwnRules) {
    auto& stagger =
        static_cast<StaggerPool&>(Make("StaggerPool", R"({"Max": 100, "Start": 0, "Delay": 2, "Rate": 10})"));
    stagger.PoolCurr() += 30.0f; // starts the delay
    // The timer must be running in the original, or the 0 expected in the copy would prove
    // nothing.
    ASSERT_FLOAT_EQ(stagger.DelayTimer(), 2.0f);
    StaggerPool staggerCopy(stagger);
    EXPECT_FLOAT_EQ(staggerCopy.DelayTimer(), 0.0f);
    EXPECT_FLOAT_EQ(Unclamped(staggerCopy), 30.0f);
    EXPECT_FLOAT_EQ(staggerCopy.Delay(), 2.0f);

    auto& ammo = static_cast<AmmoPool&>(Make("AmmoPool", R"({"Max": 10, "Start": 3, "MaxCharge": 4})"));
    ammo.AddAmmoType(AmmoType::Explosive);
    // Clone returns a heap object that the caller has to delete, hence the unique_ptr. The copy
    // keeps the numbers but starts with no ammo types.
    std::unique_ptr<Component> heap(ammo.Clone());
    auto* ammoCopy = dynamic_cast<AmmoPool*>(heap.get());
    ASSERT_NE(ammoCopy, nullptr);
    EXPECT_EQ(ammoCopy->AmmoTypeCount(), 0);
    EXPECT_TRUE(ammoCopy->EquipStatus().empty());
    EXPECT_EQ(ammoCopy->MaxCharge(), 4);
    EXPECT_FLOAT_EQ(Unclamped(*ammoCopy), 3.0f);

    auto& shield = static_cast<ShieldPool&>(Make("ShieldPool", R"({"Max": 10, "regenTime": 4})"));
    shield.GetRegenTimeModifier() = ModableStat<float>(0.5f);
    // Built first and assigned afterwards, so that operator= is exercised and not the copy
    // constructor.
    ShieldPool shieldCopy(1);
    shieldCopy = shield;
    EXPECT_FLOAT_EQ(shieldCopy.GetRegenTimeModifier().Value(), 0.5f);
    // RechargeTime is the plain "regenTime": with the modifier applied it would be 4 * 0.5 = 2.
    EXPECT_FLOAT_EQ(shieldCopy.RechargeTime(), 4.0f);
}

} // namespace
