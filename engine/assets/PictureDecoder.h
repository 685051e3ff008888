#pragma once

#include "engine/assets/Picture.h"
#include "engine/thread/Worker.h"

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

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

// Decodes PNG pictures on the background worker, so a large one never holds up a frame.
// Finished pictures reach their tickets in frame phase 1, in the order they were handed in; the
// pixel cap is checked before any pixel memory is taken.
class PictureDecoder {
public:
    // waitEachFrame: every Poll first waits for the pictures handed in before it, so a run at a
    // fixed step delivers each picture in the same frame every time (headless runs).
    explicit PictureDecoder(bool waitEachFrame, WorkerMode mode = WorkerMode::Thread);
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
    std::thread::id ThreadId() const { return worker.ThreadId(); }

private:
    const bool waitEachFrame;
    Worker worker;
};
