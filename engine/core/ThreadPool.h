#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

// Fixed set of worker threads taking tasks first in, first out. The owner queues a batch and waits
// for it with WaitIdle (or polls HasPendingTasks / IsBusy).
class ThreadPool {
public:
    using Task = std::function<void()>;

    ThreadPool() = default;
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Creates one worker per hardware thread (at least one), or `workers` when given.
    void Start(unsigned workers = 0);
    void AddTask(const Task& task, bool deferNotify = false);
    void NotifyAll();
    bool HasPendingTasks();
    bool IsBusy();
    // Blocks, without using the processor, until no task is queued or running (or the pool stops).
    void WaitIdle();
    void ResetWorkerFlags();
    // The calling worker's index, -1 for a thread that is not one of this pool's workers.
    int GetThreadIndex(std::thread::id id) const;
    void Stop();

    size_t WorkerCount() const { return mWorkers.size(); }

private:
    void WorkerLoop();
    bool Queued() const { return mFirst < mTasks.size(); }
    // Takes the oldest queued task (under the lock).
    Task TakeFirst();

    bool mStop = false;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdleWake;
    // Tasks taken by a worker and not finished yet.
    int mRunning = 0;
    std::vector<std::thread> mWorkers;
    // The queue: mTasks[mFirst] is the oldest task. Emptied, it keeps its storage, so that a pool fed
    // batch after batch allocates nothing once the largest batch has been seen.
    std::vector<Task> mTasks;
    size_t mFirst = 0;
    std::unordered_map<std::thread::id, int> mIdle;
    std::unordered_map<std::thread::id, int> mIndex;
    bool mTablesReady = false;
};
