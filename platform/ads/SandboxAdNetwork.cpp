/*
 * Answers ad commands on a worker thread and hands the notices to the main thread. Send numbers
 * and queues a command, Run takes the queue in batches and has Answer turn each command into
 * notices, and Collect moves those to the caller. Each direction has its own mutex, and the
 * sequence numbers tell Collect when the worker has caught up.
 */
#include "platform/ads/SandboxAdNetwork.h"

#include <limits>

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

} // namespace

SandboxAdNetwork::SandboxAdNetwork(AdMode adMode, double latencySeconds)
    : mode(adMode), latency(latencySeconds), earliestUnanswered(never) {
    commands.reserve(16);
    notices.reserve(16);
}

SandboxAdNetwork::~SandboxAdNetwork() {
    if (!thread.joinable())
        return;
    {
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep. Commands still queued are dropped.
        std::lock_guard lock(commandsMutex);
        stopping = true;
    }
    commandsReady.notify_one();
    thread.join();
}

void SandboxAdNetwork::Send(AdCommand command) {
    command.sequence = ++sent;
    if (command.due < earliestUnanswered)
        earliestUnanswered = command.due;
    if (!thread.joinable())
        thread = std::thread([this] { Run(); });
    {
        std::lock_guard lock(commandsMutex);
        commands.push_back(command);
    }
    commandsReady.notify_one();
}

void SandboxAdNetwork::Collect(double now, std::vector<AdNotice>& out) {
    // With commands due at 1.5 and 3.0, a call at 1.0 does not wait; one at 1.5 waits for both. As
    // everything sent is then answered, the earliest time can go back to never. Notices may
    // therefore arrive early, each carrying its due time.
    if (earliestUnanswered <= now) {
        std::unique_lock lock(noticesMutex);
        noticesReady.wait(lock, [this] { return answered.load(std::memory_order_acquire) >= sent; });
        earliestUnanswered = never;
    }
    if (!hasNotices.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(noticesMutex);
    for (AdNotice& n : notices)
        out.push_back(std::move(n));
    notices.clear();
    // Relaxed is enough: the worker sets the flag under this same mutex.
    hasNotices.store(false, std::memory_order_relaxed);
}

void SandboxAdNetwork::Run() {
    std::vector<AdCommand> batch;
    std::vector<AdNotice> answers;
    batch.reserve(16);
    answers.reserve(16);
    for (;;) {
        {
            std::unique_lock lock(commandsMutex);
            commandsReady.wait(lock, [this] { return stopping || !commands.empty(); });
            if (stopping)
                return;
            // Swapping keeps the lock short and reuses both buffers; the answers are made without
            // holding it.
            batch.swap(commands);
        }
        for (const AdCommand& c : batch)
            Answer(c, answers);
        {
            std::lock_guard lock(noticesMutex);
            for (AdNotice& n : answers)
                notices.push_back(std::move(n));
            if (!notices.empty())
                hasNotices.store(true, std::memory_order_release);
            // The batch is not empty here, and its last command has the highest number. This is
            // stored even when no notice came out, as for NextLoad, or Collect would wait forever.
            answered.store(batch.back().sequence, std::memory_order_release);
        }
        noticesReady.notify_all();
        batch.clear();
        answers.clear();
    }
}

void SandboxAdNetwork::Answer(const AdCommand& c, std::vector<AdNotice>& out) {
    using T = AdNotice::Type;
    // The returned reference holds only until the next notice is added, so callers use it at once.
    auto notice = [&](T type) -> AdNotice& {
        AdNotice& n = out.emplace_back();
        n.type = type;
        n.sequence = c.sequence;
        n.adId = c.adId;
        n.due = c.due;
        return n;
    };
    auto& override = nextLoad[static_cast<size_t>(c.kind)];
    switch (c.type) {
    case AdCommand::Type::NextLoad:
        override = c.fill ? 1 : 0;
        break;
    case AdCommand::Type::Load: {
        // An override serves one load: in Fill mode, NextLoad without fill makes the next load
        // fail, and the one after it fills again.
        bool fill = override >= 0 ? override == 1 : mode == AdMode::Fill;
        override = -1;
        if (fill)
            notice(T::Loaded);
        else
            notice(T::FailedToLoad).message = "No fill";
        break;
    }
    case AdCommand::Type::Show:
        notice(T::Opening);
        if (c.kind == AdKind::RewardedVideo)
            notice(T::Started);
        break;
    case AdCommand::Type::Reward:
        notice(T::Rewarded).reward = Reward{"seconds", 20};
        break;
    case AdCommand::Type::Close:
        notice(T::Closed);
        break;
    case AdCommand::Type::Leave:
        notice(T::LeftApplication);
        break;
    }
}
