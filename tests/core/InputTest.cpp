/*
 * Feeds the input code scripted keys, buttons, cursor positions and window sizes, and checks the
 * press and release edges, the held times and the conversion of the cursor to view and world
 * coordinates. A test changes the backend inside the callback given to Frame, and the queries
 * afterwards report on that frame. Held state depends on the engine clock as well as on the keys.
 * For the cursor, the window size comes from the backend outside an engine frame and from the
 * installed window port inside one, which the last test relies on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedInputBackend.h"
#include "TestHome.h"
#include "core/Input.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "editor/ImGuiLayer.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"

namespace {

// GLFW key codes; for letters these equal the ASCII codes of the capitals.
constexpr int kA = 65;
constexpr int kZ = 90;
constexpr int kLeftControl = 341;

class InputTest : public ::testing::Test, public qwtest::InputFixtureBase {
protected:
    // A key is down for as long as it is in backend.keys, so it stays down over later frames until
    // a test takes it out.
    void SetKey(int key, bool down) {
        if (down)
            backend.keys.insert(key);
        else
            backend.keys.erase(key);
    }
    void SetButton(int button, bool down) {
        if (down)
            backend.buttons.insert(button);
        else
            backend.buttons.erase(button);
    }
};

// Each row is one frame: the key's state after the poll, then what the queries report in that frame.
struct KeyFrame {
    // The input of the row; the three fields after it are the expected answers.
    bool down;
    bool pressed;
    bool held;
    bool released;
};

// A key does not count as held in the frame that presses it: frame 1 reports pressed, frames 2 and
// 3 held, frame 4 released. The tap in frames 6 and 7 goes from pressed straight to released and
// is never held.
TEST_F(InputTest, KeyPressHoldAndReleaseFrameByFrame) {
    const std::vector<KeyFrame> frames = {
        {false, false, false, false}, {true, true, false, false},  {true, false, true, false},
        {true, false, true, false},   {false, false, false, true}, {false, false, false, false},
        {true, true, false, false},   {false, false, false, true},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        const KeyFrame& f = frames[i];
        Frame([&] { SetKey(kA, f.down); });
        SCOPED_TRACE("frame " + std::to_string(i));
        // With -1 as the second code the query is about a single key.
        EXPECT_EQ(Input::KeyPressed(kA, -1), f.pressed);
        EXPECT_EQ(Input::KeyDown(kA), f.held);
        EXPECT_EQ(Input::KeyReleased(kA, -1), f.released);
    }
}

// Unlike KeyDown, MousePressed is already true in the frame of the click, so row 0 expects both
// the trigger and the level.
TEST_F(InputTest, MouseTriggerIsAnEdgeAndPressedALevel) {
    const std::vector<KeyFrame> frames = {{true, true, true, false},
                                          {true, false, true, false},
                                          {false, false, false, true},
                                          {false, false, false, false}};
    for (size_t i = 0; i < frames.size(); ++i) {
        const KeyFrame& f = frames[i];
        Frame([&] { SetButton(0, f.down); });
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(Input::MouseTriggered(0), f.pressed);
        EXPECT_EQ(Input::MousePressed(0), f.held);
        EXPECT_EQ(Input::MouseReleased(0), f.released);
    }
}

// A combination is reported once, on the frame it becomes complete, whatever order the keys come in
// and whichever order the caller names them in.
TEST_F(InputTest, CombinationReportedOnceInEitherOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, bool>> frames; // control, Z after each poll
        std::vector<bool> reported;
    };
    // "control first" is complete from frame 1 on and reported there only. Letting go of one key
    // arms the combination again: with Z up in frame 1 and down in frame 2, it is reported in
    // frames 0 and 2.
    const std::vector<Case> cases = {
        {"control first", {{true, false}, {true, true}, {true, true}, {true, true}}, {false, true, false, false}},
        {"Z first", {{false, true}, {true, true}, {true, true}}, {false, true, false}},
        {"same frame", {{true, true}, {true, true}}, {true, false}},
        {"Z released and pressed again",
         {{true, true}, {true, false}, {true, true}, {true, true}},
         {true, false, true, false}},
        {"control alone", {{true, false}, {true, false}}, {false, false}},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? " (Z, control)" : " (control, Z)"));
            // Each run begins with a frame in which no key is down, so keys left over from the run
            // before cannot hide the first press.
            Input::ResetForTests();
            backend.keys.clear();
            Frame();
            for (size_t i = 0; i < c.frames.size(); ++i) {
                Frame([&] {
                    SetKey(kLeftControl, c.frames[i].first);
                    SetKey(kZ, c.frames[i].second);
                });
                const bool got = reversed ? Input::KeyPressed(kZ, kLeftControl) : Input::KeyPressed(kLeftControl, kZ);
                EXPECT_EQ(got, c.reported[i]) << "frame " << i;
            }
        }
    }
}

// A press is found by comparing key states, so it is reported even with the clock stopped. Being
// held needs time to build up, and a frozen clock adds none.
TEST_F(InputTest, NothingCountsAsHeldWhileTheClockIsFrozen) {
    Time::Freeze();
    Frame([&] {
        SetKey(kA, true);
        SetButton(1, true);
    });
    EXPECT_TRUE(Input::KeyPressed(kA));
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_FALSE(Input::KeyDown(kA)) << "frame " << i;
        EXPECT_EQ(Input::mouseDownTimes[1], 0.0f);
    }
    Time::Unfreeze();
    // The key and button are still down from before, so with the clock running their held time can
    // now reach the threshold.
    Frame();
    Frame();
    EXPECT_TRUE(Input::KeyDown(kA));
    EXPECT_GE(Input::mouseDownTimes[1], Input::HoldThreshold);
}

TEST_F(InputTest, HeldTimeStopsAtTheThreshold) {
    Frame([&] { SetKey(kA, true); });
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_GE(Input::keyDownTimes[kA], Input::HoldThreshold);
    // The time may pass the threshold by the step that crosses it, which the 0.02 allows for, but
    // must not grow further over the remaining frames.
    EXPECT_LT(Input::keyDownTimes[kA], Input::HoldThreshold + 0.02f);
}

// Codes the tables do not hold are ignored: never sampled, never indexed, every query false.
TEST_F(InputTest, CodesOutsideTheTablesAreIgnored) {
    // Puts down far more codes than the tables hold, on both sides of their range, so that a false
    // answer below can only come from the range check.
    for (int key = 0; key < 400; ++key)
        backend.keys.insert(key);
    backend.keys.insert(-1);
    for (int button = -1; button < 20; ++button)
        backend.buttons.insert(button);
    // Several frames, since a key is not held in the frame of its press.
    Frame();
    Frame();
    Frame();

    for (int key : {-1, 0, 10, 31, 348, 400, 100000}) {
        SCOPED_TRACE("key " + std::to_string(key));
        EXPECT_FALSE(Input::KeyDown(key));
        EXPECT_FALSE(Input::KeyPressed(key));
        EXPECT_FALSE(Input::KeyReleased(key));
        // A pair is refused if either code is outside, even when the other one is valid.
        EXPECT_FALSE(Input::KeyPressed(kA, key));
        EXPECT_FALSE(Input::KeyPressed(key, kA));
    }
    for (int button : {-1, 7, 8, 19, 20, 1000}) {
        SCOPED_TRACE("button " + std::to_string(button));
        EXPECT_FALSE(Input::MousePressed(button));
        EXPECT_FALSE(Input::MouseTriggered(button));
        EXPECT_FALSE(Input::MouseReleased(button));
    }
    // The backend counts requests for codes it should not be asked about; refusing them only in
    // the queries would not be enough.
    EXPECT_EQ(backend.badKeyReads, 0);
    EXPECT_EQ(backend.badButtonReads, 0);
    for (int key = 0; key < 32; ++key)
        EXPECT_FALSE(Input::keyStates[key]) << key;
    // The first and last key codes accepted: 31 and 348 were refused above.
    EXPECT_TRUE(Input::KeyDown(32));
    EXPECT_TRUE(Input::KeyDown(347));
}

// The system module with an editor layer registered under a temporary HOME.
class MouseTranslationTest : public InputTest {
protected:
    // The layer is destroyed before the engine harness, so the system module has to let go of it
    // first. This body runs before any member is destroyed.
    ~MouseTranslationTest() override { sys.GetGuiLayer() = nullptr; }

    // Declared ahead of the harness, so the temporary HOME is in place before the engine starts
    // and lasts until after it is gone.
    qwtest::TestHome home;
    qwtest::EngineHarness engine{qwtest::Modules<QWSys>()};
    QWSys& sys = engine.Get<QWSys>();
    ImGuiLayer layer;
};

// The result is the cursor's x minus the centre's, and the centre's y minus the cursor's, because
// the cursor's y grows downwards. For (650, 450) in an 800 x 600 window that is 650 - 400 = 250
// and 300 - 450 = -150. In the editor the centre is the layer's, so (300, 100) against (200, 250)
// gives (100, 150). A maximised view uses the window's centre again.
TEST_F(MouseTranslationTest, RelativeToTheViewCentreWithYUp) {
    enum View { Window, Editor, EditorMaximised };
    struct Case {
        double x, y;
        View view;
        glm::vec2 expected;
    };
    const std::vector<Case> cases = {
        {400, 300, Window, {0, 0}},     {400, 200, Window, {0, 100}}, {650, 450, Window, {250, -150}},
        {300, 100, Editor, {100, 150}}, {200, 250, Editor, {0, 0}},   {400, 200, EditorMaximised, {0, 100}},
    };
    backend.width = 800;
    backend.height = 600;
    layer.mViewCenter.x = 200.0f;
    layer.mViewCenter.y = 250.0f;
    for (const Case& c : cases) {
        backend.cursorX = c.x;
        backend.cursorY = c.y;
        sys.GetGuiLayer() = c.view == Window ? nullptr : &layer;
        layer.mMaximizeOnPlay = c.view == EditorMaximised;
        const glm::vec2 v = Input::MouseTranslation();
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.x << "," << c.y << " view " << c.view;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.x << "," << c.y << " view " << c.view;
    }
    // MouseX and MouseY give the raw cursor, here that of the last case, with y still growing
    // downwards.
    EXPECT_FLOAT_EQ(Input::MouseX(), 400.0f);
    EXPECT_FLOAT_EQ(Input::MouseY(), 200.0f);
}

TEST_F(InputTest, MouseTranslationInWorldScalesAndAddsTheCameraOffset) {
    backend.width = 960;
    backend.height = 540;
    backend.cursorX = 480 + 10;
    backend.cursorY = 270 - 20;

    // The cursor is 10 right of the centre and 20 above it. A 960 x 540 window is scaled by 2 in
    // both directions, which gives (20, 40).
    glm::vec2 v = Input::MouseTranslationInWorld();
    EXPECT_FLOAT_EQ(v.x, 20.0f);
    EXPECT_FLOAT_EQ(v.y, 40.0f);

    // The hook below is a plain function pointer and cannot capture locals, so its state is
    // static. The values are assigned again because static initialisers run only once, even if the
    // test is repeated in one process.
    static int refreshed = 0;
    static bool hasCamera = true;
    refreshed = 0;
    hasCamera = true;
    Input::mainCameraTranslation.Install(+[](float& x, float& y) {
        x = 100.0f;
        y = -50.0f;
        refreshed += hasCamera;
        return hasCamera;
    });
    // The camera's position is added after scaling: 20 + 100 = 120 and 40 - 50 = -10.
    v = Input::MouseTranslationInWorld();
    EXPECT_FLOAT_EQ(v.x, 120.0f);
    EXPECT_FLOAT_EQ(v.y, -10.0f);
    EXPECT_EQ(refreshed, 1);

    // When the hook returns false its x and y are ignored, although it has still written them.
    hasCamera = false;
    v = Input::MouseTranslationInWorld();
    EXPECT_FLOAT_EQ(v.x, 20.0f);
    EXPECT_FLOAT_EQ(v.y, 40.0f);
}

// A scale divided by a zero size would be infinite. The offset from the centre (0, 0) is returned
// unscaled instead, with y flipped.
TEST_F(InputTest, MouseTranslationInWorldOfAWindowWithoutSizeStaysFinite) {
    backend.width = 0;
    backend.height = 0;
    backend.cursorX = 10;
    backend.cursorY = 20;
    const glm::vec2 v = Input::MouseTranslationInWorld();
    EXPECT_FLOAT_EQ(v.x, 10.0f);
    EXPECT_FLOAT_EQ(v.y, -20.0f);
}

} // namespace

namespace {

// A window on a display that scales: twice as many drawable pixels as window units.
struct ScaledWindow : WindowPort {
    bool HasWindow() const override { return true; }
    void GetSize(int& w, int& h) const override {
        // Only reads in window units are counted, and the test expects one per frame.
        ++windowReads;
        w = width;
        h = height;
    }
    void GetFramebufferSize(int& w, int& h) const override {
        w = width * 2;
        h = height * 2;
    }
    void SetTitle(const char*) override {}
    void PollEvents() override {}
    int width = 960, height = 540;
    mutable int windowReads = 0;
};

// Converts the cursor three times in its update; the window is resized after the first.
struct MouseProbe : Module {
    explicit MouseProbe(ScaledWindow& w) : window(w) {}
    static std::string_view Name() { return "Probe"; }
    void Init() override {}
    void Update() override {
        seen.push_back(Input::MouseTranslationInWorld());
        // Takes effect in the port at once, so the next conversion would differ if it asked the
        // window again.
        window.width = resizeTo;
        seen.push_back(Input::MouseTranslationInWorld());
        seen.push_back(Input::MouseTranslation());
    }
    void Shutdown() override {}
    ScaledWindow& window;
    int resizeTo = 960;
    std::vector<glm::vec2> seen;
};

} // namespace

TEST_F(InputTest, InAFrameTheMouseIsConvertedWithTheFramesWindowSizeInWindowUnits) {
    // Window and probe are declared before the harness and so outlive it.
    ScaledWindow window;
    MouseProbe probe(window);
    qwtest::EngineHarness engine;
    WindowPort::slot.Install(&window);
    engine.Add(probe);
    // The backend would give another size: inside a frame the frame's size counts.
    backend.width = 100;
    backend.height = 100;
    backend.cursorX = 480 + 10;
    backend.cursorY = 270 - 20;
    auto frame = [] {
        qwtest::LogCapture logCapture;
        QWEngine::Instance().Update(0.0f);
        logCapture.Take();
    };

    // The frame starts at width 960 and the probe shrinks the window to 480 halfway through.
    probe.resizeTo = 480;
    frame();
    ASSERT_EQ(probe.seen.size(), 3u);
    // Window units (960 x 540), not the 1920 x 1080 drawable pixels, and the same size all frame long.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(probe.seen[i].x, 20.0f) << i;
        EXPECT_FLOAT_EQ(probe.seen[i].y, 40.0f) << i;
    }
    // MouseTranslation does not scale: it gives the plain offset from the centre of the 960 x 540
    // window.
    EXPECT_FLOAT_EQ(probe.seen[2].x, 10.0f);
    EXPECT_FLOAT_EQ(probe.seen[2].y, 20.0f);
    EXPECT_EQ(window.windowReads, 1);

    // The next frame sees the new size.
    probe.seen.clear();
    frame();
    ASSERT_EQ(probe.seen.size(), 3u);
    // At width 480 the centre is at 240 and the scale is 1920 / 480 = 4, so x becomes 1000.
    EXPECT_FLOAT_EQ(probe.seen[0].x, (490.0f - 240.0f) * 4.0f);
    EXPECT_EQ(window.windowReads, 2);
}
