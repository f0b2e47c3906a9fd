#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "behaviour_tree/QWBranchFactory.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControlsManager.h"
#include "core/QWControllerInput.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/Transform.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "support/ShippedLevel.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

constexpr int kRight = 68; // D
constexpr int kJump = 32;  // space
constexpr int kDash = 1;   // the right mouse button

// The first level as it ships, with the branch factory and the controls registered and the keys
// scripted: each frame takes the input snapshot, then runs the scene manager.
class LevelOneKeys : public ::testing::Test {
protected:
    void SetUp() override {
        branches.Init();
        controls.Init();
        QWEngine::Instance().Add(&branches, QWBranchFactory::Name());
        QWEngine::Instance().Add(&controls, QWControlsManager::Name());
        InputBackend::Install(&keys);
        Input::ResetForTests();
        QWControllerInput::ResetForTests();
        const std::string output = run.Load("Level One");
        field = run.Field();
        ASSERT_NE(field, nullptr) << output;
        ecs = field->GetECS();
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    void TearDown() override {
        InputBackend::Install(nullptr);
        Input::ResetForTests();
    }

    // Frames of the game: the input snapshot, then the window's events (`press` puts a key or
    // button down in the first frame's), then the modules.
    void Frames(int count, const std::function<void()>& press = {}) {
        for (int i = 0; i < count; ++i) {
            Input::Update();
            if (i == 0 && press)
                press();
            controls.Update();
            run.Frame();
        }
    }
    float X() { return ecs->GetComponent<Transform>(player).Translation().x; }
    float Y() { return ecs->GetComponent<Transform>(player).Translation().y; }

    QWBranchFactory branches;
    QWControlsManager controls;
    qwtest::ScriptedInputBackend keys;
    qwtest::ShippedLevel run;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

} // namespace

// The shipped player stands on the floor; space jumps it (and it lands where it stood), the right
// mouse button dashes it in the air, D runs it right and letting go stops it.
TEST_F(LevelOneKeys, TheKeysJumpDashAndRunThePlayer) {
    Frames(90);
    const float standX = X();
    const float standY = Y();
    Frames(10);
    EXPECT_FLOAT_EQ(X(), standX);
    EXPECT_FLOAT_EQ(Y(), standY);

    Frames(12, [this] { keys.keys.insert(kJump); });
    EXPECT_GT(Y(), standY + 100.0f);
    keys.keys.erase(kJump);
    Frames(120);
    EXPECT_FLOAT_EQ(Y(), standY);
    EXPECT_FLOAT_EQ(X(), standX);
    EXPECT_EQ(ecs->GetComponent<Physics>(player).GetVerticalDispalcement(), Physics::Grounded);

    Frames(8, [this] { keys.keys.insert(kJump); });
    keys.keys.erase(kJump);
    Frames(4, [this] { keys.buttons.insert(kDash); });
    keys.buttons.erase(kDash);
    EXPECT_EQ(ecs->GetComponent<Animator>(player).CurrentAnim(), "Dash");
    EXPECT_LT(X(), standX - 80.0f) << "the player faces left at the start: 1400 a second for 4 frames";
    Frames(120);
    EXPECT_EQ(ecs->GetComponent<Physics>(player).GetVerticalDispalcement(), Physics::Grounded);
    const float landedX = X();

    keys.keys.insert(kRight);
    Frames(30);
    EXPECT_GT(X(), landedX + 100.0f);
    EXPECT_EQ(ecs->GetComponent<BehaviourPlayer>(player).mFacing, 1);
    EXPECT_EQ(ecs->GetComponent<Animator>(player).CurrentAnim(), "Run");
    keys.keys.erase(kRight);
    Frames(30);
    const float stopX = X();
    Frames(10);
    EXPECT_FLOAT_EQ(X(), stopX);
}
