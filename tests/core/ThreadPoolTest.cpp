/*
 * Drives ThreadPool through starting, queueing, waiting and stopping, mostly with one worker so
 * that the order of events is known. A Gate parks a worker inside a task: the test waits until
 * entered shows the task has been taken, looks at the pool or queues more work, then opens the
 * gate. Results are read once the pool is idle or stopped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/ThreadPool.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

// Polls with yield instead of calling the pool's own WaitIdle, which has a separate test at the
// end. It never returns while a task stays queued with no worker to take it.
void WaitIdle(ThreadPool& pool) {
    while (pool.HasPendingTasks() || pool.IsBusy())
        std::this_thread::yield();
}

// A task that holds its worker until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    // Guarded by mutex and never set back, so a gate serves one opening; entered is atomic because
    // tests poll it without the lock.
    bool open = false;
    std::atomic<int> entered{0};
    void Wait() {
        // Counted before blocking, so a test that sees the count knows the task has left the queue
        // and is running.
        entered.fetch_add(1);
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers an Open that came before this wait, as well as spurious wakeups.
        cv.wait(lock, [this] { return open; });
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        // Wakes all waiters, since several workers may be parked on the same gate.
        cv.notify_all();
    }
};

} // namespace

TEST(ThreadPool, ThreadIndexIsTheWorkersCreationIndex) {
    ThreadPool pool;
    pool.Start(3);
    EXPECT_EQ(pool.WorkerCount(), 3u);
    // The test's own thread is not a worker, which the pool answers with -1.
    EXPECT_EQ(pool.GetThreadIndex(std::this_thread::get_id()), -1);

    Gate gate;
    std::mutex mutex;
    std::set<int> indices;
    for (int i = 0; i < 3; ++i)
        pool.AddTask([&] {
            const int index = pool.GetThreadIndex(std::this_thread::get_id());
            {
                std::lock_guard<std::mutex> lock(mutex);
                indices.insert(index);
            }
            gate.Wait(); // keeps each worker busy so that all three take one task
        });
    while (gate.entered.load() < 3)
        std::this_thread::yield();
    gate.Open();
    WaitIdle(pool);
    EXPECT_EQ(indices, (std::set<int>{0, 1, 2}));
    // Ends the workers while gate, mutex and indices still exist: they are declared after the pool
    // and so are destroyed before its destructor runs.
    pool.Stop();
}

TEST(ThreadPool, TakenTaskIsBusyButNotPending) {
    ThreadPool pool;
    pool.Start(1);
    Gate gate;
    pool.AddTask([&] { gate.Wait(); });
    while (gate.entered.load() < 1)
        std::this_thread::yield();
    EXPECT_FALSE(pool.HasPendingTasks());
    EXPECT_TRUE(pool.IsBusy());
    gate.Open();
    WaitIdle(pool);
    EXPECT_FALSE(pool.IsBusy());
    pool.Stop();
}

TEST(ThreadPool, EmptyBatchIsIdleAtOnce) {
    ThreadPool pool;
    pool.Start(2);
    pool.ResetWorkerFlags();
    EXPECT_FALSE(pool.HasPendingTasks());
    EXPECT_FALSE(pool.IsBusy());
}

TEST(ThreadPool, StopFinishesRunningTasksAndDropsQueuedOnes) {
    ThreadPool pool;
    pool.Start(1);
    Gate gate;
    std::atomic<int> ran{0};
    pool.AddTask([&] {
        gate.Wait();
        ran.fetch_add(1);
    });
    while (gate.entered.load() < 1)
        std::this_thread::yield();
    // Each queued task would add 100 and the running one adds 1, so a total of exactly 1 shows
    // that none of the five ran.
    for (int i = 0; i < 5; ++i)
        pool.AddTask([&] { ran.fetch_add(100); });
    // Stop blocks this thread until the running task ends, so another thread has to open the gate;
    // the 30 ms delay gives Stop time to begin first.
    std::thread opener([&] {
        std::this_thread::sleep_for(30ms);
        gate.Open();
    });
    pool.Stop(); // waits for the running task
    opener.join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(pool.WorkerCount(), 0u);
    EXPECT_TRUE(pool.HasPendingTasks()); // the dropped tasks never ran
    pool.Stop();                         // a second Stop returns at once
}

TEST(ThreadPool, UnstartedPoolRunsNothingAndStopsAtOnce) {
    ThreadPool pool;
    bool ran = false;
    pool.AddTask([&] { ran = true; });
    EXPECT_TRUE(pool.HasPendingTasks());
    // A queued task counts as busy even without workers, so waiting for idle here would hang; the
    // test goes straight to Stop.
    EXPECT_TRUE(pool.IsBusy());
    pool.Stop();
    EXPECT_FALSE(ran);
}

TEST(ThreadPool, DeferredNotifyIsPickedUpByAWorkerThatJustFinished) {
    ThreadPool pool;
    pool.Start(1);
    Gate gate;
    std::atomic<bool> second{false};
    pool.AddTask([&] { gate.Wait(); });
    while (gate.entered.load() < 1)
        std::this_thread::yield();
    // The only worker is held in the gate and not asleep on the queue, so it can find this task
    // without a wakeup.
    pool.AddTask([&] { second = true; }, true); // nobody is woken
    gate.Open();
    WaitIdle(pool); // the worker re-tests the queue before it waits again
    EXPECT_TRUE(second.load());
    pool.Stop();
}

TEST(ThreadPool, DeferredBatchRunsAfterNotifyAll) {
    ThreadPool pool;
    pool.Start(4);
    std::atomic<int> count{0};
    pool.ResetWorkerFlags();
    for (int i = 0; i < 64; ++i)
        pool.AddTask([&] { count.fetch_add(1); }, true);
    // Workers may already be asleep and the 64 deferred adds wake nobody, so without this call the
    // wait below might never end.
    pool.NotifyAll();
    WaitIdle(pool);
    EXPECT_EQ(count.load(), 64);
    pool.Stop();
}

TEST(ThreadPool, ThrowingTaskIsLoggedAndTheWorkerGoesOn) {
    ThreadPool pool;
    pool.Start(1);
    std::atomic<bool> after{false};
    qwtest::LogCapture logCapture;
    pool.AddTask([] { throw std::runtime_error("broken task"); });
    // With a single worker, this task can run only if the thread survived the exception before it.
    pool.AddTask([&] { after = true; });
    WaitIdle(pool);
    pool.Stop();
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("broken task"), std::string::npos);
    EXPECT_TRUE(after.load());
}

TEST(ThreadPool, DestructorStopsAStartedPool) {
    // Declared outside the block so that it outlives the pool and its workers.
    std::atomic<int> count{0};
    {
        ThreadPool pool;
        pool.Start();
        EXPECT_GE(pool.WorkerCount(), 1u);
        pool.AddTask([&] { count.fetch_add(1); });
        WaitIdle(pool);
    }
    EXPECT_EQ(count.load(), 1);
}

namespace {

// Processor time of the calling thread, in milliseconds.
double ThreadMilliseconds() {
    timespec now{};
    // This clock advances only while the calling thread runs, so time spent asleep or used by the
    // workers is left out. One second and 500,000,000 ns give 1500.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

TEST(ThreadPool, WaitIdleSleepsUntilTheBatchHasEnded) {
    ThreadPool pool;
    pool.Start(2);
    std::atomic<int> done{0};
    for (int i = 0; i < 4; ++i)
        pool.AddTask([&done] {
            std::this_thread::sleep_for(40ms);
            done.fetch_add(1);
        });
    const auto start = std::chrono::steady_clock::now();
    const double before = ThreadMilliseconds();
    pool.WaitIdle();
    const double busy = ThreadMilliseconds() - before;
    EXPECT_EQ(done.load(), 4);
    EXPECT_FALSE(pool.IsBusy());
    // Four 40 ms tasks on two workers take two rounds, about 80 ms; the lower bound leaves room
    // because the first sleeps may begin before start is taken.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 70ms);
    // About 80 ms of waiting on the processor would be a spin; a sleeping wait takes almost none.
    EXPECT_LT(busy, 15.0);
    // An idle pool returns at once, and so does a stopped one.
    pool.WaitIdle();
    pool.Stop();
    pool.WaitIdle();
}
