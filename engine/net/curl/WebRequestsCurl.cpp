// The desktop's transport: libcurl's multi interface.
#include "engine/diag/Log.h"
#include "engine/net/WebRequests.h"

#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <unistd.h>

// One GET under way, owned by transfers from a successful Begin until Finish erases it. It has no
// destructor that cleans up, so easy and file must be released before it is dropped.
struct WebRequests::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    std::FILE* file = nullptr;
    std::size_t maxBytes = 0;
    // OnData sets this or writeFailed before it stops a transfer, because libcurl reports both as
    // the same write error; Finish reads them to tell which it was.
    bool tooLarge = false;
    bool writeFailed = false;
};

namespace {

// libcurl is loaded when the first request comes rather than linked: linked, it and the libraries
// under it (TLS, Kerberos, LDAP, SSH, RTMP) load at every start, megabytes a game that stays
// offline (no promotion server set) never uses. Its ABI has kept this name since 2006.
constexpr const char* libcurlName = "libcurl.so.4";

// The library's functions and the one multi handle that carries every transfer. decltype takes
// each signature from curl's header without a link-time reference to the function.
struct Libcurl {
    CURLM* multi = nullptr;
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAdd = nullptr;
    decltype(&curl_multi_remove_handle) multiRemove = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
};

template <class Function> bool Find(void* library, const char* name, Function& to) {
    void* found = dlsym(library, name);
    // dlsym returns an object pointer; copying its bytes avoids a cast to a function pointer. A
    // missing name leaves to null.
    std::memcpy(&to, &found, sizeof to);
    return found != nullptr;
}

// Null, with a log line, when libcurl cannot be loaded or started; the requests then fail.
Libcurl* StartLibcurl(Log& log) {
    auto curl = std::make_unique<Libcurl>();
    // RTLD_NOW resolves the library's symbols here, so one that cannot be resolved fails at
    // loading, where it is logged, and not in the middle of a request.
    void* library = dlopen(libcurlName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        log.Error(std::string("Web requests: cannot load ") + libcurlName + " (" + (why ? why : "unknown") +
                  ")");
        return nullptr;
    }
    Libcurl& c = *curl;
    const bool found = Find(library, "curl_global_init", c.globalInit) &&
                       Find(library, "curl_global_cleanup", c.globalCleanup) &&
                       Find(library, "curl_multi_init", c.multiInit) &&
                       Find(library, "curl_multi_cleanup", c.multiCleanup) &&
                       Find(library, "curl_multi_add_handle", c.multiAdd) &&
                       Find(library, "curl_multi_remove_handle", c.multiRemove) &&
                       Find(library, "curl_multi_perform", c.multiPerform) &&
                       Find(library, "curl_multi_info_read", c.multiInfoRead) &&
                       Find(library, "curl_multi_poll", c.multiPoll) &&
                       Find(library, "curl_easy_init", c.easyInit) &&
                       Find(library, "curl_easy_cleanup", c.easyCleanup) &&
                       Find(library, "curl_easy_setopt", c.easySetopt) &&
                       Find(library, "curl_easy_getinfo", c.easyGetinfo) &&
                       Find(library, "curl_easy_strerror", c.easyStrerror);
    if (!found) {
        log.Error(std::string("Web requests: ") + libcurlName + " is too old (a function is missing)");
        return nullptr;
    }
    if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        log.Error("Web requests: cannot start libcurl");
        return nullptr;
    }
    c.multi = c.multiInit();
    if (!c.multi) {
        // globalInit has succeeded by now, so it is undone before giving up.
        c.globalCleanup();
        log.Error("Web requests: cannot start libcurl");
        return nullptr;
    }
    return curl.release();
}

Libcurl* Curl(void* transport) {
    return static_cast<Libcurl*>(transport);
}

} // namespace

WebRequests::WebRequests(Log& logTo, Trace* traceTo) : log(logTo), trace(traceTo) {}

// Drops what is still running: those requests never become done and get no end line in the trace.
// Each easy handle leaves the multi handle before its own cleanup, and globalCleanup comes after
// both, as libcurl requires.
WebRequests::~WebRequests() {
    Libcurl* curl = Curl(transport);
    if (!curl)
        return;
    for (auto& transfer : transfers) {
        curl->multiRemove(curl->multi, transfer->easy);
        curl->easyCleanup(transfer->easy);
        if (transfer->file)
            std::fclose(transfer->file);
    }
    curl->multiCleanup(curl->multi);
    curl->globalCleanup();
    // The library stays loaded: the TLS libraries under it may have exit handlers of their own.
    delete curl;
}

// libcurl calls this from inside Poll's multiPerform for each piece of the body; returning
// anything but length makes it abort the transfer.
std::size_t WebRequests::OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    WebRequest& request = *transfer.request;
    const std::size_t length = size * count;
    // Checked before the piece is stored, so neither body nor file goes past the cap. With
    // maxBytes 1000 and 900 bytes received, a piece of 100 still fits and one of 101 ends the
    // transfer.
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

// Only sets the transfer up; its bytes move when Poll runs. Until the push_back at the end nothing
// else will release the file and the easy handle, so each early return gives back what was opened
// by then.
std::string WebRequests::Begin(const std::shared_ptr<WebRequest>& request, const std::filesystem::path* file,
                               const WebRequestLimits& limits) {
    // A failed start leaves transport null, so the next request tries to load the library again.
    if (!transport)
        transport = StartLibcurl(log);
    Libcurl* curl = Curl(transport);
    if (!curl)
        return "web requests are not available";
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->maxBytes = limits.maxBytes;
    if (file) {
        transfer->file = std::fopen(file->c_str(), "wb");
        if (!transfer->file)
            return "cannot write " + file->string();
    }
    CURL* easy = curl->easyInit();
    if (!easy) {
        if (transfer->file)
            std::fclose(transfer->file);
        return "cannot start a transfer";
    }
    transfer->easy = easy;
    curl->easySetopt(easy, CURLOPT_URL, request->url.c_str());
    curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Fetchable saw just the first address; this holds redirects to the same two schemes.
    curl->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easySetopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl->easySetopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Ends a response whose announced length is over the cap before its body arrives; OnData's
    // count catches one that announces none.
    curl->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl->easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Every encoding this libcurl decodes; static hosts and CDNs gzip text files when asked.
    // maxBytes holds for the decoded body, so a small compressed answer cannot unpack past it.
    curl->easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl->easySetopt(easy, CURLOPT_WRITEFUNCTION, &WebRequests::OnData);
    // The Transfer keeps its heap address when the unique_ptr moves or the vector grows, so this
    // raw pointer holds until Finish erases it.
    curl->easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl->easySetopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl->multiAdd(curl->multi, easy) != CURLM_OK) {
        curl->easyCleanup(easy);
        if (transfer->file)
            std::fclose(transfer->file);
        return "cannot start a transfer";
    }
    transfers.push_back(std::move(transfer));
    return {};
}

void WebRequests::Poll() {
    Libcurl* curl = Curl(transport);
    if (!curl || transfers.empty())
        return;
    int running = 0;
    curl->multiPerform(curl->multi, &running);
    int left = 0;
    // Several transfers may end in one multiPerform, so the queue is emptied. Finish removes the
    // handle, which invalidates message; its result is therefore passed by value.
    while (CURLMsg* message = curl->multiInfoRead(curl->multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl->easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer)
            Finish(*transfer, message->data.result);
    }
}

void WebRequests::WaitForActivity(int ms) {
    if (Libcurl* curl = Curl(transport); curl && !transfers.empty())
        curl->multiPoll(curl->multi, nullptr, 0, ms, nullptr);
}

void WebRequests::Finish(Transfer& transfer, int curlCode) {
    Libcurl& curl = *Curl(transport);
    WebRequest& request = *transfer.request;
    curl.easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.status);
    // The flags come first, since after a refusal by OnData curlCode only says that a write
    // failed. The status comes last: libcurl counts a 404 as a completed transfer, and its error
    // page has already gone through OnData into the body or file.
    if (transfer.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED)
        request.error = "response larger than " + std::to_string(transfer.maxBytes) + " bytes";
    else if (transfer.writeFailed)
        request.error = "cannot write the response to disk";
    else if (curlCode != CURLE_OK)
        request.error = curl.easyStrerror(static_cast<CURLcode>(curlCode));
    else if (request.status >= 400)
        request.error = "HTTP error " + std::to_string(request.status);
    if (transfer.file) {
        bool flushed = std::fflush(transfer.file) == 0 && fsync(fileno(transfer.file)) == 0;
        // fclose stands on the left so that it runs even when the flush failed.
        flushed = std::fclose(transfer.file) == 0 && flushed;
        transfer.file = nullptr;
        if (!flushed && request.error.empty())
            request.error = "cannot write the response to disk";
    }
    // A failed request keeps no partial text, though bytes still tells how much was stored.
    if (!request.error.empty())
        request.body.clear();
    request.done = true;
    curl.multiRemove(curl.multi, transfer.easy);
    curl.easyCleanup(transfer.easy);
    TraceDone(request);
    // Last, because it destroys transfer, and the request with it if the caller has let go of its
    // pointer.
    std::erase_if(transfers, [&](const auto& t) { return t.get() == &transfer; });
}
