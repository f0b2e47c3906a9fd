/*
 * Checks what the EventList hub does when game flow events fire. Init subscribes the hub's
 * handlers to static events, Invoke runs them, and their effects are read back as the scene
 * manager's pending switch target, the posted sounds and the time state. Events, sound, time and
 * the editor flag are static and outlive a test, so each test has to put back what it changes. The
 * angle to direction conversion is checked here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/Time.h"
#include "scene/QWSceneManager.h"
#include "support/EngineHarness.h"

using namespace scenetest;

namespace {

// Pairs the accessor of an event with the name the hub subscribes under. The names are lookup keys
// and have to match the hub's own strings exactly.
struct HubEvent {
    Action<int>& (*event)();
    const char* name;
};
const HubEvent kHub[] = {
    {&EventList::StopMainGameEvent, "Stop, Get Some help"},
    {&EventList::PlayerWinEvent, "WinGame"},
    {&EventList::StartMainGameEvent, "StartMainGame"},
    {&EventList::RoomStartEvent, "RoomStart"},
    {&EventList::RoomFinishEvent, "RoomFinish"},
    {&EventList::LevelFinishEvent, "LevelFinish"},
};

// The hub subscribed over a package list of three packages, the third one current.
struct GameFlow : ::testing::Test {
    // The package list must be on disk before the manager's Init. SwitchScene only leaves a
    // pending target, and LoadScene then makes Boss current.
    void SetUp() override {
        QWSound::ResetForTests();
        Time::ResetForTests();
        world.dir.Write("Data/Scenes/paths.json",
                        R"({"list": [{"path": "Menu"}, {"path": "Level"}, {"path": "Boss"}]})");
        scenes.Init();
        scenes.SwitchScene("Boss", false, -1.0f);
        scenes.LoadScene("");
        QWSound::ResetForTests(); // the switch stopped the sound of the package it left
        EventList::Init();
    }
    // The hub goes first, so no handler stays subscribed once the modules are gone. The editor
    // flag is cleared here so that it is reset even when a test fails halfway.
    void TearDown() override {
        EventList::Shutdown();
        QWEngine::editor = false;
        scenes.Shutdown();
    }

    SceneWorld world;
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
};

} // namespace

TEST(GameFlowHub, InitSubscribesOnceEachAndShutdownRemovesOnlyTheHub) {
    // Foreign listeners go on first, so that Shutdown can be shown to leave them alone.
    for (const HubEvent& hub : kHub)
        hub.event().Subscribe([](int) {}, hub.name == std::string("WinGame") ? "Other" : "Listener");
    EventList::Init();
    for (const HubEvent& hub : kHub) {
        EXPECT_TRUE(hub.event().HasCallback(hub.name)) << hub.name;
        hub.event().Unsubscribe(hub.name);
        EXPECT_FALSE(hub.event().HasCallback(hub.name)) << hub.name << " subscribed twice";
    }
    // The loop above took the hub's callbacks off, so they are put back to give Shutdown something
    // to remove.
    EventList::Init();
    EventList::Shutdown();
    for (const HubEvent& hub : kHub) {
        EXPECT_FALSE(hub.event().HasCallback(hub.name)) << hub.name;
        EXPECT_TRUE(hub.event().HasActions()) << hub.name;
        // Each event has only one of the two names, so the other call must do nothing.
        hub.event().Unsubscribe("Other");
        hub.event().Unsubscribe("Listener");
    }
}

TEST(GameFlowHub, HandlersWithoutModulesDoNothing) {
    qwtest::EngineHarness engine;
    QWSound::ResetForTests();
    EventList::Init();
    // With the flag set, the stop event takes the editor path instead of closing a window, which
    // this test does not have.
    QWEngine::editor = true;
    for (const HubEvent& hub : kHub)
        hub.event().Invoke(1);
    QWEngine::editor = false;
    EventList::Shutdown();
    // Sound still goes out: the sound layer needs no module.
    EXPECT_EQ(QWSound::CountPosted("PLAY_STINGER_VICTORY", 1), 1u);
}

TEST_F(GameFlow, RoomEventsChangeNothing) {
    EventList::RoomStartEvent().Invoke(1);
    EventList::RoomFinishEvent().Invoke(1);
    EXPECT_TRUE(scenes.SwitchTarget().empty());
    EXPECT_TRUE(QWSound::PostedEvents().empty());
}

TEST_F(GameFlow, StopInsideTheEditorFreezesAndGoesBackToTheFirstPackage) {
    QWEngine::editor = true;
    // Starts away from 1 so that the reset to normal speed shows.
    Time::TimeScale() = 0.5f;
    EventList::StopMainGameEvent().Invoke(7);
    EXPECT_TRUE(Time::IsFrozen());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(scenes.SwitchTarget(), "Menu");
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL", 1), 1u);
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL", 0), 1u);
}

TEST_F(GameFlow, WinPlaysTheStingerAndGoesToTheGloryScreen) {
    EventList::PlayerWinEvent().Invoke(0);
    EXPECT_EQ(QWSound::CountPosted("PLAY_STINGER_VICTORY", 1), 1u);
    // This name is not in the package list, so the target is not limited to listed packages.
    EXPECT_EQ(scenes.SwitchTarget(), "Glory Screen");
}

TEST_F(GameFlow, LevelFinishStopsTheSoundAndWrapsToTheFirstPackage) {
    EventList::LevelFinishEvent().Invoke(1);
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL", 1), 1u);
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL", 0), 1u);
    // Boss is the last of three, so the step after index 2 goes back to index 0.
    EXPECT_EQ(scenes.SwitchTarget(), "Menu");
}

TEST_F(GameFlow, StartWithoutAMainMenuLayerStillGoesOn) {
    scenes.SwitchScene("Level", false, -1.0f);
    scenes.LoadScene("");
    // Clears the sounds posted by the switch, so the empty list below speaks for the start event
    // alone.
    QWSound::ResetForTests();
    EventList::StartMainGameEvent().Invoke(1);
    EXPECT_TRUE(QWSound::PostedEvents().empty());
    EXPECT_EQ(scenes.SwitchTarget(), "Boss");
}

TEST(GameFlowHub, AngleToDirection16) {
    struct Case {
        float degrees;
        int direction;
    };
    // The results match (180 - degrees) / 22.5 rounded to nearest: 170 gives 0.44 and so 0, 168
    // gives 0.53 and so 1. The range is not wrapped, so -180 gives 16 rather than 0.
    for (const Case& c : {Case{180.0f, 0}, Case{90.0f, 4}, Case{0.0f, 8}, Case{1.0f, 8}, Case{-90.0f, 12},
                          Case{-180.0f, 16}, Case{170.0f, 0}, Case{168.0f, 1}})
        EXPECT_EQ(AngleToDirection16(c.degrees), c.direction) << c.degrees;
}
