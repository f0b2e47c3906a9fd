/*
 * Starts one opener process per file and remembers it in a process-wide list until its exit code
 * is known. Failures surface in two places: Open reports a process that could not start, and Poll
 * reports one that ended with a non-zero code.
 */
#include "editor/FileOpener.h"

#include <sys/types.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/MessageBox.h"
#include "editor/Processes.h"

namespace {
constexpr const char* kDefaultProgram = "/usr/bin/xdg-open";

// The path and failure text are kept because the exit code arrives in a later Poll, after Open has
// returned.
struct Launch {
    pid_t pid;
    std::string path;
    std::string failure;
};

struct Opener {
    std::string program = kDefaultProgram;
    std::vector<Launch> launches;
};
Opener& TheOpener() {
    static Opener opener;
    return opener;
}

void Failed(const std::string& path, const std::string& failure) {
    QWMessageBox("Failed to Launch", failure.empty() ? "Could not open " + path : failure);
}
} // namespace

void FileOpener::SetProgram(std::string program) {
    TheOpener().program = program.empty() ? kDefaultProgram : std::move(program);
}

void FileOpener::Open(const std::string& path, const std::string& failure) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If no absolute path can be formed, the path is used as given.
    const std::string target = ec ? path : absolute.string();
    const pid_t pid = Processes::Spawn({TheOpener().program, target});
    if (pid < 0) {
        Failed(target, failure);
        return;
    }
    Processes::Watch(pid);
    TheOpener().launches.push_back(Launch{pid, target, failure});
}

void FileOpener::Poll() {
    std::vector<Launch>& launches = TheOpener().launches;
    if (launches.empty())
        return;
    Processes::Reap();
    // erase returns the next element, so the iterator is advanced only for launches still running.
    for (auto it = launches.begin(); it != launches.end();) {
        int code = 0;
        if (!Processes::TakeExit(it->pid, code)) {
            ++it;
            continue;
        }
        if (code != 0)
            Failed(it->path, it->failure);
        it = launches.erase(it);
    }
}

size_t FileOpener::Pending() { return TheOpener().launches.size(); }
