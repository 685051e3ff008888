/*
 * Decodes PNG bytes on a second thread and hands the results back on the game thread. Decode
 * queues a job under jobsMutex, Run takes the whole queue as one batch and puts each result in
 * finished under doneMutex, and Poll moves those results into their tickets. Run leaves the
 * ticket's fields alone, so tickets need no lock of their own.
 */
#include "platform/assets/PictureDecoder.h"

PictureDecoder::PictureDecoder(bool waitForEachFrame) : waitEachFrame(waitForEachFrame) {
    jobs.reserve(4);
    finished.reserve(4);
    delivering.reserve(4);
}

PictureDecoder::~PictureDecoder() {
    if (!thread.joinable())
        return;
    {
        // Run looks at stopping only between batches: the batch in hand is decoded to its end,
        // while jobs still queued are dropped and their tickets never become done.
        std::lock_guard lock(jobsMutex);
        stopping = true;
    }
    jobsReady.notify_one();
    thread.join();
}

std::shared_ptr<DecodedPicture> PictureDecoder::Decode(std::string bytes, std::size_t maxPixels) {
    auto ticket = std::make_shared<DecodedPicture>();
    if (!thread.joinable())
        thread = std::thread([this] { Run(); });
    ++handedIn;
    {
        std::lock_guard lock(jobsMutex);
        jobs.push_back(Job{ticket, std::move(bytes), maxPixels, {}, {}});
    }
    jobsReady.notify_one();
    return ticket;
}

void PictureDecoder::WaitForAll() {
    if (decodedCount.load(std::memory_order_acquire) >= handedIn)
        return;
    std::unique_lock lock(doneMutex);
    // decodedCount rises under doneMutex, so the last picture cannot slip in between this test and
    // the sleep and leave the wait without a wake-up.
    doneReady.wait(lock, [this] { return decodedCount.load(std::memory_order_acquire) >= handedIn; });
}

void PictureDecoder::Poll() {
    if (waitEachFrame)
        WaitForAll();
    if (!hasFinished.load(std::memory_order_acquire))
        return;
    {
        std::lock_guard lock(doneMutex);
        // delivering is empty here, so the swap leaves finished empty and the lock is held only
        // briefly.
        delivering.swap(finished);
        hasFinished.store(false, std::memory_order_relaxed);
    }
    for (Job& job : delivering) {
        job.ticket->picture = std::move(job.picture);
        job.ticket->error = std::move(job.error);
        job.ticket->done = true;
    }
    // The pixels have moved to their tickets; the tickets' owners may have let go of them.
    delivering.clear();
}

void PictureDecoder::Finish() {
    WaitForAll();
    Poll();
}

void PictureDecoder::Run() {
    std::vector<Job> batch;
    batch.reserve(4);
    for (;;) {
        {
            std::unique_lock lock(jobsMutex);
            jobsReady.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping)
                return;
            batch.swap(jobs);
        }
        for (Job& job : batch) {
            if (!DecodePng(job.bytes, job.maxPixels, job.picture, job.error))
                job.picture = {};
            job.bytes = {};
            {
                std::lock_guard lock(doneMutex);
                finished.push_back(std::move(job));
                hasFinished.store(true, std::memory_order_release);
                decodedCount.fetch_add(1, std::memory_order_release);
            }
            doneReady.notify_all();
        }
        batch.clear();
    }
}
