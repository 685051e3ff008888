/*
 * Runs jobs in the background and hands their results back in posting order. Post fills `jobs`,
 * Run takes them in batches and appends each result to `finished`, and Deliver swaps that list out
 * and calls the results. In main-loop mode Deliver runs the jobs itself through RunOneHere,
 * without a thread. The counts `posted`, `finishedCount` and `delivered` show how far the work has
 * got.
 */
#include "engine/thread/Worker.h"

Worker::Worker(WorkerMode workerMode) : mode(workerMode) {
    jobs.reserve(8);
    finished.reserve(8);
    delivering.reserve(8);
}

Worker::~Worker() {
    if (!thread.joinable())
        return;
    {
        // Taking the lock keeps the flag from changing between Run's test of it and its going to
        // sleep, where the wake-up would be lost.
        std::lock_guard lock(jobsMutex);
        stopping = true;
    }
    jobsReady.notify_one();
    thread.join();
}

std::thread::id Worker::ThreadId() const {
    return mode == WorkerMode::MainLoop ? std::this_thread::get_id() : thread.get_id();
}

void Worker::Post(Job job) {
    ++posted;
    if (mode == WorkerMode::MainLoop) {
        jobs.push_back(std::move(job));
        return;
    }
    if (!thread.joinable())
        thread = std::thread([this] { Run(); });
    {
        std::lock_guard lock(jobsMutex);
        jobs.push_back(std::move(job));
    }
    jobsReady.notify_one();
}

void Worker::RunOneHere() {
    finished.push_back(jobs[nextHere++]());
    // The queue is emptied only once its last job has run, so nextHere is 0 again exactly then;
    // Deliver's loop stops on that.
    if (nextHere == jobs.size()) {
        jobs.clear();
        nextHere = 0;
    }
    finishedCount.fetch_add(1, std::memory_order_relaxed);
}

void Worker::Deliver(bool waitForAll) {
    if (delivered == posted)
        return;
    if (mode == WorkerMode::MainLoop) {
        do
            RunOneHere();
        while (waitForAll && nextHere != 0);
        delivering.swap(finished);
    } else {
        if (waitForAll && finishedCount.load(std::memory_order_acquire) < posted) {
            std::unique_lock lock(doneMutex);
            doneReady.wait(lock, [this] { return finishedCount.load(std::memory_order_acquire) >= posted; });
        }
        // Nothing new has finished, so the lock is not needed.
        if (finishedCount.load(std::memory_order_acquire) == delivered)
            return;
        std::lock_guard lock(doneMutex);
        delivering.swap(finished);
    }
    // Counted before the results run, so Idle called from inside one already includes this batch.
    delivered += delivering.size();
    for (auto& result : delivering)
        if (result)
            result();
    // The results' captures (pixels, notices) go here, after their owners took them.
    delivering.clear();
}

void Worker::Run() {
    std::vector<Job> batch;
    batch.reserve(8);
    for (;;) {
        {
            std::unique_lock lock(jobsMutex);
            jobsReady.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Tested only between batches: queued jobs are dropped, but the destructor's join
            // waits for a batch already taken.
            if (stopping)
                return;
            batch.swap(jobs);
        }
        for (Job& job : batch) {
            auto result = job();
            // Releases the job's own captures on this thread before its result is published.
            job = nullptr;
            {
                std::lock_guard lock(doneMutex);
                finished.push_back(std::move(result));
                finishedCount.fetch_add(1, std::memory_order_release);
            }
            doneReady.notify_all();
        }
        batch.clear();
    }
}
