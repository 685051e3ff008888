// The desktop's transport: libcurl's multi interface.
#include "engine/diag/Log.h"
#include "engine/net/WebRequests.h"

#include <cstdio>
#include <curl/curl.h>
#include <unistd.h>

struct WebRequests::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    std::FILE* file = nullptr;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

namespace {

// libcurl and the TLS library under it start at the first request, so a game that never goes
// online (no promotion server set) keeps their few megabytes of state out of memory.
CURLM* StartLibcurl(Log& log) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        log.Error("Web requests: cannot start libcurl");
        return nullptr;
    }
    CURLM* multi = curl_multi_init();
    if (!multi) {
        curl_global_cleanup();
        log.Error("Web requests: cannot start libcurl");
    }
    return multi;
}

} // namespace

WebRequests::WebRequests(Log& logTo, Trace* traceTo) : log(logTo), trace(traceTo) {}

WebRequests::~WebRequests() {
    if (!multi)
        return;
    for (auto& transfer : transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi), transfer->easy);
        curl_easy_cleanup(transfer->easy);
        if (transfer->file)
            std::fclose(transfer->file);
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi));
    curl_global_cleanup();
}

std::size_t WebRequests::OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    WebRequest& request = *transfer.request;
    const std::size_t length = size * count;
    if (request.bytes + length > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    if (transfer.file) {
        if (std::fwrite(data, 1, length, transfer.file) != length) {
            transfer.writeFailed = true;
            return 0;
        }
    } else {
        request.body.append(data, length);
    }
    request.bytes += length;
    return length;
}

std::string WebRequests::Begin(const std::shared_ptr<WebRequest>& request, const std::filesystem::path* file,
                               const WebRequestLimits& limits) {
    if (!multi)
        multi = StartLibcurl(log);
    if (!multi)
        return "web requests are not available";
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->maxBytes = limits.maxBytes;
    if (file) {
        transfer->file = std::fopen(file->c_str(), "wb");
        if (!transfer->file)
            return "cannot write " + file->string();
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        if (transfer->file)
            std::fclose(transfer->file);
        return "cannot start a transfer";
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Every encoding this libcurl decodes; static hosts and CDNs gzip text files when asked.
    // maxBytes holds for the decoded body, so a small compressed answer cannot unpack past it.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequests::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        if (transfer->file)
            std::fclose(transfer->file);
        return "cannot start a transfer";
    }
    transfers.push_back(std::move(transfer));
    return {};
}

void WebRequests::Poll() {
    if (!multi || transfers.empty())
        return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer)
            Finish(*transfer, message->data.result);
    }
}

void WebRequests::WaitForActivity(int ms) {
    if (multi && !transfers.empty())
        curl_multi_poll(static_cast<CURLM*>(multi), nullptr, 0, ms, nullptr);
}

void WebRequests::Finish(Transfer& transfer, int curlCode) {
    WebRequest& request = *transfer.request;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.status);
    if (transfer.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED)
        request.error = "response larger than " + std::to_string(transfer.maxBytes) + " bytes";
    else if (transfer.writeFailed)
        request.error = "cannot write the response to disk";
    else if (curlCode != CURLE_OK)
        request.error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
    else if (request.status >= 400)
        request.error = "HTTP error " + std::to_string(request.status);
    if (transfer.file) {
        bool flushed = std::fflush(transfer.file) == 0 && fsync(fileno(transfer.file)) == 0;
        flushed = std::fclose(transfer.file) == 0 && flushed;
        transfer.file = nullptr;
        if (!flushed && request.error.empty())
            request.error = "cannot write the response to disk";
    }
    if (!request.error.empty())
        request.body.clear();
    request.done = true;
    curl_multi_remove_handle(static_cast<CURLM*>(multi), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    TraceDone(request);
    std::erase_if(transfers, [&](const auto& t) { return t.get() == &transfer; });
}
