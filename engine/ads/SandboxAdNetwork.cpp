/*
 * Answers ad commands on a worker and brings the answers back to the main thread. Send posts a job
 * that runs Answer there and returns a closure, which appends the notices to Collect's vector.
 * Each answer is made without waiting and carries its command's due time, so the receiver must
 * hold early ones back.
 */
#include "engine/ads/SandboxAdNetwork.h"

#include <limits>

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

} // namespace

// Infinity means no command is outstanding, so Collect has nothing to wait for until Send lowers
// it.
SandboxAdNetwork::SandboxAdNetwork(AdMode adMode, double latencySeconds, WorkerMode workerMode)
    : mode(adMode), latency(latencySeconds), earliestUnanswered(never), worker(workerMode) {}

void SandboxAdNetwork::Send(AdCommand command) {
    command.sequence = ++sent;
    if (command.due < earliestUnanswered)
        earliestUnanswered = command.due;
    worker.Post([this, command]() -> std::function<void()> {
        std::vector<AdNotice> answers;
        Answer(command, answers);
        if (answers.empty())
            return {};
        return [this, answers = std::move(answers)]() mutable {
            for (AdNotice& n : answers)
                collecting->push_back(std::move(n));
        };
    });
}

void SandboxAdNetwork::Collect(double now, std::vector<AdNotice>& out) {
    const bool due = earliestUnanswered <= now;
    if (due)
        earliestUnanswered = never;
    // Valid only during the Deliver call below, where the closures from Send write through it.
    collecting = &out;
    worker.Deliver(due);
    collecting = nullptr;
}

void SandboxAdNetwork::Answer(const AdCommand& c, std::vector<AdNotice>& out) {
    using T = AdNotice::Type;
    auto notice = [&](T type) -> AdNotice& {
        // The returned reference lasts only until the next notice is added, as out may reallocate.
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
        // An override beats the mode for one load, then -1 restores the mode.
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
