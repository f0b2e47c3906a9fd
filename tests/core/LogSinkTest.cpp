#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <thread>

#include "core/LogSink.h"
#include "core/Trace.h"

namespace {

// While attached, every finished line of standard output is kept for the listener (also from another
// thread) and still reaches standard output; the frame's unkept lines and lines written after the
// last detach are not kept.
TEST(LogSink, KeepsTheLinesOfStandardOutputWhileAttached) {
    std::string taken;
    LogSink::Attach();
    LogSink::TakeLines(taken);
    taken.clear();
    testing::internal::CaptureStdout();
    std::cout << "Layer not renamed: a layer named \"Cave\" is already loaded" << std::endl;
    Trace::log("Sprite: no entry \"Glow\"");
    std::thread([] { std::cout << "from a build thread" << std::endl; }).join();
    LogSink::WriteUnkept("QWEngine: Update");
    std::cout << "half a line";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(LogSink::TakeLines(taken));
    EXPECT_EQ(taken, "Layer not renamed: a layer named \"Cave\" is already loaded\nSprite: no entry \"Glow\"\n"
                     "from a build thread\n");
    EXPECT_NE(out.find("QWEngine: Update\n"), std::string::npos) << out;
    EXPECT_NE(out.find("from a build thread\n"), std::string::npos) << out;
    std::cout << " ends here" << std::endl;
    taken.clear();
    EXPECT_TRUE(LogSink::TakeLines(taken));
    EXPECT_EQ(taken, "half a line ends here\n");
    EXPECT_FALSE(LogSink::TakeLines(taken)) << "each line is taken once";

    // Attaches nest: the lines are kept until the last detach.
    LogSink::Attach();
    LogSink::Detach();
    EXPECT_TRUE(LogSink::Attached());
    LogSink::Detach();
    EXPECT_FALSE(LogSink::Attached());
    testing::internal::CaptureStdout();
    std::cout << "after the listener left" << std::endl;
    testing::internal::GetCapturedStdout();
    taken.clear();
    EXPECT_FALSE(LogSink::TakeLines(taken));
    EXPECT_EQ(taken, "");
}

} // namespace
