#include "engine/thread/Worker.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const char* Name(WorkerMode mode) {
    return mode == WorkerMode::Thread ? "thread" : "main loop";
}

// Results come only through Deliver, on the caller's thread, in the order posted; the work runs
// on the worker's own thread unless the worker is a main-loop step.
TEST(WorkerTest, ResultsArriveOnlyThroughDeliverInPostingOrder) {
    for (WorkerMode mode : {WorkerMode::Thread, WorkerMode::MainLoop}) {
        SCOPED_TRACE(Name(mode));
        Worker worker(mode);
        const auto game = std::this_thread::get_id();
        std::vector<int> delivered;
        std::vector<std::thread::id> workedOn;
        for (int i = 0; i < 50; ++i)
            worker.Post([&, i] {
                workedOn.push_back(std::this_thread::get_id());
                return [&, i] {
                    EXPECT_EQ(std::this_thread::get_id(), game);
                    delivered.push_back(i);
                };
            });
        std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(delivered.empty()) << "delivered without Deliver";
        EXPECT_FALSE(worker.Idle());
        worker.Deliver(true);
        ASSERT_EQ(delivered.size(), 50u);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(delivered[i], i);
        EXPECT_TRUE(worker.Idle());
        for (auto id : workedOn)
            EXPECT_EQ(id == game, mode == WorkerMode::MainLoop);
        EXPECT_EQ(worker.ThreadId() == game, mode == WorkerMode::MainLoop);
    }
}

// Without waiting, a main-loop step runs one job per call, so a long queue spreads over frames;
// a job with nothing to hand back still counts as delivered.
TEST(WorkerTest, AMainLoopStepRunsOneJobPerDeliver) {
    Worker worker(WorkerMode::MainLoop);
    int ran = 0;
    for (int i = 0; i < 3; ++i)
        worker.Post([&]() -> std::function<void()> {
            ++ran;
            return {};
        });
    for (int step = 1; step <= 3; ++step) {
        worker.Deliver(false);
        EXPECT_EQ(ran, step);
    }
    EXPECT_TRUE(worker.Idle());
    worker.Deliver(false);
    EXPECT_EQ(ran, 3);
}

// A result may post more work; it is delivered at a later call, never lost.
TEST(WorkerTest, AResultThatPostsAgainIsDeliveredLater) {
    for (WorkerMode mode : {WorkerMode::Thread, WorkerMode::MainLoop}) {
        SCOPED_TRACE(Name(mode));
        Worker worker(mode);
        std::vector<std::string> seen;
        worker.Post([&] {
            return [&] {
                seen.push_back("first");
                worker.Post([&] { return [&] { seen.push_back("second"); }; });
            };
        });
        worker.Deliver(true);
        EXPECT_EQ(seen, std::vector<std::string>{"first"});
        worker.Deliver(true);
        EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    }
}

// A worker destroyed with work queued stops without delivering it.
TEST(WorkerTest, DestroyedWithWorkQueuedItStopsCleanly) {
    int delivered = 0;
    {
        Worker worker(WorkerMode::Thread);
        for (int i = 0; i < 100; ++i)
            worker.Post([&] {
                std::this_thread::sleep_for(1ms);
                return [&] { ++delivered; };
            });
    }
    EXPECT_EQ(delivered, 0);
}

} // namespace
