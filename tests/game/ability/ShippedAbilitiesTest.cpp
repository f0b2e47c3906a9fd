/*
 * Runs the real engine managers on the shipped data and checks that what the ability behaviours
 * ask for by name exists. The managers are initialised, the level is loaded, and each archetype is
 * then built into the ECS of the "Main Game" scene. Sound names gathered from the built behaviours
 * are looked up in the loaded banks afterwards. One log capture spans all of this, from the first
 * Init to the last Shutdown, so a complaint at any stage fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "game/ability/BehaviourArrow.h"
#include "game/ability/BehaviourFireball.h"
#include "game/ability/BehaviourLightning.h"
#include "game/ability/BehaviourWisp.h"
#include "game/ability/BehaviourWispVolley.h"
#include "graphics/Animator.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/TileLight.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "ui/TextManager.h"
#include "support/LogCapture.h"

namespace {

// Gives null both when the ECS has no manager for T and when the manager has no component for this
// id, so callers can probe for a behaviour that may be absent.
template <class T>
T* Find(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

// The cycles are grouped by sheet; a name found in any one sheet is enough.
bool HasCycle(Animator& animator, const std::string& name) {
    for (const auto& [sheet, cycles] : animator.Animations())
        if (cycles.count(name) != 0)
            return true;
    return false;
}

} // namespace

// The game's own Data: Level One has its wisp, each attack archetype builds in the level with its
// behaviour, the cycles its behaviour plays, and sound events (with their stop forms) that the shipped
// banks hold; nothing complains on the way.
TEST(ShippedAbilities, ArchetypesBuildWithTheirCyclesAndSounds) {
    // Declared before the world so that it is destroyed after it: the sound slot holds a pointer
    // to this object.
    RecordingSoundOutput output;
    scenetest::SceneWorld world;
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    QWSound::ResetForTests();
    SoundOutput::slot.Install(&output);
    QWSound& sound = world.engine.Add<QWSound>();
    QWTileLightManager& lights = world.engine.Add<QWTileLightManager>();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();

    qwtest::LogCapture logCapture;
    sound.Init();
    lights.Init();
    scenes.Init();
    factory.Init();
    scenes.SwitchScene("Level One", false, -1.0f);
    scenes.LoadScene("");
    Scene* field = scenes.GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    ECS& ecs = *field->GetECS();

    const unsigned wisp = scenetest::Named(*field, "Wisp");
    EXPECT_NE(wisp, 0u);
    EXPECT_NE(Find<BehaviourWisp>(ecs, wisp), nullptr);
    // Its lines show in its text.
    EXPECT_NE(Find<TextManager>(ecs, wisp), nullptr);

    struct Shipped {
        const char* archetype;
        std::vector<std::string> cycles;
    };
    const Shipped kShipped[] = {
        {"Fireball", {"Idle", "Death"}},
        {"Lightning", {"Idle", "Death"}},
        {"Wisp", {"Idle", "Idle_Flare"}},
        {"WispVolley", {"Idle", "Death"}},
        {"Arrow", {"Powerless_Idle", "Fire_Idle", "Lightning_Idle", "Earth_Idle", "Death"}},
    };
    // Filled in the order of kShipped, which the exact comparison after the loop relies on.
    std::vector<std::string> events;
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.archetype);
        const unsigned id = QWEntityFactory::Build(&ecs, s.archetype).ID();
        ASSERT_NE(id, 0u);
        Animator* animator = Find<Animator>(ecs, id);
        ASSERT_NE(animator, nullptr);
        for (const std::string& cycle : s.cycles)
            EXPECT_TRUE(HasCycle(*animator, cycle)) << cycle;
        if (auto* fireball = Find<BehaviourFireball>(ecs, id))
            events.push_back(fireball->FlightSound());
        if (auto* beam = Find<BehaviourLightning>(ecs, id)) {
            events.push_back(beam->CrackleSound());
            TileLight* light = Find<TileLight>(ecs, id);
            ASSERT_NE(light, nullptr);
            // Lit first, so that the "Off" check below has to see a real change of light.
            light->UpdateLightData("Ignited");
            EXPECT_TRUE(light->IsCurrentLight("Ignited"));
            light->UpdateLightData("Off");
            EXPECT_TRUE(light->IsCurrentLight("Off"));
        }
        if (auto* volley = Find<BehaviourWispVolley>(ecs, id))
            events.push_back(volley->AttackSound());
        // Any one of the five behaviours satisfies this; it does not check that the behaviour
        // matches the archetype's name.
        const bool hasBehaviour = Find<BehaviourFireball>(ecs, id) || Find<BehaviourLightning>(ecs, id) ||
                                  Find<BehaviourWisp>(ecs, id) || Find<BehaviourWispVolley>(ecs, id) ||
                                  Find<BehaviourArrow>(ecs, id);
        EXPECT_TRUE(hasBehaviour);
    }
    // "Wisp" and "Arrow" add no event, so five archetypes give three names. Reordering kShipped
    // means reordering this list.
    EXPECT_EQ(events,
              (std::vector<std::string>{"PLAY_FIREBALL_FLYING", "PLAY_LIGHTNING_CRACKLE", "PLAY_VOLLEY_ATTACK"}));
    for (const std::string& event : events) {
        EXPECT_TRUE(QWSound::HasEvent(event)) << event;
        EXPECT_TRUE(QWSound::HasEvent(QWSound::ConvertPlayToStop(event))) << event;
    }

    scenes.Shutdown();
    scenes.Unload();
    sound.Shutdown();
    // Taken after the shutdowns so that their messages count too. The search is case-sensitive,
    // hence both spellings of "could not", and a harmless message containing "without" would also
    // fail here.
    const std::string out = logCapture.Take();
    for (const char* complaint : {"Could not", "could not", "is not a", "rejected", "without"})
        EXPECT_EQ(out.find(complaint), std::string::npos) << complaint << " in:\n" << out;
}
