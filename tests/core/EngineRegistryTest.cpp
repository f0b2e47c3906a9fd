/*
 * Runs the engine singleton against a fake window, a fake clock and modules that log their calls,
 * and checks name and type lookup, the order of the lifecycle passes, and what a frame does when
 * the window has no size or does not exist. The registry, window slot, clock source and sound
 * state are shared by the whole process, so the fixture resets them before and after each test. A
 * test registers modules by raw pointer, runs Init, Update or Shutdown, then reads the shared log
 * or the fakes' counters. Stdout is captured around the passes because the engine prints in each
 * of them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/WindowPort.h"

namespace {

struct NamedModule : Module {
    // The typed lookup needs this: Get<NamedModule>() finds the module that was registered under
    // this string.
    static std::string_view Name() { return "Named"; }
    void Init() override {}
    void Update() override {}
    void Shutdown() override {}
};

// Registered under NamedModule's name below, to show that a matching name is not enough for the
// typed lookup.
struct OtherModule : Module {
    void Init() override {}
    void Update() override {}
    void Shutdown() override {}
};

// Records every pass it sees into a shared log.
struct RecordingModule : Module {
    // The log is held by reference, so the vector must outlive the module. The fixture declares
    // log before modules, which destroys them in the right order.
    RecordingModule(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void Load() override { log.push_back(name + ".Load"); }
    void Init() override { log.push_back(name + ".Init"); }
    void Update() override { log.push_back(name + ".Update"); }
    void Unload() override { log.push_back(name + ".Unload"); }
    void Shutdown() override { log.push_back(name + ".Shutdown"); }
    std::string name;
    std::vector<std::string>& log;
};

struct FakeWindow : WindowPort {
    bool HasWindow() const override { return present; }
    void GetSize(int& w, int& h) const override {
        // GetSize is const, hence the mutable counter. Tests compare it before and after a frame
        // to see how often the size was fetched.
        ++sizeReads;
        w = width;
        h = height;
    }
    void SetTitle(const char* t) override {
        title = t;
        ++titles;
    }
    void PollEvents() override { ++polls; }
    bool present = true;
    int width = 1920, height = 1080;
    std::string title;
    int titles = 0, polls = 0;
    mutable int sizeReads = 0;
};

// A display that scales: the drawable area has twice the window's pixels.
struct ScaledWindow : FakeWindow {
    void GetFramebufferSize(int& w, int& h) const override {
        // Shares the counter with GetSize, so a frame that asked for both sizes would count two
        // reads.
        ++sizeReads;
        w = width * 2;
        h = height * 2;
    }
};

// Notes the frame size it sees in each update.
struct SizeProbe : Module {
    void Init() override {}
    void Update() override {
        int w = 0, h = 0;
        WindowPort::FrameSize(w, h);
        seen.push_back(std::to_string(w) + "x" + std::to_string(h));
    }
    void Shutdown() override {}
    std::vector<std::string> seen;
};

// Time stands still unless a test moves gNow, and FakeNow counts how often the clock was asked.
double gNow = 0.0;
int gClockReads = 0;
double FakeNow() {
    ++gClockReads;
    return gNow;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Modules left in the registry would be visited by this test's passes too, so each test
        // starts with an empty one.
        QWEngine::ClearRegistryForTests();
        WindowPort::slot.Install(&window);
        Time::ResetForTests();
        Time::SetClockSource(&FakeNow);
        gNow = 0.0;
        gClockReads = 0;
        QWSound::ResetForTests();
    }
    void TearDown() override {
        // By now the modules local to the test body are already destroyed, so the registry holds
        // dangling pointers for them. Clearing must drop the pointers without using them.
        QWEngine::ClearRegistryForTests();
        WindowPort::slot.Reset();
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
        QWSound::ResetForTests();
    }
    RecordingModule* Recording(const std::string& name) {
        // Each module is allocated on its own, so its address survives the growth of the vector
        // and the raw pointer in the registry stays valid.
        modules.push_back(std::make_unique<RecordingModule>(name, log));
        return modules.back().get();
    }
    // Runs a frame quietly (the engine prints two lines a frame).
    void Frame() {
        testing::internal::CaptureStdout();
        engine.Update(0.0f);
        testing::internal::GetCapturedStdout();
    }

    IEngine& engine = QWEngine::Instance();
    // The fixture's members are destroyed after TearDown, so the window and the recording modules
    // outlive their registrations.
    FakeWindow window;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingModule>> modules;
};

TEST_F(EngineTest, EmptyRegistryFindsNothing) {
    EXPECT_EQ(engine.Get("System"), nullptr);
    EXPECT_EQ(engine.Get(""), nullptr);
    EXPECT_EQ(engine.Get<NamedModule>(), nullptr);
}

// Case, a trailing blank and a shortened name each make the lookup miss. Adding a second module
// under a taken name does not replace the first.
TEST_F(EngineTest, LookupIsExactAndFirstWins) {
    NamedModule first, second;
    engine.Add(&first, "System");
    engine.Add(&second, "System");
    EXPECT_EQ(engine.Get("System"), &first);
    EXPECT_EQ(engine.Get("system"), nullptr);
    EXPECT_EQ(engine.Get("System "), nullptr);
    EXPECT_EQ(engine.Get("Sys"), nullptr);
    // Add also links the module to the engine. A module can therefore register others through
    // GetParent(), as the Spawner below does.
    EXPECT_EQ(first.GetParent(), &engine);
}

TEST_F(EngineTest, TypedLookupChecksTheClass) {
    OtherModule impostor;
    engine.Add(&impostor, NamedModule::Name());
    EXPECT_EQ(engine.Get<NamedModule>(), nullptr);
    NamedModule real;
    // Clears the impostor away, so that the real module is the only holder of the name.
    QWEngine::ClearRegistryForTests();
    engine.Add(&real, NamedModule::Name());
    EXPECT_EQ(engine.Get<NamedModule>(), &real);
}

// The typed lookup may keep its last answer, found or not, only while the registry stays the same.
// Both Add and clearing have to invalidate it.
TEST_F(EngineTest, TypedLookupFollowsEveryRegistryChange) {
    EXPECT_EQ(engine.Get<NamedModule>(), nullptr); // a miss is remembered...
    OtherModule impostor;
    engine.Add(&impostor, "Other");
    EXPECT_EQ(engine.Get<NamedModule>(), nullptr);
    NamedModule real;
    engine.Add(&real, NamedModule::Name()); // ...until the registry changes
    EXPECT_EQ(engine.Get<NamedModule>(), &real);
    // Asked again with no change in between, so a remembered hit must equal the fresh one.
    EXPECT_EQ(engine.Get<NamedModule>(), &real);
    QWEngine::ClearRegistryForTests();
    // A pointer still remembered here would hand out a module that is no longer registered.
    EXPECT_EQ(engine.Get<NamedModule>(), nullptr);
    NamedModule second;
    engine.Add(&second, NamedModule::Name());
    EXPECT_EQ(engine.Get<NamedModule>(), &second);
}

TEST_F(EngineTest, NullModuleIsIgnoredWithALine) {
    testing::internal::CaptureStdout();
    engine.Add(nullptr, "Ghost");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Ghost"), std::string::npos);
    EXPECT_EQ(engine.Get("Ghost"), nullptr);
    // The three passes show that the null was not stored: calling a module through it would crash.
    testing::internal::CaptureStdout();
    engine.Init();
    engine.Update(0.0f);
    engine.Shutdown();
    testing::internal::GetCapturedStdout();
}

// Load finishes for all modules before the first Init, and Unload before the first Shutdown. Only
// Shutdown runs backwards, so the module added last is shut down first.
TEST_F(EngineTest, PassOrder) {
    for (const char* name : {"A", "B", "C"})
        engine.Add(Recording(name), name);
    testing::internal::CaptureStdout();
    engine.Init();
    const std::string initOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, (std::vector<std::string>{"A.Load", "B.Load", "C.Load", "A.Init", "B.Init", "C.Init"}));
    EXPECT_EQ(initOut, "QWEngine: Init\n");
    // Emptied between passes so that each comparison sees the calls of one pass alone.
    log.clear();
    testing::internal::CaptureStdout();
    engine.Update(0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "QWEngine: Update\nError: This is an example error to demonstrate error write out capabilities\n");
    EXPECT_EQ(log, (std::vector<std::string>{"A.Update", "B.Update", "C.Update"}));
    log.clear();
    testing::internal::CaptureStdout();
    engine.Shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "QWEngine: Shutdown\n");
    EXPECT_EQ(log,
              (std::vector<std::string>{"A.Unload", "B.Unload", "C.Unload", "C.Shutdown", "B.Shutdown", "A.Shutdown"}));
}

// A module registered during the load pass is loaded and initialised too.
TEST_F(EngineTest, ModuleAddedDuringLoadIsVisited) {
    struct Spawner : RecordingModule {
        using RecordingModule::RecordingModule;
        void Load() override {
            RecordingModule::Load();
            // The registry grows while the load pass is walking it. A pass that fixed its module
            // count beforehand would miss the late module.
            GetParent()->Add(late, "Late");
        }
        Module* late = nullptr;
    };
    auto spawner = std::make_unique<Spawner>("S", log);
    spawner->late = Recording("L");
    engine.Add(spawner.get(), "S");
    testing::internal::CaptureStdout();
    engine.Init();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, (std::vector<std::string>{"S.Load", "L.Load", "S.Init", "L.Init"}));
}

TEST_F(EngineTest, InitStartsTheTraceLog) {
    // Without the reset, a log started by an earlier test could satisfy the check.
    Trace::ResetForTests();
    testing::internal::CaptureStdout();
    engine.Init();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Trace::log().has_value());
}

// With no window size the frame still walks the registry, but suspends the sound, polls events and
// reads the clock once per module in place of its update. The sound module and 22 recorders make
// 23 of each.
TEST_F(EngineTest, MinimisedWindowSkipsEveryModule) {
    QWSound sound;
    engine.Add(&sound, QWSound::Name());
    for (int i = 0; i < 22; ++i)
        engine.Add(Recording("M" + std::to_string(i)), "M" + std::to_string(i));
    // One zero dimension is enough; the next test does the same with the height.
    window.width = 0;
    const int readsBefore = gClockReads;
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(QWSound::SuspendCount(), 23u);
    EXPECT_TRUE(QWSound::IsSuspended());
    EXPECT_EQ(window.polls, 23);
    EXPECT_EQ(gClockReads - readsBefore, 23);

    // The first frame with a size again wakes the sound through the sound module's update.
    window.width = 1920;
    Frame();
    EXPECT_EQ(log.size(), 22u);
    EXPECT_FALSE(QWSound::IsSuspended());
    // Still 23 polls: in a normal frame the engine leaves polling to the modules.
    EXPECT_EQ(window.polls, 23);
}

TEST_F(EngineTest, MinimisedWindowWithoutSoundModule) {
    engine.Add(Recording("A"), "A");
    window.height = 0;
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window.polls, 1);
}

// A zero size counts as minimised only if there is a window. Here there is none, so all three
// updates run and nothing is polled.
TEST_F(EngineTest, NoWindowStillUpdatesAndSkipsTheTitle) {
    engine.Add(Recording("A"), "A");
    window.present = false;
    window.width = window.height = 0;
    for (int i = 0; i < 3; ++i) {
        gNow += 0.5;
        Time::UpdateDeltaTime();
        Frame();
    }
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(window.titles, 0);
    EXPECT_EQ(window.polls, 0);
}

// The title never changes: the window is given it on the first frame and never again.
TEST_F(EngineTest, TitleIsSetOnlyWhenItChanges) {
    // Gives the clock a starting point before the loop. The six frames then cover 2.4 seconds, and
    // the title count is noted after each of them.
    gNow = 1.0;
    Time::UpdateDeltaTime();
    std::vector<int> titlesAfter;
    for (int i = 0; i < 6; ++i) {
        gNow += 0.4;
        Time::UpdateDeltaTime();
        Frame();
        titlesAfter.push_back(window.titles);
    }
    EXPECT_EQ(titlesAfter, (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(window.title, "Runeflare");
}

// Four probes ask for the size in each frame, yet two frames cost two reads. The call after them,
// outside a frame, is the third.
TEST_F(EngineTest, TheWindowSizeIsReadOncePerFrameAndSharedInDrawablePixels) {
    SizeProbe probes[4];
    for (SizeProbe& probe : probes)
        engine.Add(&probe, "Probe");
    for (bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "scaled display" : "plain display");
        ScaledWindow scaledWindow;
        // Bound by reference to the base, so calls still reach ScaledWindow's override, which
        // turns 1920x1080 into 3840x2160.
        FakeWindow& port = scaled ? scaledWindow : window;
        WindowPort::slot.Install(&port);
        for (SizeProbe& probe : probes)
            probe.seen.clear();
        const int before = port.sizeReads;
        Frame();
        Frame();
        EXPECT_EQ(port.sizeReads - before, 2);
        const std::string expected = scaled ? "3840x2160" : "1920x1080";
        for (SizeProbe& probe : probes)
            EXPECT_EQ(probe.seen, (std::vector<std::string>{expected, expected}));
        // Outside the engine's frame the port is asked directly.
        int w = 0, h = 0;
        WindowPort::FrameSize(w, h);
        EXPECT_EQ(port.sizeReads - before, 3);
        EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), expected);
    }
    // The scaled window died with its loop turn, so the slot must not keep pointing at it.
    WindowPort::slot.Install(&window);
}

} // namespace
