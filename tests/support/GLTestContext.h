#pragma once
#include <gtest/gtest.h>

#include <string>

namespace qwtest {

// Said with the failure of a GL test whose display made it no window or context. It is the one
// failure the test runner retries (tools/gl-retry.sh, which names the same words); any other fails.
inline constexpr char kNoContext[] = "[no GL context from the display]";

// The window library's last error ("X11: Failed to open display …"), or "no error given".
std::string WindowLibraryError();

// One hidden window with an OpenGL 4.4 core context, created on first use and kept current on the
// calling thread for the rest of the test program. Only GL-labelled tests (*_gl.cpp) use it.
class GLTestContext {
public:
    // Creates the context once; false when no display or no suitable context is available.
    static bool Ensure();
};

// Fixture for tests that need a current context: fails the test when none can be made.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
};

} // namespace qwtest
