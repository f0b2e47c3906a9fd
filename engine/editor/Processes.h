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
};
