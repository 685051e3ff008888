#pragma once

#include "platform/ads/AdNotice.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// An ad network behaving like an SDK's test ad units, on a thread of its own: a load fills or
// fails (as the mode and the next-load overrides say) after the latency, a shown ad opens at
// once. Answers are handed to the main thread by Collect; an answer due by a frame's time is
// always there in that frame, so runs at a fixed step are repeatable.
class SandboxAdNetwork {
public:
    SandboxAdNetwork(AdMode mode, double latencySeconds);
    ~SandboxAdNetwork();
    SandboxAdNetwork(const SandboxAdNetwork&) = delete;
    SandboxAdNetwork& operator=(const SandboxAdNetwork&) = delete;

    double Latency() const { return latency; }
    // Main thread: queues a command for the network's thread (started on the first one).
    void Send(AdCommand command);
    // Main thread: appends every answer that has arrived; first waits for the answers of commands
    // due by now. Takes no lock and allocates nothing while nothing is due or waiting.
    void Collect(double now, std::vector<AdNotice>& out);
    // The network's thread, once started.
    std::thread::id ThreadId() const { return thread.get_id(); }

private:
    void Run();
    void Answer(const AdCommand& command, std::vector<AdNotice>& out);

    const AdMode mode;
    const double latency;

    std::mutex commandsMutex;
    std::condition_variable commandsReady;
    std::vector<AdCommand> commands;
    bool stopping = false;

    std::mutex noticesMutex;
    std::condition_variable noticesReady;
    std::vector<AdNotice> notices;
    std::atomic<bool> hasNotices{false};
    std::atomic<std::uint64_t> answered{0};

    // Main thread only.
    std::uint64_t sent = 0;
    double earliestUnanswered = 0;

    // Network thread only: -1 follow the mode, 0 fail, 1 fill, per kind.
    std::array<int, 3> nextLoad{-1, -1, -1};

    std::thread thread;
};
