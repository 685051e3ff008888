/*
 * Splits each decode in two: the posted job decodes into its own locals, and the function it
 * returns fills the ticket when Poll or Finish has the worker deliver it.
 */
#include "engine/assets/PictureDecoder.h"

PictureDecoder::PictureDecoder(bool waitForEachFrame, WorkerMode mode)
    : waitEachFrame(waitForEachFrame), worker(mode) {}

std::shared_ptr<DecodedPicture> PictureDecoder::Decode(std::string bytes, std::size_t maxPixels) {
    auto ticket = std::make_shared<DecodedPicture>();
    worker.Post([ticket, bytes = std::move(bytes), maxPixels]() mutable -> std::function<void()> {
        Picture picture;
        std::string error;
        if (!DecodePng(bytes, maxPixels, picture, error))
            picture = {};
        // Frees the compressed bytes now instead of holding them until delivery.
        bytes = {};
        return
            [ticket = std::move(ticket), picture = std::move(picture), error = std::move(error)]() mutable {
                // The closure shares ownership of the ticket, so a caller may drop its copy before
                // delivery.
                ticket->picture = std::move(picture);
                ticket->error = std::move(error);
                ticket->done = true;
            };
    });
    return ticket;
}

void PictureDecoder::Poll() {
    worker.Deliver(waitEachFrame);
}

void PictureDecoder::Finish() {
    worker.Deliver(true);
}
