// The hall after the boss, in a window of the whole game on the shipped content: the ending plays,
// the credits roll up the window, and the title screen comes back after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Sprite.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {

// The window of the Release program, whose height the credits' lines leave by.
constexpr int kWidth = 1920, kHeight = 1080;

// The share of a credits line's text, as the window shows it, that is drawn in near white; the line
// stands in window pixels, y up from the window's centre. -1 while the line is not wholly in view.
double LitShare(const std::vector<unsigned char>& pixels, Transform& at, Sprite& text) {
    const float w = at.Scale().x, h = at.Scale().y;
    const float half = static_cast<float>(text.Text().size()) * w * 0.25f;
    const int x0 = static_cast<int>(kWidth / 2 + at.Translation().x - half);
    const int x1 = static_cast<int>(kWidth / 2 + at.Translation().x + half);
    const int y0 = static_cast<int>(kHeight / 2 - at.Translation().y - h / 2);
    const int y1 = static_cast<int>(kHeight / 2 - at.Translation().y + h / 2);
    if (x0 < 0 || y0 < 0 || x1 > kWidth || y1 > kHeight)
        return -1.0;
    int lit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            lit += p[0] >= 200 && p[1] >= 200 && p[2] >= 150;
            ++all;
        }
    return all != 0 ? static_cast<double>(lit) / all : 0.0;
}

// Started in the hall as the boss's defeat leaves the player there: the ending runs to the credits,
// every line of them is drawn in the window as it rises through it, and the title screen follows.
TEST(Ending, TheHallAfterTheBossRollsTheCreditsAndGoesBackToTheTitle) {
    qwtest::GameWindow game("TakeOverCredits", kWidth, kHeight, 0);
    ASSERT_TRUE(game.ready);
    auto* scenes = game.engine.Get<QWSceneManager>();
    for (int i = 0; i < 60 * 40 && (scenes->SwitchPending() || scenes->GetCurrent() == "TakeOverCredits"); ++i)
        game.Frame();
    ASSERT_EQ(scenes->GetCurrent(), "Credits") << "the ending did not lead to the credits";
    Scene* roll = scenes->GetScene("Credits Roll");
    ASSERT_NE(roll, nullptr);
    ECS& lines = *roll->GetECS();
    std::vector<unsigned> ids;
    lines.EManager().ListedIds(ids);
    ASSERT_GE(ids.size(), 9u);
    std::vector<std::string> texts;
    for (unsigned id : ids)
        texts.push_back(lines.EManager().GetNameByID(id) + " \"" + lines.GetComponent<Sprite>(id).Text() + "\"");
    // The most of its text each line showed at a check, once a second.
    std::vector<double> shown(ids.size(), -1.0);
    for (int i = 0; i < 60 * 40 && scenes->GetCurrent() == "Credits" && !scenes->SwitchPending(); ++i) {
        game.Frame();
        if (i % 30 != 0)
            continue;
        const std::vector<unsigned char> pixels = game.Pixels();
        for (size_t k = 0; k < ids.size(); ++k)
            if (lines.EManager().EntityExists(ids[k]) && !lines.EntityIsDestroyed(ids[k]))
                shown[k] = std::max(shown[k], LitShare(pixels, lines.GetComponent<Transform>(ids[k]),
                                                       lines.GetComponent<Sprite>(ids[k])));
    }
    for (size_t k = 0; k < ids.size(); ++k)
        EXPECT_GT(shown[k], 0.05) << texts[k] << " was not drawn where it stood";
    for (int i = 0; i < 60 * 10 && scenes->SwitchPending(); ++i)
        game.Frame();
    EXPECT_EQ(scenes->GetCurrent(), "Main Menu");
}

} // namespace
