#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// Child processes of the engine (the script build tool). A process is started from an argument vector,
// never through a shell, and reaped without waiting once it has ended.
class Processes {
public:
    // Starts argv[0] (a path) with the arguments, in the current working directory. The child's pid, or
    // -1 when it could not be started (one line).
    static pid_t Spawn(const std::vector<std::string>& argv);
    // Collects every child that has ended; returns how many are still running.
    static size_t Reap();
    static size_t Running();
    // Keeps the exit status of that child when it is reaped, for TakeExit.
    static void Watch(pid_t pid);
    // Once, after a watched child has been reaped: true with its exit code (-1 when a signal ended
    // it). False while it runs or when it is not watched.
    static bool TakeExit(pid_t pid, int& code);
};
