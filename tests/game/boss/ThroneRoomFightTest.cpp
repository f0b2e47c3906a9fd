#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/Input.h"
#include "core/QWControlsManager.h"
#include "game/QWCutsceneManager.h"
#include "game/boss/BehaviourBoss.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animator.h"
#include "particles/QWParticleComponentFactory.h"
#include "ui/TextManager.h"
#include "support/ShippedLevel.h"
#include "world/Physics.h"
#include "../../core/ScriptedInputBackend.h"

using namespace scenetest;

namespace {

constexpr int kKeyD = 68; // moves the player right

// The boss's hall as the game ships it, with what the fight reaches besides the level's modules: the
// branch factory (the player and the boss run their own trees), the controls and a scripted keyboard,
// the cut-scene module, the particle component factory (the boss's change of element) and the sound
// module on a recording output.
class ThroneRoomFight : public ::testing::Test {
protected:
    void SetUp() override {
        InputBackend::Install(&keys);
        Input::ResetForTests();
        QWSound::ResetForTests();
        SoundOutput::Install(&output);
        branches.Init();
        particles.Init();
        controls.Init();
        IEngine& engine = QWEngine::Instance();
        engine.Add(&sound, QWSound::Name());
        engine.Add(&branches, QWBranchFactory::Name());
        engine.Add(&particles, QWParticleComponentFactory::Name());
        engine.Add(&controls, QWControlsManager::Name());
        engine.Add(&cutscenes, QWCutsceneManager::Name());
        sound.Init();
        const std::string loaded = run.Load("Throne Room");
        field = run.Field();
        ASSERT_NE(field, nullptr) << loaded;
        ecs = field->GetECS();
        player = Named(*field, "Player");
        boss = Named(*field, "Boss");
        ASSERT_NE(player, 0u);
        ASSERT_NE(boss, 0u);
    }
    void TearDown() override {
        run.scenes.Shutdown();
        sound.Shutdown();
        SoundOutput::Install(nullptr);
        QWSound::ResetForTests();
        InputBackend::Install(nullptr);
        Input::ResetForTests();
    }

    // One frame of the game: the keyboard, the controls, then the level.
    void Frame() {
        Input::Update();
        controls.Update();
        run.Frame();
    }
    // Frames until `done` or `limit`; the frames run.
    template <class Done>
    int FramesUntil(Done done, int limit) {
        int count = 0;
        for (; count < limit && !done(); ++count)
            Frame();
        return count;
    }
    std::string Cutscene() { return std::string(cutscenes.CurrentCutsceneName()); }
    template <class T>
    T& OnBoss() {
        return ecs->GetComponent<T>(boss);
    }

    qwtest::ScriptedInputBackend keys;
    RecordingSoundOutput output;
    QWSound sound;
    QWBranchFactory branches;
    QWParticleComponentFactory particles;
    QWControlsManager controls;
    QWCutsceneManager cutscenes;
    qwtest::ShippedLevel run;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
    unsigned boss = 0;
};

} // namespace

// The boss carries the game's own tree, and the banks hold every sound event its scenes post.
TEST_F(ThroneRoomFight, TheBossRunsItsOwnTreeAndItsScenesSoundsExist) {
    BehaviourTree& tree = OnBoss<BehaviourTree>();
    EXPECT_EQ(tree.GetFilename(), "Boss");
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, &OnBoss<BehaviourBoss>());
    for (const char* event : {"TO_BATTLE_BGM", "TO_EXPLORE_BGM", "STOP_ALL_BOSS", "PLAY_TRANSFORM_FIRE",
                              "PLAY_TRANSFORM_lIGHTNING", "PLAY_TRANSFORM_EARTH"})
        EXPECT_TRUE(QWSound::HasEvent(event)) << event;
    // The scenes' cut-scenes are registered as the tree starts.
    for (const char* name : {"BossIntroduction", "BossDefeated", "BossPity"})
        EXPECT_NE(std::find(cutscenes.Cutscenes().begin(), cutscenes.Cutscenes().end(), name),
                  cutscenes.Cutscenes().end())
            << name;
}

// The player walks right into the hall's trigger; the boss's introduction plays and starts the battle
// ("TO_BATTLE_BGM"); the boss fights; with its shield broken and its health then taken by the test, the
// boss drops, lands and lies downed, is defeated, and the game switches to "TakeOverCredits".
TEST_F(ThroneRoomFight, TheIntroductionTheBattleAndTheDefeat) {
    const float startX = ecs->GetComponent<Transform>(player).Translation().x;
    keys.keys.insert(kKeyD);
    const int walked = FramesUntil([&] { return Cutscene() == "BossIntroduction"; }, 600);
    keys.keys.erase(kKeyD);
    ASSERT_EQ(Cutscene(), "BossIntroduction") << "walked " << walked << " frames";
    EXPECT_GT(ecs->GetComponent<Transform>(player).Translation().x, startX + 100.0f);

    // The introduction: the boss speaks, then the cut-scene ends and the battle music starts.
    std::set<std::string> said;
    FramesUntil(
        [&] {
            said.insert(std::string(OnBoss<TextManager>().Text()));
            return Cutscene() == "None";
        },
        1200);
    EXPECT_TRUE(said.count("You've come a long way to reach my throne.")) << testing::PrintToString(said);
    EXPECT_TRUE(said.count("...just to fall?")) << testing::PrintToString(said);
    ASSERT_EQ(Cutscene(), "None");
    EXPECT_EQ(QWSound::CountPosted("TO_BATTLE_BGM"), 1u);

    // The battle: the boss draws and runs its actions.
    BehaviourBoss& fighter = OnBoss<BehaviourBoss>();
    std::set<int> actions;
    for (int i = 0; i < 6 * 60; ++i) {
        Frame();
        actions.insert(static_cast<int>(fighter.GetActiveAction()));
    }
    EXPECT_GE(actions.size(), 2u) << testing::PrintToString(actions);

    // The shield breaks: the boss drops to the floor and lies downed.
    OnBoss<ShieldPool>().PoolCurr() = 0.0f;
    std::set<std::string> cycles;
    FramesUntil(
        [&] {
            cycles.insert(OnBoss<Animator>().CurrentAnim());
            return OnBoss<Animator>().CurrentAnim() == "Downed";
        },
        600);
    EXPECT_TRUE(cycles.count("Drop")) << testing::PrintToString(cycles);
    EXPECT_TRUE(cycles.count("Land")) << testing::PrintToString(cycles);
    ASSERT_EQ(OnBoss<Animator>().CurrentAnim(), "Downed");

    // Its health gone while it lies there: the defeat plays, then the credits package follows.
    OnBoss<HealthPool>().PoolCurr() = 0.0f;
    FramesUntil([&] { return Cutscene() == "BossDefeated"; }, 60);
    ASSERT_EQ(Cutscene(), "BossDefeated");
    FramesUntil([&] { return OnBoss<TextManager>().Text() == "I yield."; }, 600);
    EXPECT_EQ(OnBoss<TextManager>().Text(), "I yield.");
    FramesUntil([&] { return run.scenes.SwitchPending() || run.scenes.GetCurrent() == "TakeOverCredits"; }, 900);
    EXPECT_EQ(run.scenes.SwitchTarget(), "TakeOverCredits");
    FramesUntil([&] { return !run.scenes.SwitchPending(); }, 900);
    EXPECT_EQ(run.scenes.GetCurrent(), "TakeOverCredits");
}
