// The way into the boss's hall as a player goes it, in a window of the whole game on the shipped
// content: the hall reached without the runes, and the hall's arrival hint on the screen until the
// boss's introduction takes the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "../core/ScriptedInputBackend.h"
#include "GameWindow.h"
#include "core/InputBackend.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/TextManager.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kKeyD = 68;
constexpr std::string_view kHint = "Without runes he cannot be beaten.";

// The keyboard is the test's; the window and the game are the launcher's.
class ArrivalGame {
public:
    ArrivalGame() { InputBackend::slot.Install(&keys); }
    ~ArrivalGame() { InputBackend::slot.Reset(); }

    ECS* Store(const char* layer) {
        Scene* scene = scenes().GetScene(layer);
        return scene != nullptr ? scene->GetECS() : nullptr;
    }
    QWSceneManager& scenes() { return *game.engine.Get<QWSceneManager>(); }
    std::string Cutscene() { return std::string(game.engine.Get<QWCutsceneManager>()->CurrentCutsceneName()); }

    // Pixels of a colour no glyph-free part of the hall there has (light and grey) where the wisp's
    // text block of the hint's three lines stands, as the window shows it.
    int LitTextPixels(ECS& hall, unsigned wisp) {
        const TextManager& text = hall.GetComponent<TextManager>(wisp);
        constexpr size_t lines = 3, longest = 46;
        const vector2D at = hall.GetComponent<Transform>(wisp).Translation();
        const float half = 0.25f * text.Scale().x * static_cast<float>(longest) + text.Scale().x;
        const float top = at.y + static_cast<float>(lines + 1) * text.Offset().y + text.Scale().y;
        const float bottom = top - 2.0f * text.Scale().y * static_cast<float>(lines);
        Camera* camera = game.engine.Get<QWCameraController>()->GetMainCamera();
        if (camera == nullptr)
            return 0;
        const glm::mat4 view = camera->GetViewTransform();
        const glm::vec4 a = view * glm::vec4(at.x - half, top, 0.0f, 1.0f);
        const glm::vec4 b = view * glm::vec4(at.x + half, bottom, 0.0f, 1.0f);
        const int x0 = std::max(0, static_cast<int>(kWidth / 2 + a.x));
        const int x1 = std::min(kWidth, static_cast<int>(kWidth / 2 + b.x));
        const int y0 = std::max(0, static_cast<int>(kHeight / 2 - a.y));
        const int y1 = std::min(kHeight, static_cast<int>(kHeight / 2 - b.y));
        const std::vector<unsigned char> pixels = game.Pixels();
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
                const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
                lit += low >= 70 && high - low <= 40;
            }
        return lit;
    }

    qwtest::ScriptedInputBackend keys;
    qwtest::GameWindow game{"Level Two", kWidth, kHeight, 10};
};

// A player who reaches the hall with no elements: the wisp's hint that the runes are missing is
// drawn from the hall's first clear frames, while the player looks around for many seconds, and as
// he walks on to the boss, until the boss's introduction holds him.
TEST(ThroneRoomArrival, WithoutTheFlareRuneTheHallsHintShowsUntilTheIntroduction) {
    ArrivalGame run;
    ASSERT_TRUE(run.game.ready);
    ECS* level = run.Store("Level Two Field");
    ASSERT_NE(level, nullptr);
    auto* checkpoints = run.game.engine.Get<QWCheckpointManager>();
    ASSERT_FALSE(checkpoints->AllElementsUnlocked());
    // The door takes no hero without the level's four runes: the hall is loaded as it is for play
    // straight into it.
    run.scenes().SwitchScene("Throne Room", false, -1.0f);
    for (int i = 0; i < 60 * 15 && (run.scenes().GetCurrent() != "Throne Room" || run.scenes().SwitchPending()); ++i)
        run.game.Frame();
    ASSERT_EQ(run.scenes().GetCurrent(), "Throne Room");
    ASSERT_FALSE(run.scenes().SwitchPending());
    ASSERT_FALSE(checkpoints->AllElementsUnlocked());
    ECS* hall = run.Store("Throne Room Field");
    ASSERT_NE(hall, nullptr);
    const unsigned wisp = hall->EManager().GetIDByName("Wisp");
    ASSERT_NE(wisp, 0u);

    // The fade from the load screen, then looking around for longer than one line is spoken.
    for (int i = 0; i < 150; ++i)
        run.game.Frame();
    for (int second = 0; second < 8; ++second) {
        for (int i = 0; i < 60; ++i)
            run.game.Frame();
        const std::string shown(hall->GetComponent<TextManager>(wisp).Shown());
        EXPECT_NE(shown.find(kHint), std::string::npos) << "after " << second + 1 << " s standing: \"" << shown << "\"";
        EXPECT_GT(run.LitTextPixels(*hall, wisp), 1000) << "after " << second + 1 << " s standing";
    }
    run.keys.keys.insert(kKeyD);
    int frames = 0;
    for (; frames < 600 && run.Cutscene() != "BossIntroduction"; ++frames)
        run.game.Frame();
    run.keys.keys.erase(kKeyD);
    ASSERT_EQ(run.Cutscene(), "BossIntroduction") << "walking right for " << frames << " frames";
    const std::string shown(hall->GetComponent<TextManager>(wisp).Shown());
    EXPECT_NE(shown.find(kHint), std::string::npos) << "as the introduction starts: \"" << shown << "\"";
    EXPECT_GT(run.LitTextPixels(*hall, wisp), 1000) << "as the introduction starts";
}

} // namespace
