/*
 * Runs queued functions on worker threads that share one queue guarded by mMutex. AddTask appends
 * a task, a worker sleeping on mWake takes the oldest one and runs it outside the lock, and the
 * worker that leaves nothing queued or running signals mIdleWake for WaitIdle. Stop takes
 * precedence over the queue: tasks not yet taken are left unrun.
 */
#include "core/ThreadPool.h"

#include <exception>

#include "core/Log.h"

ThreadPool::~ThreadPool() {
    // A started pool destroyed without Stop would end the program; stop it here instead.
    Stop();
}

void ThreadPool::Start(unsigned workers) {
    // hardware_concurrency may answer 0 when the count is unknown, hence the minimum of one below.
    unsigned n = workers != 0 ? workers : std::thread::hardware_concurrency();
    if (n == 0)
        n = 1;
    {
        // Workers wait until the tables exist before taking their first task.
        std::lock_guard<std::mutex> lock(mMutex);
        mTablesReady = false;
    }
    for (unsigned i = 0; i < n; ++i)
        mWorkers.emplace_back(&ThreadPool::WorkerLoop, this);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (unsigned i = 0; i < n; ++i) {
            mIdle[mWorkers[i].get_id()] = 1;
            mIndex[mWorkers[i].get_id()] = static_cast<int>(i);
        }
        mTablesReady = true;
    }
    mWake.notify_all();
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // The condition is tested before sleeping, so a task queued while this worker was busy
            // is found even though its notification woke nobody.
            mWake.wait(lock, [this] { return mStop || (mTablesReady && Queued()); });
            if (mStop)
                return;
            mIdle[std::this_thread::get_id()] = 0;
            task = TakeFirst();
            ++mRunning;
        }
        // An exception leaving a thread's function would end the program, so it is logged here and
        // the worker goes on.
        try {
            task();
        } catch (const std::exception& e) {
            Log::Line() << "ThreadPool: a task threw: " << e.what();
        } catch (...) {
            Log::Line() << "ThreadPool: a task threw an unknown exception";
        }
        task = nullptr; // what the task holds goes before the owner hears that it ended
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mIdle[std::this_thread::get_id()] = 1;
            // The count drops and the queue is checked under one lock, so no task can be added or
            // taken between the two.
            idle = --mRunning == 0 && !Queued();
        }
        if (idle)
            mIdleWake.notify_all();
    }
}

ThreadPool::Task ThreadPool::TakeFirst() {
    Task task = std::move(mTasks[mFirst++]);
    // Needs a non-empty queue. With 2048 entries stored and 1024 taken, the 1024 left move to the
    // front; waiting until half is taken keeps that move rare.
    if (mFirst == mTasks.size()) {
        mTasks.clear();
        mFirst = 0;
    } else if (mFirst >= 1024 && mFirst * 2 >= mTasks.size()) {
        // A queue that is never drained drops its taken half now and then.
        mTasks.erase(mTasks.begin(), mTasks.begin() + static_cast<std::ptrdiff_t>(mFirst));
        mFirst = 0;
    }
    return task;
}

void ThreadPool::AddTask(const Task& task, bool deferNotify) {
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.push_back(task);
    // A caller that defers must call NotifyAll after the batch, or sleeping workers stay asleep.
    if (!deferNotify)
        mWake.notify_one();
}

void ThreadPool::NotifyAll() { mWake.notify_all(); }

bool ThreadPool::HasPendingTasks() {
    std::lock_guard<std::mutex> lock(mMutex);
    return Queued();
}

bool ThreadPool::IsBusy() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (Queued())
        return true;
    for (const auto& entry : mIdle)
        if (entry.second == 0)
            return true;
    return false;
}

void ThreadPool::WaitIdle() {
    std::unique_lock<std::mutex> lock(mMutex);
    // Without workers nothing would ever empty the queue, so an empty mWorkers also ends the wait.
    mIdleWake.wait(lock, [this] { return mStop || mWorkers.empty() || (!Queued() && mRunning == 0); });
}

void ThreadPool::ResetWorkerFlags() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& worker : mWorkers)
        mIdle[worker.get_id()] = 1;
}

int ThreadPool::GetThreadIndex(std::thread::id id) const {
    // Read without the lock: this relies on Start having filled the table before mTablesReady lets
    // a task run.
    auto found = mIndex.find(id);
    return found == mIndex.end() ? -1 : found->second;
}

void ThreadPool::Stop() {
    {
        // Setting the flag under the lock keeps a worker from missing the wake-up between its test
        // and its sleep. Tasks already running are waited for by the joins, so a task must not
        // call Stop itself.
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    mIdleWake.notify_all();
    for (auto& worker : mWorkers)
        if (worker.joinable())
            worker.join();
    mWorkers.clear();
}
