#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/Input.h"
#include "core/Random.h"
#include "core/QWControlsManager.h"
#include "game/QWCutsceneManager.h"
#include "game/ability/BehaviourWisp.h"
#include "game/boss/BehaviourBoss.h"
#include "game/boss/BossFightButtons.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animator.h"
#include "particles/QWParticleComponentFactory.h"
#include "ui/Button.h"
#include "ui/TextManager.h"
#include "support/ShippedLevel.h"
#include "world/ColliderPlatforming.h"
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
        Random::Seed(1);
        InputBackend::slot.Install(&keys);
        Input::ResetForTests();
        QWSound::ResetForTests();
        SoundOutput::slot.Install(&output);
        branches.Init();
        particles.Init();
        controls.Init();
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
    // The player walks right (the key D held) into the hall's trigger, and the boss's introduction
    // plays to its end; what the boss said is kept in `said`. False when either did not happen.
    bool WalkInAndListen() {
        keys.keys.insert(kKeyD);
        FramesUntil([&] { return Cutscene() == "BossIntroduction"; }, 600);
        keys.keys.erase(kKeyD);
        if (Cutscene() != "BossIntroduction")
            return false;
        FramesUntil(
            [&] {
                said.insert(std::string(OnBoss<TextManager>().Text()));
                return Cutscene() == "None";
            },
            1200);
        return Cutscene() == "None";
    }
    template <class T>
    T& OnBoss() {
        return ecs->GetComponent<T>(boss);
    }

    qwtest::ScriptedInputBackend keys;
    RecordingSoundOutput output;
    qwtest::ShippedLevel run;
    QWSound& sound = run.engine.Add<QWSound>();
    QWBranchFactory& branches = run.engine.Add<QWBranchFactory>();
    QWParticleComponentFactory& particles = run.engine.Add<QWParticleComponentFactory>();
    QWControlsManager& controls = run.engine.Add<QWControlsManager>();
    QWCutsceneManager& cutscenes = run.engine.Add<QWCutsceneManager>();
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
    unsigned boss = 0;
    std::set<std::string> said;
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
    ASSERT_TRUE(WalkInAndListen());
    EXPECT_GT(ecs->GetComponent<Transform>(player).Translation().x, startX + 100.0f);
    EXPECT_TRUE(said.count("You've come a long way to reach my throne.")) << testing::PrintToString(said);
    EXPECT_TRUE(said.count("...just to fall?")) << testing::PrintToString(said);
    EXPECT_EQ(QWSound::CountPosted("TO_BATTLE_BGM"), 1u);

    // The battle: the boss draws and runs its actions.
    BehaviourBoss& fighter = OnBoss<BehaviourBoss>();
    std::set<int> actions;
    bool inTheHall = true;
    for (int i = 0; i < 6 * 60; ++i) {
        Frame();
        actions.insert(static_cast<int>(fighter.GetActiveAction()));
        // Between the walls (1408 to either side) and above the floor (its top at -256).
        const vector2D at = OnBoss<Transform>().Translation();
        inTheHall = inTheHall && std::abs(at.x) < 1408.0f && at.y > -256.0f && at.y < 512.0f;
    }
    EXPECT_GE(actions.size(), 2u) << testing::PrintToString(actions);
    EXPECT_TRUE(inTheHall);

    // The shield breaks: the boss comes down to the floor (it may stand there already), lands and lies
    // downed.
    OnBoss<ShieldPool>().PoolCurr() = 0.0f;
    std::set<std::string> cycles;
    FramesUntil(
        [&] {
            cycles.insert(OnBoss<Animator>().CurrentAnim());
            return OnBoss<Animator>().CurrentAnim() == "Downed";
        },
        600);
    EXPECT_TRUE(cycles.count("Land")) << testing::PrintToString(cycles);
    ASSERT_EQ(OnBoss<Animator>().CurrentAnim(), "Downed");

    // It lies downed for a while, gets up and refills its shield.
    ShieldPool& shield = OnBoss<ShieldPool>();
    const int recovered = FramesUntil([&] { return shield.PoolCurr() >= shield.PoolMax(); }, 20 * 60);
    EXPECT_GT(recovered, 5 * 60);
    EXPECT_LT(recovered, 20 * 60);
    EXPECT_FALSE(OnBoss<Physics>().HasGravity());

    // Broken again, and its health gone while it lies there: the defeat plays, then the credits
    // package follows.
    shield.PoolCurr() = 0.0f;
    FramesUntil([&] { return OnBoss<Animator>().CurrentAnim() == "Downed"; }, 600);
    ASSERT_EQ(OnBoss<Animator>().CurrentAnim(), "Downed");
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

// The player falls in the battle, and the hall starts the boss's pity ("BossPity") as the player's
// death does in this package: the boss speaks its line; at the end of its lines the game pauses, the
// continue menu shows and the boss's sounds stop.
TEST_F(ThroneRoomFight, TheBossPityEndsInTheContinueMenu) {
    ASSERT_TRUE(WalkInAndListen());
    for (int i = 0; i < 60; ++i)
        Frame();
    cutscenes.ActivateCutscene("BossPity");
    ASSERT_EQ(Cutscene(), "BossPity");
    Scene* menu = run.scenes.GetScene("Continue Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->mActive);
    said.clear();
    FramesUntil(
        [&] {
            said.insert(std::string(OnBoss<TextManager>().Text()));
            return menu->mActive;
        },
        900);
    EXPECT_TRUE(said.count("You should never have come here, boy.")) << testing::PrintToString(said);
    EXPECT_TRUE(menu->mActive);
    EXPECT_TRUE(cutscenes.PausedDuringCutscene());
    EXPECT_EQ(std::string(OnBoss<TextManager>().Text()), " ");
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL_BOSS"), 1u);
    EXPECT_EQ(run.scenes.GetCurrent(), "Throne Room");
}

// The hero falls in the battle: the boss's pity and the DEFEATED menu follow within about three seconds
// of the death.
TEST_F(ThroneRoomFight, TheDefeatMenuComesWithinThreeSecondsOfTheHerosDeath) {
    ASSERT_TRUE(WalkInAndListen());
    for (int i = 0; i < 60; ++i)
        Frame();
    Scene* menu = run.scenes.GetScene("Continue Menu");
    ASSERT_NE(menu, nullptr);
    ecs->GetComponent<HealthPool>(player).PoolCurr() = 0.0f;
    const int frames = FramesUntil([&] { return menu->mActive; }, 30 * 60);
    EXPECT_TRUE(menu->mActive);
    EXPECT_LE(frames, 3 * 60 + 10);
    EXPECT_EQ(run.scenes.GetCurrent(), "Throne Room");
}

// The hall tells the player what the fight needs: as the player arrives, the wisp says that without the
// runes the boss cannot be beaten and how they reach the hall; as the battle starts, which element
// hurts which of the boss's forms.
TEST_F(ThroneRoomFight, TheWispSaysWhatTheFightNeedsAndWhichElementHurtsWhichForm) {
    const unsigned wispId = Named(*field, "Wisp");
    ASSERT_NE(wispId, 0u);
    ASSERT_TRUE(WalkInAndListen());
    keys.keys.insert(kKeyD);
    for (int i = 0; i < 90; ++i)
        Frame();
    keys.keys.erase(kKeyD);
    std::string spoken;
    for (const std::string& line : ecs->GetComponent<BehaviourWisp>(wispId).SpokenLines())
        spoken += line + "\n";
    for (const char* words : {"Without runes he cannot be beaten", "the Flare rune too", "Fire burns the brown Earth",
                              "Earth breaks the red Fire form"})
        EXPECT_NE(spoken.find(words), std::string::npos) << words << " in:\n" << spoken;
}

// TRY AGAIN reloads the hall: walking in again, the boss does not hold the hero still for its
// introduction a second time; the battle starts at once.
TEST_F(ThroneRoomFight, AfterTryAgainTheIntroductionDoesNotHoldTheHeroAgain) {
    ASSERT_TRUE(WalkInAndListen());
    const size_t battles = QWSound::CountPosted("TO_BATTLE_BGM");
    Button button(0);
    buttonfn::RestartBossFight(nullptr, button);
    FramesUntil([&] { return !run.scenes.SwitchPending(); }, 900);
    ASSERT_EQ(run.scenes.GetCurrent(), "Throne Room");
    field = run.Field();
    ASSERT_NE(field, nullptr);
    ecs = field->GetECS();
    player = Named(*field, "Player");
    boss = Named(*field, "Boss");
    ASSERT_NE(boss, 0u);

    keys.keys.insert(kKeyD);
    FramesUntil([&] { return Cutscene() == "BossIntroduction"; }, 600);
    ASSERT_EQ(Cutscene(), "BossIntroduction");
    const int held = FramesUntil([&] { return Cutscene() == "None"; }, 1200);
    keys.keys.erase(kKeyD);
    EXPECT_LE(held, 30);
    EXPECT_EQ(QWSound::CountPosted("TO_BATTLE_BGM"), battles + 1);
}

namespace {

// The first node of that name in the tree under `branch`, or null.
Branch* FindNode(Branch* branch, std::string_view name) {
    if (branch == nullptr || branch->GetName() == name)
        return branch;
    if (Branch* found = FindNode(branch->GetChild(), name))
        return found;
    if (std::vector<Branch*>* children = branch->GetChildren())
        for (Branch* child : *children)
            if (Branch* found = FindNode(child, name))
                return found;
    return nullptr;
}

// The fight with the random source seeded by the parameter once the battle starts.
class ThroneRoomBattle : public ThroneRoomFight, public ::testing::WithParamInterface<unsigned> {};

} // namespace

// A minute of battle: the boss hovers, its tree turns its move direction, and whatever it does its
// body stays in the hall (between the walls, 1408 to either side, above the floor's top at -256 and
// under the ceiling at 512). The player is kept alive so that the battle goes on.
TEST_P(ThroneRoomBattle, AMinuteOfBattleKeepsTheBossInTheHall) {
    Branch* turn = FindNode(OnBoss<BehaviourTree>().GetRoot(), "BossAction_SetMoveDirection");
    ASSERT_NE(turn, nullptr) << "the hover turns the boss";
    ASSERT_TRUE(WalkInAndListen());
    Random::Seed(GetParam());
    HealthPool& health = ecs->GetComponent<HealthPool>(player);
    ColliderPlatforming& body = OnBoss<ColliderPlatforming>();
    std::set<int> actions;
    int turns = 0;
    int outside = 0;
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    for (int i = 0; i < 60 * 60; ++i) {
        health.PoolCurr() = health.PoolMax();
        Frame();
        actions.insert(static_cast<int>(OnBoss<BehaviourBoss>().GetActiveAction()));
        turns += turn->mStatus == BranchStatus::Success ? 1 : 0;
        const vector2D at = body.Translation();
        const vector2D half = body.Scale() * 0.5f;
        left = std::min(left, at.x - half.x);
        right = std::max(right, at.x + half.x);
        bottom = std::min(bottom, at.y - half.y);
        top = std::max(top, at.y + half.y);
        const bool inside =
            at.x - half.x > -1409.0f && at.x + half.x < 1409.0f && at.y - half.y > -257.0f && at.y + half.y < 513.0f;
        outside += inside ? 0 : 1;
    }
    EXPECT_TRUE(actions.count(static_cast<int>(BehaviourBoss::BossState::Hover))) << testing::PrintToString(actions);
    EXPECT_GT(turns, 0);
    EXPECT_EQ(outside, 0) << "x " << left << " to " << right << ", y " << bottom << " to " << top;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ThroneRoomBattle, ::testing::Values(1u, 2u, 3u, 4u, 5u));
