#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "core/SaveFile.h"

namespace qwtest {

// The sync that ends a save's process (see SaveAndDieAtSync), counted down.
inline int gSyncsLeft = 0;
inline int DieAtSync(int fd) {
    if (--gSyncsLeft == 0)
        ::_exit(0);
    return ::fsync(fd);
}

// Runs `save` in a child process that ends where it stands at its `sync`-th sync of a file or folder,
// as a kill there would. True when the save ran to its end before that.
inline bool SaveAndDieAtSync(int sync, const std::function<void()>& save) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        gSyncsLeft = sync;
        SaveFile::SetSyncForTests(&DieAtSync);
        save();
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// The step of a save that ends its process (see SaveAndDieAtStep), counted down.
inline int gStepsLeft = 0;
inline void DieAtStep(const char*) {
    if (--gStepsLeft == 0)
        ::_exit(0);
}

// Runs `save` in a child process that ends where it stands before its `step`-th step that changes
// the disk (each write, sync, link, rename and removal), as a kill there would. True when the save
// ran to its end before that.
inline bool SaveAndDieAtStep(int step, const std::function<void()>& save) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        gStepsLeft = step;
        SaveFile::SetStepForTests(&DieAtStep);
        save();
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// How many kills a kill loop makes: QW_SAVE_KILLS when set (a long run by hand), else `quick`.
inline int KillCount(int quick) {
    const char* set = std::getenv("QW_SAVE_KILLS");
    const int count = set != nullptr ? std::atoi(set) : 0;
    return count > 0 ? count : quick;
}

// Files below `folder` that saves leave while under way (temporary files, journals, kept old files).
inline int SaveLeftovers(const std::string& folder) {
    int found = 0;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        found += SaveFile::IsTemporary(it->path().filename().string()) ? 1 : 0;
    return found;
}

// Runs `saves` (a loop of saves that never ends) in a child process and kills it with SIGKILL after a
// random time of up to `longestMs`, `kills` times. After each kill the next start's recovery runs
// over `folder` and `check` looks at the files: it returns the save the files came from, or -1 when
// they came from more than one. Gives the number of mixed sets found (the test expects none); the
// figures (whole old: the files of the last check; whole new: of a later save; mixed; leftovers of
// saves after the recovery) go to the test's record. Leftovers fail the test.
inline int KillLoop(const char* kind, int kills, int longestMs, const std::function<void()>& saves,
                    const std::function<int()>& check, const std::string& folder = "./Data") {
    std::mt19937 random(20261218u);
    // On a loaded machine a save may take longer than the window: each kill that finds the files
    // untouched doubles it (up to sixteen times), so that the kills come to fall among the saves.
    int window = longestMs;
    int mixed = 0, untouched = 0, newest = 0, old = 0, fresh = 0, stale = 0, last = 0;
    for (int kill = 0; kill < kills; ++kill) {
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            saves();
            ::_exit(0);
        }
        std::uniform_int_distribution<int> wait(0, window * 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        testing::internal::CaptureStdout();
        SaveFile::Recover(folder);
        const std::string recovered = testing::internal::GetCapturedStdout();
        if (std::getenv("QW_DEBUG_SAVE") != nullptr)
            std::printf("%s", recovered.c_str());
        stale += SaveLeftovers(folder);
        const int from = check();
        if (from < 0)
            ++mixed;
        else if (from == last)
            ++old;
        else
            ++fresh;
        if (from == 0)
            ++untouched;
        if (from == 0 && window < 16 * longestMs)
            window *= 2;
        if (from >= 0)
            last = from;
        newest = std::max(newest, from);
    }
    const std::string figures = std::string(kind) + ": " + std::to_string(kills) + " kills, " + std::to_string(old) +
                                " whole old, " + std::to_string(fresh) + " whole new, " + std::to_string(mixed) +
                                " mixed sets, " + std::to_string(stale) + " stale temporaries, " +
                                std::to_string(untouched) + " before the first save, newest save " +
                                std::to_string(newest);
    testing::Test::RecordProperty(kind, figures);
    std::printf("%s\n", figures.c_str());
    // The kills fell while saves went on, not only before the first or after a hang.
    EXPECT_GT(newest, 1) << figures;
    EXPECT_EQ(stale, 0) << figures;
    return mixed;
}

} // namespace qwtest
