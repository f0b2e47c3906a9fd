/*
 * Hands out one function-local mutex, built thread-safely on first use.
 */
#include "core/ProcessLock.h"

std::recursive_mutex& ProcessLock::Mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
