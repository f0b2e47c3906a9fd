/*
 * Covers cut-scenes in a running level, in the manager alone and in the settings of the machine
 * that starts them. In the level, the player touches a trigger, the trigger's machine activates
 * its named cut-scene in the manager, and from then on the control queries of Input answer from
 * the forced actions instead of the keys. The manager holds the state all of them share:
 * registered names, the current cut-scene, the played and paused flags and the forced actions. A
 * name has to be registered before it can be activated.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControlsManager.h"
#include "core/ScriptedInputBackend.h"
#include "game/barriers/FlowWorld.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "support/LogCapture.h"

namespace {

using M = QWControlsManager;
using Cut = QWCutsceneManager;
constexpr int kKeyD = 68; // bound to MoveRight

// A trigger area for "ViewHighGround" at (0, -160) and a rock the player's size; the keys are
// scripted and the control sets registered, so the control queries of Input run as in the game.
class CutsceneTimeline : public flowtest::FlowWorld {
protected:
    // The scripted backend, the entries and the control sets are all in place before Load builds
    // the level from them.
    void SetUp() override {
        InputBackend::slot.Install(&backend);
        Input::ResetForTests();
        entries = Entry("Trigger", "Trigger", 0.0f, -160.0f) + Entry("Rock", "Rock", 400.0f, -160.0f);
        world.engine.Add(controls);
        controls.Init();
        Load();
    }
    // The base class goes first, while the backend and the controls still exist: as members of the
    // derived class they are destroyed before the members of FlowWorld.
    void TearDown() override {
        FlowWorld::TearDown();
        InputBackend::slot.Reset();
        Input::ResetForTests();
    }

    qwtest::ScriptedInputBackend backend;
    M controls;
};

TEST_F(CutsceneTimeline, ATriggerStartsItsCutsceneOnceAndTheControlsAnswerFromTheForcedActions) {
    // The key stays held for the whole test, so later changes in the answer for MoveRight come
    // from the cut-scene state alone.
    backend.keys.insert(kKeyD);
    Frame();
    Frame();
    ASSERT_TRUE(Input::ControlBindDown(M::MoveRight));
    // The forcing is stored although it has no effect yet: it is not repeated below, and MoveLeft
    // still reads as down once the cut-scene runs.
    cutscenes.ForceAction(M::MoveLeft, Cut::Down);
    EXPECT_FALSE(Input::ControlBindDown(M::MoveLeft)) << "no cut-scene: forcing has no effect";

    At("Rock").x = 0.0f; // only the player starts it
    Frame();
    EXPECT_FALSE(cutscenes.CutsceneActive());
    EXPECT_TRUE(Get<Collider>("Trigger").IsActive());

    // The rock leaves the area again, so that the player alone touches it in the next step.
    At("Rock").x = 400.0f;
    PlayerTo(10.0f);
    EXPECT_TRUE(cutscenes.CutsceneActive("ViewHighGround"));
    EXPECT_FALSE(Get<Collider>("Trigger").IsActive());
    Frame();
    // The held key is hidden; the forced action answers only the query of its own type.
    EXPECT_FALSE(Input::ControlBindDown(M::MoveRight));
    EXPECT_TRUE(Input::ControlBindDown(M::MoveLeft));
    EXPECT_FALSE(Input::ControlBindPressed(M::MoveLeft));
    EXPECT_FALSE(Input::ControlBindReleased(M::MoveLeft));

    // The scene ends (a tree leaf does this): the real keys are back, and the spent trigger stays quiet.
    cutscenes.DeactivateCutscene();
    EXPECT_TRUE(cutscenes.CutsceneHasPlayed());
    EXPECT_TRUE(Input::ControlBindDown(M::MoveRight));
    EXPECT_FALSE(Input::ControlBindDown(M::MoveLeft));
    // Leaving and entering again makes a fresh contact, which a trigger that was still active
    // would answer with a second start.
    PlayerTo(-300.0f);
    PlayerTo(0.0f);
    EXPECT_FALSE(cutscenes.CutsceneActive());
    EXPECT_EQ(Posted("TO_BATTLE_BGM"), 0u);

    // Loading a package leaves no cut-scene and no forced action behind; the names stay registered.
    cutscenes.AddCutscene("Intro");
    // An active cut-scene and a set pause flag give the load something to clear; the played flag
    // and the forced MoveLeft remain from the steps above.
    cutscenes.ActivateCutscene("Intro");
    cutscenes.PausedDuringCutscene(true);
    scenes.SwitchScene("Level", false, -1.0f);
    scenes.LoadScene("");
    EXPECT_FALSE(cutscenes.CutsceneActive());
    EXPECT_FALSE(cutscenes.CutsceneHasPlayed());
    EXPECT_FALSE(cutscenes.PausedDuringCutscene());
    // No AddCutscene precedes this, so it works only if the name survived the load. A cut-scene
    // must also be active here, or the forced MoveLeft would be hidden anyway.
    cutscenes.ActivateCutscene("Intro");
    EXPECT_TRUE(cutscenes.CutsceneActive("Intro"));
    EXPECT_FALSE(Input::ControlBindDown(M::MoveLeft));
    EXPECT_FALSE(cutscenes.ActionIsForced(M::MoveLeft, Cut::Down));
}

TEST_F(CutsceneTimeline, TheFinalCutsceneTurnsTheMusicToBattleAndATutorialAreaLeavesItToTheTutorial) {
    auto& machine = Get<BehaviourCutsceneMachine>("Trigger");
    machine.SetCutsceneName("Runeflare");
    cutscenes.AddCutscene("Runeflare");
    PlayerTo(0.0f);
    EXPECT_TRUE(cutscenes.CutsceneActive("Runeflare"));
    EXPECT_EQ(Posted("TO_BATTLE_BGM"), 1u);

    // A tutorial area's machine never starts anything itself, even touched by the player.
    cutscenes.DeactivateCutscene();
    const Entity hint = QWEntityFactory::Build(ecs, "Hint", "HintArea");
    auto& hinted = ecs->GetComponent<BehaviourCutsceneMachine>(hint.ID());
    // This name is registered from the manager's construction on, so an unknown name cannot be the
    // reason that nothing starts.
    hinted.SetCutsceneName("ViewHighGround");
    hinted.OnCollide(&Get<Collider>("Player"));
    hinted.OnCollide(nullptr);
    EXPECT_FALSE(cutscenes.CutsceneActive());
}

TEST(CutsceneManager, NamesFlagsAndForcedActions) {
    Cut cutscenes;
    EXPECT_EQ(cutscenes.Cutscenes(), (std::vector<std::string>{"ViewHighGround", "TestIt"}));
    EXPECT_FALSE(cutscenes.CutsceneActive());
    EXPECT_TRUE(cutscenes.PausedDuringCutscene()) << "set at construction";
    cutscenes.ActivateCutscene("BossPity");
    EXPECT_EQ(cutscenes.CurrentCutsceneName(), "None") << "not registered yet";
    cutscenes.AddCutscene("BossPity");
    cutscenes.AddCutscene("BossPity");
    // Two names from the constructor plus one; adding the same name twice leaves a single entry.
    EXPECT_EQ(cutscenes.Cutscenes().size(), 3u);
    cutscenes.ActivateCutscene("BossPity");
    EXPECT_TRUE(cutscenes.CutsceneActive("BossPity"));
    EXPECT_FALSE(cutscenes.CutsceneActive("bosspity"));
    cutscenes.ActivateCutscene("TestIt"); // replaces the current one without ending it
    EXPECT_TRUE(cutscenes.CutsceneActive("TestIt"));
    // Being replaced does not count as played; only DeactivateCutscene sets that flag.
    EXPECT_FALSE(cutscenes.CutsceneHasPlayed());

    cutscenes.DeactivateCutscene();
    EXPECT_FALSE(cutscenes.CutsceneActive());
    EXPECT_TRUE(cutscenes.CutsceneHasPlayed());
    EXPECT_FALSE(cutscenes.PausedDuringCutscene());

    cutscenes.ForceAction(M::Jump, Cut::Pressed);
    cutscenes.PausedDuringCutscene(true);
    // Reset and Shutdown clear different things: the first drops the played and paused flags but
    // keeps forced actions, the second releases those, and the names outlast both.
    cutscenes.Reset(1);
    EXPECT_FALSE(cutscenes.CutsceneHasPlayed());
    EXPECT_FALSE(cutscenes.PausedDuringCutscene());
    EXPECT_TRUE(cutscenes.ActionIsForced(M::Jump, Cut::Pressed)) << "a reset keeps the forcing";
    cutscenes.Shutdown();
    EXPECT_FALSE(cutscenes.ActionIsForced(M::Jump, Cut::Pressed)) << "a shut-down releases it";
    EXPECT_EQ(cutscenes.Cutscenes().size(), 3u);
}

TEST(CutsceneMachine, ReadsAndWritesItsNameAndComparesByIt) {
    BehaviourCutsceneMachine a(1), b(2);
    rapidjson::Document doc;
    doc.Parse(R"({"CutsceneName": "ViewHighGround"})");
    a.Read(doc);
    EXPECT_EQ(a.CutsceneName(), "ViewHighGround");
    // The ids differ throughout, so the later equality rests on the name alone.
    EXPECT_FALSE(a == b);
    b.SetCutsceneName("ViewHighGround");
    EXPECT_TRUE(a == b);
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    a.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    EXPECT_STREQ(written["type"].GetString(), "BehaviourCutsceneMachine");
    EXPECT_STREQ(written["CutsceneName"].GetString(), "ViewHighGround");
    // A value of the wrong type is reported and the name read earlier is kept.
    doc.Parse(R"({"CutsceneName": 3})");
    qwtest::LogCapture logCapture;
    a.Read(doc);
    EXPECT_NE(logCapture.Take().find("\"CutsceneName\" is not a string"), std::string::npos);
    EXPECT_EQ(a.CutsceneName(), "ViewHighGround");
}

} // namespace
