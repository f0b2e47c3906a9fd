// The boss's introduction holds the hero's controls for many seconds: in a window of the whole game on
// the shipped content, the hero's bars are drawn dimmed for as long as it holds them, and bright again
// when the player has them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/ScriptedInputBackend.h"
#include "GameWindow.h"
#include "core/InputBackend.h"
#include "game/QWCutsceneManager.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kKeyD = 68;

class HallGame {
public:
    HallGame() { InputBackend::slot.Install(&keys); }
    ~HallGame() { InputBackend::slot.Reset(); }

    bool Held() { return game.engine.Get<QWCutsceneManager>()->CutsceneActive(); }

    // The mean brightness (0..255) of the top-left corner where the window shows the hero's health
    // frame and bar.
    double BarsBrightness() const {
        constexpr int x0 = 60, x1 = 530, y0 = 50, y1 = 110;
        const std::vector<unsigned char> pixels = game.Pixels();
        double sum = 0.0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return sum / static_cast<double>((x1 - x0) * (y1 - y0));
    }

    qwtest::ScriptedInputBackend keys;
    qwtest::GameWindow game{"Throne Room", kWidth, kHeight, 150};
};

TEST(HeldControls, TheHerosBarsAreDimmedWhileTheBossIntroductionHoldsHim) {
    HallGame run;
    ASSERT_TRUE(run.game.ready);
    ASSERT_FALSE(run.Held());
    const double free = run.BarsBrightness();
    ASSERT_GT(free, 0.0);

    // Walking on to the boss until his introduction takes the controls.
    run.keys.keys.insert(kKeyD);
    int frames = 0;
    for (; frames < 900 && !run.Held(); ++frames)
        run.game.Frame();
    ASSERT_TRUE(run.Held()) << "walking right for " << frames << " frames";
    // A second into the hold and every two seconds of it, the bars are dark.
    int held = 0;
    for (; held < 60 * 30 && run.Held(); ++held) {
        run.game.Frame();
        if (held % 120 == 60 && run.Held()) {
            EXPECT_LT(run.BarsBrightness(), 0.6 * free) << "held for " << held << " frames";
        }
    }
    run.keys.keys.erase(kKeyD);
    ASSERT_FALSE(run.Held()) << "still held after " << held << " frames";
    EXPECT_GT(held, 60 * 5);
    run.game.Frame();
    EXPECT_GT(run.BarsBrightness(), 0.9 * free) << "the controls are back";
}

} // namespace
