#pragma once

#include "engine/ads/AdNotice.h"
#include "engine/thread/Worker.h"

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

// An ad network behaving like an SDK's test ad units, on the background worker: a load fills or
// fails (as the mode and the next-load overrides say) after the latency, a shown ad opens at
// once. Answers are handed to the main thread by Collect; an answer due by a frame's time is
// always there in that frame, so runs at a fixed step are repeatable.
class SandboxAdNetwork {
public:
    SandboxAdNetwork(AdMode mode, double latencySeconds, WorkerMode workerMode = WorkerMode::Thread);
    SandboxAdNetwork(const SandboxAdNetwork&) = delete;
    SandboxAdNetwork& operator=(const SandboxAdNetwork&) = delete;

    double Latency() const { return latency; }
    // Main thread: queues a command for the network.
    void Send(AdCommand command);
    // Main thread: appends every answer that has arrived; first waits for the answers of commands
    // due by now. Takes no lock and allocates nothing while nothing is due or waiting.
    void Collect(double now, std::vector<AdNotice>& out);
    // The network's thread, once started.
    std::thread::id ThreadId() const { return worker.ThreadId(); }

private:
    void Answer(const AdCommand& command, std::vector<AdNotice>& out);

    const AdMode mode;
    const double latency;

    // Main thread only.
    std::uint64_t sent = 0;
    double earliestUnanswered = 0;
    std::vector<AdNotice>* collecting = nullptr;

    // Worker only: -1 follow the mode, 0 fail, 1 fill, per kind.
    std::array<int, 3> nextLoad{-1, -1, -1};

    // Last, so its thread stops before the state it answers from goes.
    Worker worker;
};
