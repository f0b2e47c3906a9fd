#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/Time.h"
#include "platform/WindowSystem.h"
#include "support/GLTestContext.h"

namespace {

// The window library started, as the system module starts it before the first frame.
class WindowClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WindowSystem::Start())
            << "the window library did not start (" << qwtest::WindowLibraryError() << ") " << qwtest::kNoContext;
        Time::ResetForTests();
        Time::SetClockSource(nullptr);
    }
    void TearDown() override {
        Time::ResetForTests();
        WindowSystem::Terminate();
    }
};

// The engine clock, as wired, reads the window library's timer: set to a time far from any the
// run could reach, the clock's run time stands between that time and the timer read after it.
TEST_F(WindowClockTest, TheEngineClockReadsTheWindowLibraryTimer) {
    for (double set : {1000.0, 2500.0, 40.0}) {
        SCOPED_TRACE(set);
        glfwSetTime(set);
        Time::UpdateDeltaTime();
        const double after = glfwGetTime();
        EXPECT_GE(Time::RunTime(), static_cast<float>(set));
        EXPECT_LE(Time::RunTime(), static_cast<float>(after));
        EXPECT_GE(WindowSystem::Seconds(), set);
    }
}

// A test's own clock still stands in for the window library's.
TEST_F(WindowClockTest, ATestClockStandsInForTheTimer) {
    glfwSetTime(1000.0);
    Time::SetClockSource([] { return 7.0; });
    Time::UpdateDeltaTime();
    EXPECT_EQ(Time::RunTime(), 7.0f);
    Time::SetClockSource(nullptr);
    Time::UpdateDeltaTime();
    EXPECT_GE(Time::RunTime(), 1000.0f);
}

} // namespace
