// Level One from its start as a new player plays it, in a window of the whole game on the shipped
// content: D held all the way, and Space pressed as the hero reaches the stone at the first pit's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "GameWindow.h"
#include "core/Input.h"
#include "core/QWControllerInput.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCheckpointManager.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;
enum Key : int { kSpace = 32, kD = 68 };
// Space goes down this close to the stone, as a player takes off from it.
constexpr float kTakeOff = 32.0f;
// A hero standing still this long with D held is held in place.
constexpr int kLongestStill = 10;

// Keys that change as the window's events do: after the frame's input snapshot, so that a key put
// down between two frames reads as pressed in the second.
struct PolledKeys : qwtest::ScriptedInputBackend {
    std::set<int> next;
    void NextFrame() override { keys = next; }
};

// The hero leaves the ground within a few frames of the press, and from the first step to a second
// after the jump he never stands still while D is held.
TEST(LevelOneFirstPit, TheJumpAtTheFirstStoneTakesOffAndNothingHoldsTheHero) {
    PolledKeys input;
    input.width = kWidth;
    input.height = kHeight;
    InputBackend::slot.Install(&input);
    {
        qwtest::GameWindow game("Level One", kWidth, kHeight, 0);
        ASSERT_TRUE(game.ready);
        Scene* field = game.engine.Get<QWSceneManager>()->GetScene("Main Game");
        ASSERT_NE(field, nullptr);
        ECS& ecs = *field->GetECS();
        const unsigned hero = ecs.EManager().GetIDByName("Player");
        ASSERT_TRUE(hero != 0 && ecs.HasComponent<Transform>(hero));
        const vector2D start = ecs.GetComponent<Transform>(hero).Translation();
        // The first stone ahead of the start.
        float stone = std::numeric_limits<float>::max();
        for (const auto& [id, checkpoint] : game.engine.Get<QWCheckpointManager>()->Checkpoints()) {
            const float x = ecs.GetComponent<Transform>(checkpoint.entity).Translation().x;
            if (x > start.x)
                stone = std::min(stone, x);
        }
        ASSERT_LT(stone, start.x + 2000.0f) << "no stone ahead of the start at x " << start.x;

        input.next.insert(kD);
        float lastX = start.x, pressY = 0.0f, top = 0.0f, pressX = 0.0f;
        int pressed = -1, still = 0, longest = 0, longestAt = 0;
        bool moving = false;
        for (int frame = 0; frame < 60 * 10 && (pressed < 0 || frame < pressed + 60); ++frame) {
            game.Frame();
            const vector2D at = ecs.GetComponent<Transform>(hero).Translation();
            moving = moving || at.x > start.x + 32.0f;
            still = moving && std::abs(at.x - lastX) < 0.5f ? still + 1 : 0;
            if (still > longest) {
                longest = still;
                longestAt = static_cast<int>(at.x);
            }
            lastX = at.x;
            // A player held in place presses Space too.
            if (pressed < 0 && (at.x >= stone - kTakeOff || still >= 30)) {
                pressed = frame;
                pressX = at.x;
                pressY = top = at.y;
                input.next.insert(kSpace);
            } else if (pressed >= 0 && frame == pressed + 2) {
                input.next.erase(kSpace);
            }
            if (pressed >= 0 && frame <= pressed + 10)
                top = std::max(top, at.y);
        }
        ASSERT_GE(pressed, 0) << "the hero never reached the stone at x " << stone << "; he stood at x " << lastX;
        EXPECT_GE(pressX, stone - kTakeOff) << "the hero stopped short of the stone at x " << stone;
        EXPECT_GT(top - pressY, 16.0f) << "Space at x " << pressX << " did not lift the hero off the ground";
        EXPECT_LT(longest, kLongestStill)
            << "D held, the hero stood still for " << longest << " frames at x " << longestAt;
    }
    InputBackend::slot.Reset();
    QWControllerInput::ResetForTests();
    Input::ResetForTests();
}

} // namespace
