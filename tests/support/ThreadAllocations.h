#pragma once
#include <atomic>
#include <cstddef>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes call these hooks on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#define QW_COUNTS_ALLOCATIONS 1
#else
#define QW_COUNTS_ALLOCATIONS 0
#endif

namespace qwtest {

// Counts the heap allocations (malloc and operator new alike) that the creating thread (or every
// thread) makes while the object lives, through the sanitizer's allocation hooks. Counts nothing in a build without a
// sanitizer: `Available()` is then false. One at a time.
class ThreadAllocations {
public:
    // Which threads' allocations count: the creating thread's, or those of every thread (the
    // creating thread's workers among them).
    enum Threads { kThisThread, kEveryThread };

    explicit ThreadAllocations(Threads threads = kThisThread) {
#if QW_COUNTS_ALLOCATIONS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) != 0;
        (void)installed;
#endif
        State().count.store(0);
        State().thread = std::this_thread::get_id();
        State().everyThread.store(threads == kEveryThread);
        State().counting.store(true);
    }
    ~ThreadAllocations() { State().counting.store(false); }
    ThreadAllocations(const ThreadAllocations&) = delete;
    ThreadAllocations& operator=(const ThreadAllocations&) = delete;

    static bool Available() { return QW_COUNTS_ALLOCATIONS != 0; }
    long long Count() const { return State().count.load(); }

private:
    struct Shared {
        std::atomic<bool> counting{false};
        std::atomic<bool> everyThread{false};
        std::atomic<long long> count{0};
        std::thread::id thread;
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static void OnAllocate(const volatile void*, std::size_t) {
        Shared& shared = State();
        if (shared.counting.load(std::memory_order_relaxed) &&
            (shared.everyThread.load(std::memory_order_relaxed) || std::this_thread::get_id() == shared.thread))
            shared.count.fetch_add(1, std::memory_order_relaxed);
    }
    static void OnFree(const volatile void*) {}
};

} // namespace qwtest
