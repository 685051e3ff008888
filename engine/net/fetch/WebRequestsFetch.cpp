// The web page's transport: the browser's fetch through emscripten. The browser answers between
// frames; Poll finishes the answered transfers in frame phase 1, as the desktop's does.
#include "engine/diag/Log.h"
#include "engine/net/WebRequests.h"

#include <algorithm>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <unistd.h>

namespace {

// What the browser's callbacks write and Poll reads.
struct Answer {
    std::size_t maxBytes = 0;
    emscripten_fetch_t* fetch = nullptr; // null once closed or being closed
    bool answered = false;
    bool tooLarge = false;
    long status = 0;
    std::string body;
};

void Close(Answer& answer) {
    // Closing a fetch under way calls its error callback at once, which must not close it again.
    emscripten_fetch_t* fetch = answer.fetch;
    answer.fetch = nullptr;
    if (fetch)
        emscripten_fetch_close(fetch);
}

void Answered(emscripten_fetch_t* fetch) {
    auto& answer = *static_cast<Answer*>(fetch->userData);
    if (!answer.fetch)
        return;
    answer.status = fetch->status;
    if (fetch->numBytes > answer.maxBytes)
        answer.tooLarge = true;
    else if (fetch->data && fetch->status < 400)
        answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    answer.answered = true;
    Close(answer);
}

// A response announced or grown past the cap is given up as it arrives.
void Progress(emscripten_fetch_t* fetch) {
    auto& answer = *static_cast<Answer*>(fetch->userData);
    if (!answer.fetch ||
        (fetch->totalBytes <= answer.maxBytes && fetch->dataOffset + fetch->numBytes <= answer.maxBytes))
        return;
    answer.tooLarge = true;
    answer.answered = true;
    Close(answer);
}

} // namespace

struct WebRequests::Transfer {
    std::shared_ptr<WebRequest> request;
    Answer answer;
    std::filesystem::path file;
    bool toFile = false;
    double startedMs = 0;
    long timeoutMs = 0;
};

WebRequests::WebRequests(Log& logTo, Trace* traceTo) : log(logTo), trace(traceTo) {}

WebRequests::~WebRequests() {
    for (auto& transfer : transfers)
        Close(transfer->answer);
}

std::string WebRequests::Begin(const std::shared_ptr<WebRequest>& request, const std::filesystem::path* file,
                               const WebRequestLimits& limits) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->answer.maxBytes = limits.maxBytes;
    transfer->timeoutMs = limits.totalTimeoutMs;
    if (file) {
        // Created now, as the desktop's is, so a folder that cannot be written fails at once.
        std::FILE* out = std::fopen(file->c_str(), "wb");
        if (!out)
            return "cannot write " + file->string();
        std::fclose(out);
        transfer->file = *file;
        transfer->toFile = true;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser has no separate connect time-out; the whole request is held to the longer one.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(limits.connectTimeoutMs, limits.totalTimeoutMs));
    attr.onsuccess = Answered;
    attr.onerror = Answered;
    attr.onprogress = Progress;
    attr.userData = &transfer->answer;
    transfer->startedMs = emscripten_get_now();
    transfer->answer.fetch = emscripten_fetch(&attr, request->url.c_str());
    if (!transfer->answer.fetch)
        return "cannot start a transfer";
    transfers.push_back(std::move(transfer));
    return {};
}

void WebRequests::Poll() {
    for (std::size_t i = 0; i < transfers.size();) {
        if (transfers[i]->answer.answered)
            Finish(*transfers[i], 0);
        else
            ++i;
    }
}

// A page cannot wait inside a frame; the browser answers between frames.
void WebRequests::WaitForActivity(int) {}

void WebRequests::Finish(Transfer& transfer, int) {
    WebRequest& request = *transfer.request;
    Answer& answer = transfer.answer;
    request.status = answer.status;
    if (answer.tooLarge)
        request.error = "response larger than " + std::to_string(answer.maxBytes) + " bytes";
    else if (answer.status == 0)
        request.error = emscripten_get_now() - transfer.startedMs >= static_cast<double>(transfer.timeoutMs)
                            ? "Timeout was reached"
                            : "Couldn't connect to server";
    else if (answer.status >= 400)
        request.error = "HTTP error " + std::to_string(answer.status);
    if (request.error.empty()) {
        request.bytes = answer.body.size();
        if (transfer.toFile) {
            std::FILE* out = std::fopen(transfer.file.c_str(), "wb");
            bool written =
                out && std::fwrite(answer.body.data(), 1, answer.body.size(), out) == answer.body.size();
            written = out && std::fflush(out) == 0 && fsync(fileno(out)) == 0 && written;
            if (out)
                written = std::fclose(out) == 0 && written;
            if (!written)
                request.error = "cannot write the response to disk";
        } else {
            request.body = std::move(answer.body);
        }
    }
    if (!request.error.empty())
        request.body.clear();
    request.done = true;
    TraceDone(request);
    std::erase_if(transfers, [&](const auto& t) { return t.get() == &transfer; });
}
