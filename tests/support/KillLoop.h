#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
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

// A process started by StartAsProcessOne: `run` is the one that runs, as this process sees it;
// `keeper` waits for it and ends with its status. `fixed` tells whether `run` is process 1 of a
// process-id namespace of its own (false where no namespace can be made: then it is a plain child).
struct ProcessOne {
    pid_t run = -1;
    pid_t keeper = -1;
    bool fixed = false;
};

// Runs `run` as process 1 of a new process-id namespace, as a game in a container always is, so that
// every such process has the same id.
inline ProcessOne StartAsProcessOne(const std::function<void()>& run) {
    std::fflush(stdout);
    int pipe[2] = {-1, -1};
    if (::pipe(pipe) != 0)
        return {};
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::close(pipe[0]);
        const bool fixed = ::unshare(CLONE_NEWPID) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWPID) == 0;
        const pid_t inner = ::fork();
        if (inner == 0) {
            ::close(pipe[1]);
            run();
            ::_exit(0);
        }
        const ProcessOne started{inner, ::getpid(), fixed};
        if (::write(pipe[1], &started, sizeof(started)) != static_cast<ssize_t>(sizeof(started)))
            ::kill(inner, SIGKILL);
        ::close(pipe[1]);
        int status = 0;
        ::waitpid(inner, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    ::close(pipe[1]);
    ProcessOne started;
    if (::read(pipe[0], &started, sizeof(started)) != static_cast<ssize_t>(sizeof(started)))
        started = ProcessOne{};
    ::close(pipe[0]);
    started.keeper = keeper;
    return started;
}

// Waits for a process of StartAsProcessOne; gives its exit status (-1 when it did not exit).
inline int EndProcessOne(const ProcessOne& process) {
    int status = 0;
    ::waitpid(process.keeper, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The step of a save that ends its process (see SaveAndDieAtStep), counted down.
inline int gStepsLeft = 0;
inline void DieAtStep(const char*) {
    if (--gStepsLeft == 0)
        ::_exit(0);
}

// Runs `save` in a child process that ends where it stands before its `step`-th step that changes
// the disk (each write, sync, link, rename and removal), as a kill there would; with `processOne`
// the child is process 1 of a namespace of its own (see StartAsProcessOne). True when the save ran
// to its end before that.
inline bool SaveAndDieAtStep(int step, const std::function<void()>& save, bool processOne = false) {
    const auto die = [&] {
        gStepsLeft = step;
        SaveFile::SetStepForTests(&DieAtStep);
        save();
        ::_exit(1);
    };
    if (processOne)
        return EndProcessOne(StartAsProcessOne(die)) == 1;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0)
        die();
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
// random time of up to `longestMs`, `kills` times. Every child is process 1 of a process-id namespace
// of its own, as a game in a container is, so all of them have one id; every third kill is followed
// by the next one with no start between them (the next child saves over what the killed one left).
// After the other kills the next start's recovery runs over `folder` and `check` looks at the files:
// it returns the save the files came from, or -1 when they came from more than one. Gives the number
// of mixed sets found (the test expects none); the figures (whole old: the files of the last check;
// whole new: of a later save; mixed; leftovers of saves after the recovery) go to the test's record.
// Leftovers fail the test.
inline int KillLoop(const char* kind, int kills, int longestMs, const std::function<void()>& saves,
                    const std::function<int()>& check, const std::string& folder = "./Data") {
    std::mt19937 random(20261218u);
    // On a loaded machine a save may take longer than the window: each kill that finds the files
    // untouched doubles it (up to sixteen times), so that the kills come to fall among the saves.
    int window = longestMs;
    int mixed = 0, untouched = 0, newest = 0, old = 0, fresh = 0, stale = 0, last = 0, unrecovered = 0;
    bool fixed = true;
    for (int kill = 0; kill < kills; ++kill) {
        const ProcessOne child = StartAsProcessOne([&] {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            saves();
        });
        fixed = fixed && child.fixed;
        std::uniform_int_distribution<int> wait(0, window * 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        if (child.run > 0)
            ::kill(child.run, SIGKILL);
        EndProcessOne(child);
        // The next child saves over what this one left, with no start between.
        if (kill % 3 == 1 && kill + 1 < kills) {
            ++unrecovered;
            continue;
        }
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
    const std::string figures =
        std::string(kind) + ": " + std::to_string(kills) + " kills (" + std::to_string(unrecovered) +
        " followed by the next with no start between, all as " + (fixed ? "process 1" : "plain children") + "), " +
        std::to_string(old) + " whole old, " + std::to_string(fresh) + " whole new, " + std::to_string(mixed) +
        " mixed sets, " + std::to_string(stale) + " stale temporaries, " + std::to_string(untouched) +
        " before the first save, newest save " + std::to_string(newest);
    testing::Test::RecordProperty(kind, figures);
    std::printf("%s\n", figures.c_str());
    // The kills fell while saves went on, not only before the first or after a hang.
    EXPECT_GT(newest, 1) << figures;
    EXPECT_EQ(stale, 0) << figures;
    return mixed;
}

} // namespace qwtest
