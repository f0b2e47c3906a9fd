#pragma once
#include <mutex>

// The one process-wide lock. Recursive: code holding it may call code that takes it again.
//     std::lock_guard<std::recursive_mutex> lock(ProcessLock::Mutex());
class ProcessLock {
public:
    static std::recursive_mutex& Mutex();
};
