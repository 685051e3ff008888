#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Where a service's background work runs: on a thread of its own, or as a step of the main
// loop where the platform has no threads (a web page that is not cross-origin isolated).
enum class WorkerMode { Thread, MainLoop };

// The one background worker every threaded service uses. A job's work runs off the game thread
// (or in a main-loop step) and returns what to do with its result; that runs on the game thread
// in Deliver (frame phase 1), in the order the jobs were posted.
class Worker {
public:
    // Runs on the worker; the function it returns runs later on the game thread.
    using Job = std::function<std::function<void()>()>;

    explicit Worker(WorkerMode mode);
    // Joins the thread; work not yet delivered is dropped.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    WorkerMode Mode() const { return mode; }
    // Game thread: queues a job (the thread starts with the first one).
    void Post(Job job);
    // Frame phase 1: hands over every finished job's result, in posting order. waitForAll first
    // waits for every job posted so far; in main-loop mode it runs them all, otherwise one job
    // runs per call. Takes no lock and allocates nothing while nothing is waiting.
    void Deliver(bool waitForAll);
    // Game thread: true once every posted job has been delivered.
    bool Idle() const { return delivered == posted; }
    // The worker's thread, once started (the game thread's own id in main-loop mode).
    std::thread::id ThreadId() const;

private:
    void Run();
    void RunOneHere();

    const WorkerMode mode;

    std::mutex jobsMutex;
    std::condition_variable jobsReady;
    std::vector<Job> jobs;
    bool stopping = false;

    std::mutex doneMutex;
    std::condition_variable doneReady;
    std::vector<std::function<void()>> finished;
    std::atomic<std::uint64_t> finishedCount{0};

    // Game thread only.
    std::uint64_t posted = 0;
    std::uint64_t delivered = 0;
    std::vector<std::function<void()>> delivering;
    std::size_t nextHere = 0; // main-loop mode: the next job of `jobs` to run

    std::thread thread;
};
