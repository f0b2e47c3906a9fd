#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "behaviour_tree/QWBranchFactory.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControlsManager.h"
#include "core/QWControllerInput.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/Transform.h"
#include "game/QWCutsceneManager.h"
#include "graphics/Animator.h"
#include "particles/QWParticleComponentFactory.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "ui/TextManager.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

constexpr int kRight = 68; // D

// A package as the game ships it, with the modules the player's tree and the cut-scenes need: the
// branch factory, the controls, the cut-scene module and the particle component factory. Each frame
// takes the input snapshot of the scripted keys, then runs the scene manager.
class ShippedCutscenes : public ::testing::Test {
protected:
    void SetUp() override {
        branches.Init();
        controls.Init();
        particles.Init();
        InputBackend::slot.Install(&keys);
        Input::ResetForTests();
        QWControllerInput::ResetForTests();
    }

    void Load(const std::string& package) {
        const std::string output = run.Load(package);
        field = run.Field();
        ASSERT_NE(field, nullptr) << output;
        ecs = field->GetECS();
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Input::Update();
            controls.Update();
            run.Frame();
        }
    }
    static int Seconds(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }
    float X() { return ecs->GetComponent<Transform>(player).Translation().x; }
    void PlayerAt(float x) {
        Transform& body = ecs->GetComponent<Transform>(player);
        body.Translation().x = x;
        ecs->GetComponent<Physics>(player).OldTranslation() = body.Translation();
    }

    // The keys outlive the level's harness, which uninstalls them.
    qwtest::ScriptedInputBackend keys;
    qwtest::ShippedLevel run;
    QWBranchFactory& branches = run.engine.Add<QWBranchFactory>();
    QWControlsManager& controls = run.engine.Add<QWControlsManager>();
    QWParticleComponentFactory& particles = run.engine.Add<QWParticleComponentFactory>();
    QWCutsceneManager& cutscenes = run.engine.Add<QWCutsceneManager>();
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

} // namespace

// Walking right with D held from the vases, the player passes the first checkpoint at the pit's edge
// with no cut-scene taking the controls: he never stops while D is held.
TEST_F(ShippedCutscenes, LevelOnesWalkPastTheFirstCheckpointStartsNoCutscene) {
    Load("Level One");
    Frames(60);
    PlayerAt(-560.0f);
    ASSERT_FALSE(run.checkpoints.Checkpoints().empty());
    const unsigned checkpoint = run.checkpoints.Checkpoints().begin()->second.entity;
    const float stone = ecs->GetComponent<Transform>(checkpoint).Translation().x;
    keys.keys.insert(kRight);
    int frames = 0;
    while (frames < 120 && X() < stone + 20.0f) {
        const float before = X();
        Frames(1);
        ++frames;
        ASSERT_FALSE(cutscenes.CutsceneActive()) << cutscenes.CurrentCutsceneName() << " at x " << X();
        if (frames > 20) {
            ASSERT_GT(X(), before) << "the player stopped at x " << X();
        }
    }
    EXPECT_GE(X(), stone + 20.0f) << "the player stood at x " << X() << ", the stone at x " << stone;
    EXPECT_FALSE(cutscenes.CutsceneHasPlayed());
}

// In the hall after the fight the player stands in the ending's trigger: "You're next credits" plays
// the wisp's and the player's lines and the player's dark transformation, builds the camera's end-room
// trigger, switches to the credits and ends; nothing the ending needs is missing.
TEST_F(ShippedCutscenes, TheEndingTransformsThePlayerAndOpensTheCredits) {
    Load("TakeOverCredits");
    Frames(2);
    ASSERT_TRUE(cutscenes.CutsceneActive("You're next credits"));
    qwtest::LogCapture logCapture;
    Scene* credits = run.scenes.GetScene("Credits-Harrowlight");
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(credits->mActive);

    bool transformed = false;
    std::set<std::string> said;
    int frames = 0;
    while (frames < Seconds(30.0f) && cutscenes.CutsceneActive()) {
        Frames(1);
        ++frames;
        const Animator& animator = ecs->GetComponent<Animator>(player);
        transformed = transformed || (animator.CurrentAnim() == "TakeOver" && animator.CurrentSheet() == "TakeOver");
        auto* texts = ecs->FindComponentManager<TextManager>();
        if (const TextManager* text = texts != nullptr ? texts->Find(player) : nullptr)
            said.insert(std::string(text->Text()));
    }
    const std::string printed = logCapture.Take();
    EXPECT_EQ(printed.find("has no"), std::string::npos) << printed.substr(0, 400);
    EXPECT_FALSE(cutscenes.CutsceneActive());
    EXPECT_TRUE(cutscenes.CutsceneHasPlayed());
    EXPECT_TRUE(transformed);
    EXPECT_TRUE(said.count("No.") && said.count("Let them come...")) << testing::PrintToString(said);
    // The sequence's lengths: 22 s.
    EXPECT_NEAR(frames, Seconds(22.0f), 3);
    EXPECT_NE(Named(*field, "CameraTriggerEndRoom"), 0u);
    // The credits roll in their own package.
    EXPECT_TRUE(run.scenes.SwitchPending());
    EXPECT_EQ(run.scenes.SwitchTarget(), "Credits");
    EXPECT_FALSE(credits->mActive);
}
