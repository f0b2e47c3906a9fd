#include <algorithm>

#include <gtest/gtest.h>

#include "FullHdWindow.h"

#include "core/Time.h"
#include "game/screens/BehaviourSplashScreen.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "support/LogCapture.h"

using namespace scenetest;

namespace {

double gClock = 0.0;

// The game's own packages, started as the game starts: the scene manager loads the first package of
// the list; frames of 1/60 s run the camera module and the scene manager.
class ShippedScreens : public ::testing::Test {
protected:
    void SetUp() override {
        WindowPort::slot.Install(&window);
        Texture::SetTaskRunner([](std::function<void()>) {});
        gClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource([] { return gClock; });
        qwtest::LogCapture logCapture;
        cameras.Init();
        scenes.Init();
        factory.Init();
        output = logCapture.Take();
    }
    void TearDown() override {
        scenes.Shutdown();
        scenes.Unload();
        cameras.Shutdown();
        sources.Shutdown();
    }
    void Frame(double seconds = 1.0 / 60.0) {
        gClock += seconds;
        Time::UpdateDeltaTime();
        cameras.Update();
        scenes.Update();
    }

    screentest::FullHdWindow window;
    SceneWorld world;
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    QWSpriteSourceManager& sources = world.engine.Add<QWSpriteSourceManager>();
    QWCameraController& cameras = world.engine.Add<QWCameraController>();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();
    std::string output;
};

TEST_F(ShippedScreens, TheGameOpensOnTheSplashCardWhichFadesInAndOutAndMovesOnToTheMainMenu) {
    ASSERT_EQ(scenes.GetCurrent(), "Splash");
    Scene* layer = scenes.GetScene("Splash Screen");
    ASSERT_NE(layer, nullptr);
    const unsigned card = Named(*layer, "SplashCard");
    ASSERT_NE(card, 0u);
    Sprite& sprite = layer->GetECS()->GetComponent<Sprite>(card);
    float brightest = 0.0f, tinted = 0.0f;
    int frames = 0;
    qwtest::LogCapture logCapture;
    for (; frames < 900 && scenes.GetCurrent() == "Splash"; ++frames) {
        Frame();
        if (scenes.GetCurrent() == "Splash") {
            brightest = std::max(brightest, sprite.Alpha());
            tinted = std::max(tinted, sprite.GetTint().a);
        }
    }
    for (int i = 0; i < 600 && scenes.SwitchPending(); ++i)
        Frame();
    logCapture.Take();
    EXPECT_GT(brightest, 0.95f);
    // Faded by its alpha, never washed out by the tint.
    EXPECT_EQ(tinted, 0.0f);
    EXPECT_FALSE(scenes.SwitchPending());
    EXPECT_EQ(scenes.GetCurrent(), "Main Menu");
    // Fade-in, screen time and fade-out: between four and a half and five seconds.
    EXPECT_GT(frames, 4.4 * 60);
    EXPECT_LT(frames, 5.2 * 60);
}

// The splash card keeps to the clock at any frame rate: it asks for the menu four and a half to five
// seconds after the start, at 60 frames a second as at 4.
TEST_F(ShippedScreens, TheSplashCardAsksForTheMenuOnTimeAtAnyFrameRate) {
    for (const double frame : {1.0 / 60.0, 0.1, 0.25}) {
        SCOPED_TRACE(frame);
        if (scenes.GetCurrent() != "Splash") {
            qwtest::LogCapture logCapture;
            scenes.LoadScene("Splash");
            logCapture.Take();
        }
        ASSERT_EQ(scenes.GetCurrent(), "Splash");
        const double start = gClock;
        qwtest::LogCapture logCapture;
        for (int frames = 0; frames < 2000 && !scenes.SwitchPending(); ++frames)
            Frame(frame);
        const double asked = gClock - start;
        for (int i = 0; i < 2000 && scenes.SwitchPending(); ++i)
            Frame(frame);
        logCapture.Take();
        EXPECT_EQ(scenes.GetCurrent(), "Main Menu");
        EXPECT_GT(asked, 4.4);
        EXPECT_LT(asked, 5.3 + frame);
    }
}

TEST_F(ShippedScreens, TheCreditsRollUpAndMoveOnToTheMainMenuOnceTheLastLineIsGone) {
    qwtest::LogCapture logCapture;
    scenes.LoadScene("Credits");
    logCapture.Take();
    cameras.InitCameras();
    ASSERT_NE(cameras.GetCamera("other"), nullptr);
    Scene* roll = scenes.GetScene("Credits Roll");
    ASSERT_NE(roll, nullptr);
    ECS& ecs = *roll->GetECS();
    const size_t lines = ecs.EManager().ID().size();
    ASSERT_GT(lines, 5u);
    int frames = 0;
    logCapture.Take();
    for (; frames < 60 * 60 && scenes.GetCurrent() == "Credits"; ++frames)
        Frame();
    for (int i = 0; i < 600 && scenes.SwitchPending(); ++i)
        Frame();
    logCapture.Take();
    EXPECT_EQ(scenes.GetCurrent(), "Main Menu");
    // Every line had to rise past the top first: more than ten seconds.
    EXPECT_GT(frames, 10 * 60);
}

} // namespace
