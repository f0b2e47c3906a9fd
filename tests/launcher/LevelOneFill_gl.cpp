// How much a steady Level One frame at 1920 x 1080 paints, counted by the driver (the pixels each
// draw writes), and that painting less leaves the picture as it was.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GameWindow.h"
#include "graphics/QWGfx.h"
#include "graphics/QWRenderer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class LevelOneAt1080 : public qwtest::GameWindow {
public:
    LevelOneAt1080() : GameWindow("Level One", kWidth, kHeight) {}

    // The pixels written by the draws of the next `frames` frames, in windows' worth per frame.
    double WindowsPaintedPerFrame(int frames) {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        for (int i = 0; i < frames; ++i)
            Frame();
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint64 samples = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &query);
        return static_cast<double>(samples) / frames / (static_cast<double>(kWidth) * kHeight);
    }
};

} // namespace

// The three backdrops of the level lie over one another; where a nearer one paints opaque rows across
// the window, the ones behind it are not drawn there. (Drawn under the nearer ones, the far backdrop
// takes the frame to 3.17 windows' worth; without, it paints about 2.84. The backdrops' fully
// transparent texels count: they are blended, which leaves the pixel as it is, not discarded.)
TEST(LevelOneFill, ASteadyFramePaintsItsWindowFewerThan3Times) {
    double painted = 0.0;
    {
        LevelOneAt1080 game;
        ASSERT_TRUE(game.ready) << "no Level One frame at 1920 x 1080";
        painted = game.WindowsPaintedPerFrame(10);
    }
    // (Checked once the game's window is gone: it holds the test's output.)
    EXPECT_GT(painted, 1.0) << "the frame paints less than its window";
    EXPECT_LT(painted, 3.0) << "windows' worth of pixels painted per frame";
}

// The frame painting only what shows (sprites cut to their coloured part, backdrops not drawn where
// nearer ones hide them) looks as the frame drawing every sprite whole: the draws of one frame drawn
// both ways.
TEST(LevelOneFill, PaintingOnlyWhatShowsKeepsThePicture) {
    std::vector<unsigned char> whole, planned;
    {
        LevelOneAt1080 game;
        ASSERT_TRUE(game.ready) << "no Level One frame at 1920 x 1080";
        QWRenderer& renderer = *game.engine.Get<QWRenderer>();
        QWGfx& gfx = *game.engine.Get<QWGfx>();
        game.Frame();
        renderer.SetFillOnlyWhatShows(false);
        gfx.EndRender();
        whole = game.Pixels();
        renderer.SetFillOnlyWhatShows(true);
        gfx.EndRender();
        planned = game.Pixels();
    }
    ASSERT_EQ(whole.size(), planned.size());
    int worst = 0;
    long long off = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        int pixelWorst = 0;
        for (size_t c = 0; c < 3; ++c)
            pixelWorst = std::max(pixelWorst, std::abs(int(whole[i + c]) - int(planned[i + c])));
        worst = std::max(worst, pixelWorst);
        off += pixelWorst > 0 ? 1 : 0;
    }
    EXPECT_EQ(off, 0) << "pixels differ; the worst by " << worst;
}
