#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/pickups/BehaviourPickup.h"
#include "game/props/LootWorld.h"
#include "graphics/Animation.h"
#include "world/Collider.h"

using namespace loottest;

namespace {

// Pickups placed at the spot through the layer file, and the fixture's player walking onto them.
class PickupTest : public LootWorld {
protected:
    void LoadPickup(const std::string& keys) {
        world.dir.Write("Data/Animations/Stone.json",
                        R"({"SpriteSheet": "Stone", "Entry": "Idle", "AutoPlay": true, "Animation": [
            {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Next": ["Unlocked"]},
            {"Name": "Unlocked", "StartingFrame": 2, "FrameCount": 3, "Duration": 0.1}]})");
        world.Object(
            "Loot",
            R"({"components": [{"type": "Transform", "ScaleX": 56, "ScaleY": 56}, {"type": "Tag", "Tag": "Rune"},
            {"type": "Sprite"}, {"type": "Animation"}, {"type": "Animator", "filename": ["Stone"]},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 48, "Height": 48, "Active": true},
            {"type": "BehaviourPickup", "Curr": -1, "Next": 0)" +
                keys + "}]}");
        extraEntries = R"({"name": "Loot", "archetype": "Loot", "components": [
            {"type": "Transform", "PosX": 0, "PosY": 500, "ScaleX": 56, "ScaleY": 56}]},)";
        LoadLoot();
        loot = Named("Loot");
        ASSERT_NE(loot, 0u);
    }
    BehaviourPickup& Pickup() { return ecs->GetComponent<BehaviourPickup>(loot); }
    bool Gone() { return !ecs->EManager().EntityExists(loot) || ecs->EManager().IsDestroyed(loot); }
    void Touch(float dx = 0.0f) { At("Player") = vector2D(kSpotX + dx, kSpotY); }
    void Leave() { At("Player") = vector2D(leveltest::kStartX, leveltest::kStartY); }

    unsigned loot = 0;
};

} // namespace

// A flask gives a tenth of the pool's maximum on top of the current value clamped into [0, max] (the
// sum may pass the maximum) and goes at once; the Flare rune fills the mana; an unknown type is inert:
// touching it only marks it collected.
TEST_F(PickupTest, FlasksAndTheFlareRuneFillTheirPool) {
    struct Case {
        const char* type;
        const char* pool;
        float before;
        float after;
        bool goes;
    };
    const Case kCases[] = {
        {"Health", "HealthPool", 95.0f, 105.0f, true}, {"Health", "HealthPool", -5.0f, 10.0f, true},
        {"Mana", "ManaPool", 20.0f, 25.0f, true},      {"FlareRune", "ManaPool", 20.0f, 50.0f, true},
        {"Stone", "HealthPool", 95.0f, 95.0f, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + " from " + std::to_string(c.before));
        LoadPickup(std::string(R"(, "PickupType": ")") + c.type + "\"");
        Pool& pool = std::string(c.pool) == "HealthPool" ? static_cast<Pool&>(ecs->GetComponent<HealthPool>(Hero()))
                                                         : static_cast<Pool&>(ecs->GetComponent<ManaPool>(Hero()));
        Pool& other = std::string(c.pool) == "HealthPool" ? static_cast<Pool&>(ecs->GetComponent<ManaPool>(Hero()))
                                                          : static_cast<Pool&>(ecs->GetComponent<HealthPool>(Hero()));
        const float otherBefore = static_cast<const Pool&>(other).PoolCurr();
        pool.PoolCurr() = 10.0f;
        pool.PoolCurr() += c.before - 10.0f; // written straight, as hits do
        Touch();
        Frame();
        EXPECT_TRUE(Pickup().Collected());
        EXPECT_FLOAT_EQ(static_cast<const Pool&>(pool).PoolCurr(), c.after);
        EXPECT_EQ(static_cast<const Pool&>(other).PoolCurr(), otherBefore);
        // A second touch gives nothing more.
        Frame();
        EXPECT_FLOAT_EQ(static_cast<const Pool&>(pool).PoolCurr(), c.after);
        Leave();
        Frame();
        EXPECT_EQ(Gone(), c.goes);
        TearDown();
    }
}

// Only the player collects: anything else touching the pickup leaves it waiting.
TEST_F(PickupTest, OnlyThePlayerCollects) {
    LoadPickup(R"(, "PickupType": "Health")");
    const unsigned enemy = Thing("Enemy", vector2D(kSpotX, kSpotY));
    Box<Collider>(enemy);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_FALSE(Pickup().Collected());
    EXPECT_FALSE(Gone());
}

// A fire rune taken by the player standing to its left: the player plays its "PickUp" of the "Fire"
// sheet for half a second (frame delay 0.5 / 4 frames), both face each other (negative x scales),
// "PLAY_FIRE_RUNE_PICKUP" is posted once on the universal emitter, and the rune plays "Unlocked" and
// goes when that has run. A second touch meanwhile does nothing.
TEST_F(PickupTest, ARuneTakenFromTheLeftPlaysPickUpAndUnlocked) {
    LoadPickup(R"(, "PickupType": "FireRune")");
    EXPECT_EQ(Pickup().Kind(), "Rune");
    EXPECT_EQ(Pickup().Element(), 1);
    Touch(-20.0f);
    Frame();
    ASSERT_TRUE(Pickup().Collected());
    Animator& hero = ecs->GetComponent<Animator>(Hero());
    EXPECT_EQ(hero.CurrentAnim(), "PickUp");
    EXPECT_EQ(hero.CurrentSheet(), "Fire");
    const Animator::AnimationCycle* pickUp = hero.FindAnimationCycle("PickUp", "Fire");
    ASSERT_NE(pickUp, nullptr);
    EXPECT_FLOAT_EQ(pickUp->duration * static_cast<float>(pickUp->frameCount), 0.5f);
    EXPECT_LT(ecs->GetComponent<Transform>(Hero()).Scale().x, 0.0f);
    EXPECT_LT(ecs->GetComponent<Transform>(loot).Scale().x, 0.0f);
    EXPECT_EQ(QWSound::CountPosted("PLAY_FIRE_RUNE_PICKUP", QWSound::UniversalGOID()), 1u);
    EXPECT_EQ(ecs->GetComponent<Animator>(loot).CurrentAnim(), "Unlocked");

    Frame();
    EXPECT_EQ(QWSound::CountPosted("PLAY_FIRE_RUNE_PICKUP"), 1u);
    EXPECT_FALSE(Gone());
    int frames = 0;
    while (!Gone() && frames < 120) {
        Frame();
        ++frames;
    }
    // "Unlocked": 3 frames of 0.1 s.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 22);
    EXPECT_TRUE(Gone());
}

// A pickup with a "Timer" goes that long after its state begins, collected or not; with 0 it stays.
// Flasks bob while they wait.
TEST_F(PickupTest, ATimerRemovesThePickupAndFlasksBob) {
    LoadPickup(R"(, "PickupType": "Mana", "Timer": 1.5)");
    const float y0 = ecs->GetComponent<Transform>(loot).Translation().y;
    int frames = 0;
    float highest = y0;
    while (!Gone() && frames < 200) {
        Frame();
        ++frames;
        if (!Gone())
            highest = std::max(highest, ecs->GetComponent<Transform>(loot).Translation().y);
    }
    EXPECT_GE(frames, 89);
    EXPECT_LE(frames, 92);
    EXPECT_GT(highest, y0 + 1.0f); // it rose while it bobbed

    TearDown();
    LoadPickup(R"(, "PickupType": "FireRune", "Timer": 0)");
    for (int i = 0; i < 240; ++i)
        Frame();
    EXPECT_FALSE(Gone());
    EXPECT_EQ(ecs->GetComponent<Transform>(loot).Translation().y, kSpotY); // runes do not bob
}

// One object in layer files: "type", the states, "Timer" and "PickupType". The older form that held
// the component twice reads to the same pickup.
TEST_F(PickupTest, WritesOneObjectAndReadsTheOldDoubleForm) {
    BehaviourPickup pickup(1);
    rapidjson::Document doc;
    doc.Parse(R"({"type": "BehaviourPickup", "Timer": 3, "PickupType": "EarthRune"})");
    pickup.Read(doc);
    EXPECT_EQ(pickup.Kind(), "Rune");
    EXPECT_EQ(pickup.Element(), 3);
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    pickup.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_TRUE(written.IsObject()) << buffer.GetString();
    EXPECT_EQ(written.MemberCount(), 5u);
    EXPECT_EQ(written["type"].GetString(), std::string("BehaviourPickup"));
    EXPECT_EQ(written["Curr"].GetInt(), -1);
    EXPECT_EQ(written["Next"].GetInt(), 0);
    EXPECT_EQ(written["Timer"].GetFloat(), 3.0f);
    EXPECT_EQ(written["PickupType"].GetString(), std::string("EarthRune"));

    // An unknown type changes nothing that was read before.
    doc.Parse(R"({"PickupType": "Stone"})");
    pickup.Read(doc);
    EXPECT_EQ(pickup.PickupType(), "EarthRune");

    world.Object("Loot", R"({"components": [{"type": "Transform"},
        {"type": "BehaviourPickup", "Curr": -1, "Next": 0}, {"type": "BehaviourPickup", "Timer": 4, "PickupType": "LightningRune"}]})");
    extraEntries = R"({"name": "Loot", "archetype": "Loot"},)";
    LoadLoot();
    BehaviourPickup& read = ecs->GetComponent<BehaviourPickup>(Named("Loot"));
    EXPECT_EQ(read.Timer(), 4.0f);
    EXPECT_EQ(read.PickupType(), "LightningRune");
    EXPECT_EQ(read.Element(), 2);
    EXPECT_EQ(read.StateCurr(), 0);
    EXPECT_GT(read.Countdown(), 3.9f); // its state began: the timer runs
}
