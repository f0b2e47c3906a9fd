/*
 * Runs session fixtures by hand inside one test, so that a start can fail without failing the test
 * itself. In each case a session is started and ended while a reporter collects its failures,
 * which are then counted. A second session follows in the same process and uses the same engine
 * instance, so state left over from the first can show up there.
 */
#include "GLEditorSession.h"

#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// A session driven by hand, so that a SetUp that fails can be watched from outside.
class HandDrivenSession : public editorgl::GLEditorSession {
public:
    explicit HandDrivenSession(std::function<void(HandDrivenSession&)> beforeAttach = nullptr)
        : mBeforeAttach(std::move(beforeAttach)) {}
    void Start() { SetUp(); }
    void End() { TearDown(); }
    void TestBody() override {}
    void BeforeAttach() override {
        if (mBeforeAttach)
            mBeforeAttach(*this);
    }
    // A reference, because the width has to be changed before Start: SetUp reads it when it asks
    // for the window.
    int& Width() { return windowWidth; }
    ImGuiLayer* Layer() const { return layer; }
    void Step() { Frame(); }

private:
    std::function<void(HandDrivenSession&)> mBeforeAttach;
};

struct FailedStart {
    const char* what;
    const char* display; // null: the test's own
    int width;
    bool failBeforeAttach;
};

} // namespace

// A session that could not start reports its one failure and ends; the next session starts and draws
// the editor as usual.
TEST(GLEditorSessionEnd, ASessionThatCouldNotStartEndsCleanly) {
    const FailedStart cases[] = {
        {"no display", ":4711", 1720, false},
        {"no window", nullptr, 0, false},
        {"a failure before the editor is attached", nullptr, 1720, true},
    };
    const char* ours = std::getenv("DISPLAY");
    // Copied, since a later setenv may invalidate the pointer getenv returned.
    const std::string display = ours != nullptr ? ours : "";
    for (const FailedStart& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestPartResultArray failures;
        {
            // Until this block closes, failures on this thread go into the array and not to the
            // test; those raised by End count too.
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // FAIL returns from the lambda only, not from SetUp.
            HandDrivenSession failing(c.failBeforeAttach ? [](HandDrivenSession&) { FAIL() << "the level is missing"; }
                                                         : std::function<void(HandDrivenSession&)>());
            failing.Width() = c.width;
            if (c.display != nullptr)
                setenv("DISPLAY", c.display, 1);
            failing.Start();
            setenv("DISPLAY", display.c_str(), 1);
            failing.End();
        }
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
        EXPECT_FALSE(QWEngine::editor);

        HandDrivenSession next;
        next.Start();
        // Looks at the test's own result, which the intercepted failures never reached.
        ASSERT_FALSE(testing::Test::HasFailure());
        ASSERT_NE(next.Layer(), nullptr);
        next.Step();
        EXPECT_TRUE(editorgl::Drawn("Sceneview"));
        next.End();
    }
}
