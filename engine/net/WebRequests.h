#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Log;
class Trace;

// Limits of one request; a response over maxBytes fails as it arrives, not after.
struct WebRequestLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    std::size_t maxBytes = 1 << 20;
    long maxRedirects = 3;
};

// One GET request. The game thread reads it; only WebRequests::Poll writes it.
class WebRequest {
public:
    const std::string& Url() const { return url; }
    // Finished, with or without an error.
    bool IsDone() const { return done; }
    // Empty on success; a transport failure, a refused address or an HTTP error status.
    const std::string& Error() const { return error; }
    // The body; empty for a request that writes to a file.
    const std::string& Text() const { return body; }
    long Status() const { return status; }
    std::size_t Bytes() const { return bytes; }

private:
    friend class WebRequests;
    std::string url;
    std::string body;
    std::string error;
    long status = 0;
    std::size_t bytes = 0;
    bool done = false;
};

// GET requests, on libcurl's multi interface on the desktop and the browser's fetch in a web page:
// Poll, once per frame in frame phase 1, moves every transfer on without waiting (and finishes
// those the browser has answered), so no frame waits on the network. Only http and https addresses
// are fetched, with TLS verification on. Every request is a trace line when it starts and when
// it ends.
class WebRequests {
public:
    WebRequests(Log& log, Trace* trace);
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Starts a GET; the body is kept in memory. A refused address is done at once with an error.
    std::shared_ptr<const WebRequest> Get(std::string_view url, const WebRequestLimits& limits = {});
    // Starts a GET whose body is written to file as it arrives (created or truncated); the file
    // is flushed to disk before the request reports done without an error.
    std::shared_ptr<const WebRequest> Download(std::string_view url, const std::filesystem::path& file,
                                               const WebRequestLimits& limits = {});
    // Moves every transfer on and finishes those that have ended; never blocks.
    void Poll();
    int Running() const { return static_cast<int>(transfers.size()); }
    // Sleeps until a transfer has news or ms have passed; for headless runs, whose frames would
    // otherwise outrun the network. Returns at once with nothing running.
    void WaitForActivity(int ms);

private:
    struct Transfer;
    std::shared_ptr<const WebRequest> Start(std::string_view url, const std::filesystem::path* file,
                                            const WebRequestLimits& limits);
    // The transport's part of Start: the transfer under way, or why it could not begin.
    std::string Begin(const std::shared_ptr<WebRequest>& request, const std::filesystem::path* file,
                      const WebRequestLimits& limits);
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user);
    void Finish(Transfer& transfer, int curlCode);
    void TraceStart(const WebRequest& request);
    void TraceDone(const WebRequest& request);

    Log& log;
    Trace* trace;
    // The transport's own state: on the desktop the loaded libcurl and its multi handle.
    void* transport = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
};
