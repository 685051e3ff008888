#pragma once

#include "platform/assets/Picture.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One picture handed to the decoder: done once a Poll has delivered it, then its pixels or an
// error. Read and taken on the game thread only.
class DecodedPicture {
public:
    bool IsDone() const { return done; }
    const std::string& Error() const { return error; }
    // The decoded pixels, moved out; empty after the first take or on an error.
    Picture TakePicture() { return std::move(picture); }

private:
    friend class PictureDecoder;
    Picture picture;
    std::string error;
    bool done = false;
};

// Decodes PNG pictures on a thread of its own (started on the first picture), so a large one
// never holds up a frame. Finished pictures reach their tickets in frame phase 1, in the order
// they were handed in; the pixel cap is checked before any pixel memory is taken.
class PictureDecoder {
public:
    // waitEachFrame: every Poll first waits for the pictures handed in before it, so a run at a
    // fixed step delivers each picture in the same frame every time (headless runs).
    explicit PictureDecoder(bool waitEachFrame);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Game thread: queues the PNG bytes for decoding.
    std::shared_ptr<DecodedPicture> Decode(std::string bytes, std::size_t maxPixels);
    // Frame phase 1: delivers the pictures finished since the last Poll. Takes no lock and
    // allocates nothing while none is due.
    void Poll();
    // Game thread: waits for every picture handed in so far and delivers them all.
    void Finish();
    // The decoding thread, once started.
    std::thread::id ThreadId() const { return thread.get_id(); }

private:
    struct Job {
        std::shared_ptr<DecodedPicture> ticket;
        std::string bytes;
        std::size_t maxPixels = 0;
        Picture picture;
        std::string error;
    };
    void Run();
    void WaitForAll();

    const bool waitEachFrame;

    std::mutex jobsMutex;
    std::condition_variable jobsReady;
    std::vector<Job> jobs;
    bool stopping = false;

    std::mutex doneMutex;
    std::condition_variable doneReady;
    std::vector<Job> finished;
    std::atomic<bool> hasFinished{false};
    std::atomic<std::uint64_t> decodedCount{0};

    // Game thread only.
    std::uint64_t handedIn = 0;
    std::vector<Job> delivering;

    std::thread thread;
};
