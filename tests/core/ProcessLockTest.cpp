#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ProcessLock.h"

namespace {

// Code holding the lock may call code that takes it again; other threads wait.
TEST(ProcessLock, IsRecursiveAndExcludesOtherThreads) {
    std::lock_guard<std::recursive_mutex> outer(ProcessLock::Mutex());
    { std::lock_guard<std::recursive_mutex> inner(ProcessLock::Mutex()); }
    std::atomic<bool> gotIt{true};
    std::thread other([&] { gotIt = ProcessLock::Mutex().try_lock(); });
    other.join();
    EXPECT_FALSE(gotIt);
}

} // namespace
