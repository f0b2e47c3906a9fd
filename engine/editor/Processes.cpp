/*
 * Starts child processes with posix_spawn and collects them without blocking. Spawn adds the pid
 * to a shared list, Reap drops the children that have ended and stores an exit code for the
 * watched ones, and TakeExit hands that code out once. Watch has to come before the Reap that
 * collects the child, or its status is not kept.
 */
#include "editor/Processes.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "core/Log.h"

extern char** environ;

namespace {
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}
// Watched children: no value while running, the exit code once reaped.
std::map<pid_t, std::optional<int>>& Watched() {
    static std::map<pid_t, std::optional<int>> watched;
    return watched;
}
// A child whose status was lost (`status` empty) counts as failed, as one ended by a signal.
void Ended(pid_t pid, std::optional<int> status) {
    auto found = Watched().find(pid);
    if (found != Watched().end())
        found->second = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}
} // namespace

pid_t Processes::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer. The other pointers borrow
    // the strings in argv.
    args.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        Log::Line() << "Cannot start " << argv[0] << ": " << std::strerror(error);
        return -1;
    }
    Children().push_back(pid);
    return pid;
}

size_t Processes::Reap() {
    auto& children = Children();
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        const pid_t done = waitpid(*it, &status, WNOHANG);
        // waitpid gives 0 while the child runs, so it stays listed. An error other than EINTR
        // drops it too, or Running would count it forever.
        if (done == *it || (done < 0 && errno != EINTR)) {
            Ended(*it, done == *it ? std::optional<int>(status) : std::nullopt);
            it = children.erase(it);
        } else
            ++it;
    }
    return children.size();
}

size_t Processes::Running() { return Children().size(); }

void Processes::Watch(pid_t pid) {
    // emplace leaves an existing entry alone, so watching a pid twice keeps a stored code.
    if (pid > 0)
        Watched().emplace(pid, std::nullopt);
}

bool Processes::TakeExit(pid_t pid, int& code) {
    auto found = Watched().find(pid);
    if (found == Watched().end() || !found->second)
        return false;
    code = *found->second;
    Watched().erase(found);
    return true;
}
