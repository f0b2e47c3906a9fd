#include <gtest/gtest.h>

#include "AbilityWorld.h"
#include "support/LogCapture.h"

using namespace abilitytest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The layer's beam, named "Lightning", 60 units right of the player, switched on as the lightning
// attack does it: crackle, "Idle", light "Ignited".
unsigned Beam(AbilityWorld& world, const char* crackle = "PLAY_LIGHTNING_CRACKLE") {
    const unsigned id = world.MakeShot(60.0f, 2.0f, "Lightning");
    world.ecs.EManager().UpdateName(id, "Lightning");
    world.Add<TileLight>(id, R"({"Entry": "Ignited", "Lights": [{"Name": "Ignited", "Luminosity": 0.8},
        {"Name": "Off", "Luminosity": 0.0}]})");
    world.Add<BehaviourLightning>(id, std::string(R"({"Curr": -1, "Next": 0, "damage": 20, "stagger": 1,
        "element": 2, "SFX_LightningCrackle": ")") +
                                          crackle + "\"}");
    return id;
}

size_t Posted(const char* event, unsigned entity, AbilityWorld& world) {
    return QWSound::CountPosted(event, world.Get<Audio>(entity).GO_ID());
}

} // namespace

// The beam ends when its player stops being able to hold it: on the next frame it plays "Death", and
// when that has run it posts the stop form of its crackle on its own sound object, turns its light
// "Off" and goes inactive, staying in the layer. Switched on again, it crackles once more.
TEST(Lightning, SwitchesOffWithItsStopEventWhenThePlayerCannotHoldIt) {
    struct Case {
        const char* name;
        int change; // 0 element Fire, 1 health 0, 2 hurt
    };
    for (const Case& c : {Case{"player switches to Fire", 0}, Case{"player dies", 1}, Case{"player is hurt", 2}}) {
        SCOPED_TRACE(c.name);
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned beam = Beam(world);
        world.Player().SetElement(BehaviourUnit::Lightning);
        world.Start();
        BehaviourLightning& lightning = world.Get<BehaviourLightning>(beam);
        lightning.PlayCrackleSFX();
        world.Step(kDt);
        EXPECT_EQ(Posted("PLAY_LIGHTNING_CRACKLE", beam, world), 1u);
        EXPECT_TRUE(world.Get<Animator>(beam).IsCurrentAnim("Idle"));

        if (c.change == 0)
            world.Player().SetElement(BehaviourUnit::Fire);
        else if (c.change == 1)
            world.Health().PoolCurr() = 0.0f;
        else
            world.Player().SetIsHurtFlag(true);
        world.Step(kDt);
        EXPECT_TRUE(world.Dying(beam));
        world.StepUntil([&] { return !world.ecs.EntityIsActive(beam); }, 1.0f);

        EXPECT_FALSE(world.ecs.EntityIsActive(beam));
        EXPECT_FALSE(world.Gone(beam));
        EXPECT_EQ(Posted("STOP_LIGHTNING_CRACKLE", beam, world), 1u);
        EXPECT_TRUE(world.Get<TileLight>(beam).IsCurrentLight("Off"));

        // The next attack: the same entity, on again, with its crackle.
        world.ecs.SetEntityState(beam, true);
        lightning.PlayCrackleSFX();
        EXPECT_TRUE(world.Get<Animator>(beam).Play("Idle", false));
        EXPECT_EQ(Posted("PLAY_LIGHTNING_CRACKLE", beam, world), 2u);
    }
}

// A crackle name too short to have a stop form: the beam still switches off, posts no stop and says
// so once.
TEST(Lightning, ACrackleNameUnderFiveCharactersSkipsTheStop) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned beam = Beam(world, "ZAP");
    world.Start();
    world.Player().SetElement(BehaviourUnit::Fire);
    qwtest::LogCapture logCapture;
    world.StepUntil([&] { return !world.ecs.EntityIsActive(beam); }, 1.0f);
    const std::string out = logCapture.Take();
    EXPECT_FALSE(world.ecs.EntityIsActive(beam));
    EXPECT_TRUE(world.Get<TileLight>(beam).IsCurrentLight("Off"));
    size_t stops = 0;
    for (const auto& posted : QWSound::PostedEvents())
        stops += posted.name.rfind("STOP_", 0) == 0 && posted.name != "STOP_ALL" ? 1 : 0;
    EXPECT_EQ(stops, 0u);
    EXPECT_NE(out.find("too short to have a stop form"), std::string::npos) << out;
}

// The beam points to the side it is given: its x scale follows the direction's sign.
TEST(Lightning, FacesItsDirection) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned beam = Beam(world);
    world.Player().SetElement(BehaviourUnit::Lightning);
    world.Start();
    BehaviourLightning& lightning = world.Get<BehaviourLightning>(beam);
    for (int direction : {-1, -1, 1, 0, -1}) {
        lightning.SetDirection(direction);
        world.Step(kDt);
        EXPECT_EQ(world.Get<Transform>(beam).Scale().x, direction < 0 ? -32.0f : 32.0f) << direction;
    }
}
