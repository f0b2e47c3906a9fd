#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "core/Trace.h"
#include "support/LogCapture.h"

namespace {

// Standard output gets exactly the bytes written: a line with its newline, a piece without one, and
// the frame's unkept line.
TEST(Log, StandardOutputGetsTheBytesAsWritten) {
    testing::internal::CaptureStdout();
    Log::Line() << "Cannot read "
                << "Data/Cave.json"
                << " (" << 3 << " tries)";
    Trace::log("Sprite: no entry \"Glow\"");
    Log::Write("half a line");
    Log::Line() << " ends here";
    Log::WriteUnkept("QWEngine: Update");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot read Data/Cave.json (3 tries)\n"
                                                      "Sprite: no entry \"Glow\"\n"
                                                      "half a line ends here\n"
                                                      "QWEngine: Update\n");
}

// While attached, the console keeps every finished line (also from other threads) until it takes
// them; the frame's unkept line is not kept; a line written in pieces is kept once it ends.
TEST(Log, ConsoleKeepsTheLinesWhileAttached) {
    std::string taken;
    Log::AttachConsole();
    Log::TakeConsoleLines(taken);
    taken.clear();
    testing::internal::CaptureStdout();
    Log::Line() << "Layer not renamed: a layer named \"Cave\" is already loaded";
    Trace::log("Sprite: no entry \"Glow\"");
    Log::WriteUnkept("QWEngine: Update");
    Log::Write("half a line");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Log::TakeConsoleLines(taken));
    EXPECT_EQ(taken, "Layer not renamed: a layer named \"Cave\" is already loaded\nSprite: no entry \"Glow\"\n");
    EXPECT_FALSE(Log::TakeConsoleLines(taken)) << "each line is taken once";
    testing::internal::CaptureStdout();
    Log::Line() << " ends here";
    testing::internal::GetCapturedStdout();
    taken.clear();
    EXPECT_TRUE(Log::TakeConsoleLines(taken));
    EXPECT_EQ(taken, "half a line ends here\n");
    Log::DetachConsole();
}

// Lines from several threads are each kept whole, none lost.
TEST(Log, ConsoleKeepsEveryLineOfSeveralThreads) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    Log::AttachConsole();
    std::string taken;
    Log::TakeConsoleLines(taken);
    taken.clear();
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Log::Line() << "thread " << t << " line " << i;
        });
    for (std::thread& thread : threads)
        thread.join();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Log::TakeConsoleLines(taken));
    Log::DetachConsole();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i) {
            const std::string line = "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n";
            ASSERT_NE(taken.find(line), std::string::npos) << line;
        }
    EXPECT_EQ(std::count(taken.begin(), taken.end(), '\n'), kThreads * kLines);
}

// A console that never takes its lines keeps at most a megabyte: the oldest go first.
TEST(Log, ConsoleDropsTheOldestPastItsCap) {
    Log::AttachConsole();
    std::string taken;
    Log::TakeConsoleLines(taken);
    taken.clear();
    const std::string filler(1023, 'x');
    testing::internal::CaptureStdout();
    Log::Line() << "the first line";
    for (int i = 0; i < 2048; ++i)
        Log::Line() << filler;
    Log::Line() << "the last line";
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Log::TakeConsoleLines(taken));
    Log::DetachConsole();
    EXPECT_LE(taken.size(), size_t{1} << 20);
    EXPECT_GT(taken.size(), size_t{1} << 18);
    EXPECT_EQ(taken.find("the first line"), std::string::npos);
    EXPECT_NE(taken.find("the last line\n"), std::string::npos);
}

// Attaches nest; the last detach drops the lines not taken, and the next attach gets what was
// written after it.
TEST(Log, DetachDropsTheLinesNotTaken) {
    Log::AttachConsole();
    Log::AttachConsole();
    Log::DetachConsole();
    EXPECT_TRUE(Log::ConsoleAttached());
    testing::internal::CaptureStdout();
    Log::Line() << "written while attached";
    Log::DetachConsole();
    EXPECT_FALSE(Log::ConsoleAttached());
    Log::Line() << "after the console left";
    testing::internal::GetCapturedStdout();
    Log::AttachConsole();
    std::string taken;
    EXPECT_TRUE(Log::TakeConsoleLines(taken));
    EXPECT_EQ(taken, "after the console left\n");
    Log::DetachConsole();
}

// The lines written before any console is attached (the start's, before the editor opens) reach the
// first console attached; nothing is taken while none is.
TEST(Log, LinesWrittenBeforeTheAttachReachTheConsole) {
    std::string taken;
    Log::AttachConsole();
    Log::TakeConsoleLines(taken);
    Log::DetachConsole();
    testing::internal::CaptureStdout();
    Log::Line() << "Sound: sound file \"Gone\" not found under the sound folders";
    testing::internal::GetCapturedStdout();
    taken.clear();
    EXPECT_FALSE(Log::TakeConsoleLines(taken)) << "no console is attached";
    Log::AttachConsole();
    EXPECT_TRUE(Log::TakeConsoleLines(taken));
    Log::DetachConsole();
    EXPECT_EQ(taken, "Sound: sound file \"Gone\" not found under the sound folders\n");
}

// A capture sees the lines written in its scope (the Trace's too), not the unkept ones, and nothing
// once it has ended.
TEST(Log, CaptureSeesTheLinesOfItsScope) {
    testing::internal::CaptureStdout();
    Log::Line() << "before";
    {
        qwtest::LogCapture capture;
        Log::Line() << "Unable to open "
                    << "Data/Missing.json";
        std::thread([] { Trace::log("from a build thread"); }).join();
        Log::WriteUnkept("QWEngine: Update");
        EXPECT_EQ(capture.Text(), "Unable to open Data/Missing.json\nfrom a build thread\n");
        EXPECT_EQ(capture.Take(), "Unable to open Data/Missing.json\nfrom a build thread\n");
        Log::Line() << "next";
        EXPECT_EQ(capture.Take(), "next\n");
    }
    Log::Line() << "after";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "before\nUnable to open Data/Missing.json\nfrom a build thread\nQWEngine: Update\nnext\nafter\n");
}

} // namespace
