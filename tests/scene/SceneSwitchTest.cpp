#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventList.h"
#include "scene/SceneSwitch.h"

using SceneSwitch::Step;

namespace {

// The switch machine with the loads it asks for, frame by frame, as the scene manager drives it.
struct Machine {
    explicit Machine(std::string package, int counter = SceneSwitch::kLoadScreenFrames)
        : current(std::move(package)), counter(counter) {}

    void Switch(std::string to, float withDelay = SceneSwitch::kNoDelay) {
        target = std::move(to);
        pending = true;
        delay = withDelay;
    }
    void Restart() {
        Switch(current);
        restarting = true;
    }
    // One frame: the switch step (unless a delay runs), then the delay countdown.
    void Frame(float eDT, float dt) {
        if (delay < 0.0f) {
            SceneSwitch::Request request{pending, restarting, current == SceneSwitch::kLoadScreen};
            const Step step = SceneSwitch::Advance(request, counter, alpha, eDT);
            if (step == Step::LoadLoadScreen) {
                current = SceneSwitch::kLoadScreen;
                loads.push_back(current);
            } else if (step == Step::Complete) {
                current = target;
                loads.push_back(current);
                pending = restarting = false;
            }
        }
        SceneSwitch::CountDown(delay, dt);
        ++frames;
    }
    void Frame(float eDT) { Frame(eDT, eDT); }
    // Frames until `current` changes (at most `limit`).
    int FramesUntilLoad(float eDT, int limit = 1000) {
        const size_t before = loads.size();
        int count = 0;
        while (loads.size() == before && count < limit) {
            Frame(eDT);
            ++count;
        }
        return count;
    }

    std::string current;
    std::string target;
    bool pending = false;
    bool restarting = false;
    int counter;
    float alpha = 1.0f;
    float delay = SceneSwitch::kNoDelay;
    std::vector<std::string> loads;
    int frames = 0;
};

} // namespace

TEST(SceneSwitchMachine, OrdinarySwitchFadesOutShowsTheLoadScreenSixFramesThenLoads) {
    struct Case {
        float eDT;
        int framesToLoadScreen; // frames of fade-out, plus the frame that finds alpha at 0 or below
    };
    for (const Case& c : {Case{0.5f, 2}, Case{0.25f, 3}, Case{0.1f, 5}, Case{1.0f / 60.0f, 21}}) {
        SCOPED_TRACE(c.eDT);
        Machine m("Level");
        m.Switch("Credits");
        EXPECT_EQ(m.FramesUntilLoad(c.eDT), c.framesToLoadScreen);
        EXPECT_EQ(m.current, "Load Screen");
        EXPECT_EQ(m.alpha, 1.0f);
        EXPECT_EQ(m.counter, 0);
        // The load screen is updated and drawn for six frames; the target loads at the end of the sixth.
        EXPECT_EQ(m.FramesUntilLoad(c.eDT), 6);
        EXPECT_EQ(m.current, "Credits");
        EXPECT_EQ(m.alpha, 0.0f);
        EXPECT_EQ(m.counter, SceneSwitch::kLoadScreenFrames);
        EXPECT_FALSE(m.pending);
        EXPECT_EQ(m.loads, (std::vector<std::string>{"Load Screen", "Credits"}));
    }
}

TEST(SceneSwitchMachine, FadeRates) {
    struct Case {
        bool pending;
        float alpha;
        float eDT;
        float expected;
    };
    const Case cases[] = {
        {true, 1.0f, 0.1f, 0.7f},                                // fade-out: 3 per second
        {true, 0.5f, 0.3f, -0.4f},                               // overshoots below 0
        {false, 0.0f, 0.1f, 0.05f},                              // fade-in: 0.5 per second
        {false, 0.5f, 0.19f, 0.595f}, {false, 0.5f, 0.2f, 0.6f}, // a frame of 0.2 s or more fades in as one of 0.2 s
        {false, 0.5f, 0.7f, 0.6f},    {false, 0.0f, 3.0f, 0.1f}, // so one long hitch does not jump the fade
        {false, 1.3f, 0.1f, 1.0f},                               // capped to exactly 1
        {false, 0.99f, 0.1f, 1.04f},                             // capped only in the frame after
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pending << " " << c.alpha << " " << c.eDT);
        int counter = SceneSwitch::kLoadScreenFrames;
        float alpha = c.alpha;
        SceneSwitch::Request request;
        request.pending = c.pending;
        EXPECT_EQ(SceneSwitch::Advance(request, counter, alpha, c.eDT), Step::None);
        EXPECT_NEAR(alpha, c.expected, 1e-5f);
    }
}

TEST(SceneSwitchMachine, FirstRestartFadesAndCountsLaterRestartReloadsAtOnce) {
    Machine first("Level", SceneSwitch::kInitialCounter);
    first.Restart();
    // Fades out without a load screen, then counts five frames before the reload.
    EXPECT_EQ(first.FramesUntilLoad(0.1f), 5 + 6);
    EXPECT_EQ(first.loads, (std::vector<std::string>{"Level"}));
    EXPECT_EQ(first.alpha, 1.0f);
    EXPECT_FALSE(first.restarting);

    Machine later("Level");
    later.Restart();
    EXPECT_EQ(later.FramesUntilLoad(0.1f), 1);
    EXPECT_EQ(later.loads, (std::vector<std::string>{"Level"}));
    EXPECT_EQ(later.alpha, 1.0f);
}

TEST(SceneSwitchMachine, RestartDuringFadeInCompletesOnceTheFadeIsBack) {
    struct Case {
        float alpha;
        float eDT;
        int frames;
    };
    const Case cases[] = {
        {0.0f, 0.1f, 20},                   // just after a switch: the fade-in goes on at 0.5 per second
        {0.5f, 0.1f, 10}, {0.98f, 0.1f, 1}, // the step that reaches 1 completes
        {1.04f, 0.1f, 1},                   // an overshoot is capped
        {1.04f, 0.5f, 1},                   // also in a long frame
        {0.5f, 0.3f, 5},                    // long frames fade in as frames of 0.2 s: the restart still comes
        {0.0f, 1.0f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << " " << c.eDT);
        Machine m("Level");
        m.alpha = c.alpha;
        m.Restart();
        EXPECT_EQ(m.FramesUntilLoad(c.eDT), c.frames);
        EXPECT_EQ(m.loads, (std::vector<std::string>{"Level"}));
        EXPECT_EQ(m.alpha, 1.0f);
        EXPECT_FALSE(m.pending);
    }
}

TEST(SceneSwitchMachine, SwitchOnTheLoadScreenLoadsInTheSameFrame) {
    Machine m("Load Screen");
    m.Switch("Level");
    EXPECT_EQ(m.FramesUntilLoad(0.1f), 1);
    EXPECT_EQ(m.loads, (std::vector<std::string>{"Level"}));
    EXPECT_EQ(m.alpha, 0.0f);
}

TEST(SceneSwitchMachine, DelayRunsOnScaledTimeAndNeverRunsOutWhileFrozen) {
    // A delay of 0 postpones the switch by one frame.
    Machine zero("Level");
    zero.Switch("Credits", 0.0f);
    zero.Frame(0.1f);
    EXPECT_EQ(zero.alpha, 1.0f);
    zero.Frame(0.1f);
    EXPECT_NEAR(zero.alpha, 0.7f, 1e-5f);

    // 0.5 s at 0.2 s a frame: the countdown takes it below 0 in the third frame, the fade starts in the fourth.
    Machine half("Level");
    half.Switch("Credits", 0.5f);
    for (int i = 0; i < 3; ++i)
        half.Frame(0.1f, 0.2f);
    EXPECT_EQ(half.alpha, 1.0f);
    EXPECT_EQ(half.delay, SceneSwitch::kNoDelay);
    half.Frame(0.1f, 0.2f);
    EXPECT_NEAR(half.alpha, 0.7f, 1e-5f);

    // Frozen: the scaled frame time is 0.
    Machine frozen("Level");
    frozen.Switch("Credits", 0.5f);
    for (int i = 0; i < 500; ++i)
        frozen.Frame(0.1f, 0.0f);
    EXPECT_EQ(frozen.alpha, 1.0f);
    EXPECT_EQ(frozen.delay, 0.5f);
    EXPECT_TRUE(frozen.loads.empty());
}

namespace {
struct Raised {
    Raised() {
        EventList::RestartMainGameEvent().Subscribe([this](int) { ++restarts; }, "CountRestart");
        EventList::StopMainGameEvent().Subscribe([this](int) { ++stops; }, "CountStop");
    }
    ~Raised() {
        EventList::RestartMainGameEvent().Unsubscribe("CountRestart");
        EventList::StopMainGameEvent().Unsubscribe("CountStop");
    }
    int restarts = 0;
    int stops = 0;
};
} // namespace

TEST(SceneSwitchRequests, RestartAndStopAreRaisedOnceAndStopWins) {
    struct Case {
        bool restart, stop;
        int restarts, stops;
    };
    for (const Case& c :
         {Case{false, false, 0, 0}, Case{true, false, 1, 0}, Case{false, true, 0, 1}, Case{true, true, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.restart << c.stop);
        Raised raised;
        bool restart = c.restart, stop = c.stop;
        SceneSwitch::RaiseRequests(restart, stop);
        SceneSwitch::RaiseRequests(restart, stop);
        EXPECT_EQ(raised.restarts, c.restarts);
        EXPECT_EQ(raised.stops, c.stops);
        EXPECT_FALSE(restart);
        EXPECT_FALSE(stop);
    }
    // A restart handler that asks for a stop has it raised in the same frame.
    Raised raised;
    bool restart = true, stop = false;
    EventList::RestartMainGameEvent().Subscribe([&](int) { stop = true; }, "AskStop");
    SceneSwitch::RaiseRequests(restart, stop);
    EventList::RestartMainGameEvent().Unsubscribe("AskStop");
    EXPECT_EQ(raised.restarts, 1);
    EXPECT_EQ(raised.stops, 1);
    EXPECT_FALSE(stop);
}
