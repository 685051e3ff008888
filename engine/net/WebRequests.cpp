/*
 * Turns an address into a WebRequest the caller can watch, and leaves the network work to the
 * transport's Begin. Get and Download both go through Start, which traces the start, checks the
 * address and then either hands the request to Begin or finishes it on the spot with the reason. A
 * request that Begin accepted is finished later by the transport, which calls TraceDone itself.
 * Without a trace the requests run the same, just unrecorded.
 */
#include "engine/net/WebRequests.h"

#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Only web addresses, and none with bytes that could end a header line or hide a part.
bool Fetchable(std::string_view url) {
    bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        // Read as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be -61, count as
        // below 0x20 and get the address refused.
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    return clean && (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"));
}

} // namespace

std::shared_ptr<const WebRequest> WebRequests::Get(std::string_view url, const WebRequestLimits& limits) {
    return Start(url, nullptr, limits);
}

std::shared_ptr<const WebRequest> WebRequests::Download(std::string_view url,
                                                        const std::filesystem::path& file,
                                                        const WebRequestLimits& limits) {
    return Start(url, &file, limits);
}

std::shared_ptr<const WebRequest> WebRequests::Start(std::string_view url, const std::filesystem::path* file,
                                                     const WebRequestLimits& limits) {
    auto request = std::make_shared<WebRequest>();
    request->url = std::string(url);
    TraceStart(*request);
    std::string why = Fetchable(url) ? Begin(request, file, limits)
                                     : std::string("refused address: only http and https are fetched");
    // Begin answers with an empty string when the transfer is under way; otherwise no Poll will
    // ever finish this request, so it is finished here.
    if (!why.empty()) {
        request->error = std::move(why);
        request->done = true;
        TraceDone(*request);
    }
    return request;
}

void WebRequests::TraceStart(const WebRequest& request) {
    if (!trace)
        return;
    nlohmann::json fields{{"url", request.url}};
    // An address that is not valid UTF-8 would make dump throw; replace writes a substitute
    // character instead.
    trace->Members("request", fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void WebRequests::TraceDone(const WebRequest& request) {
    if (!trace)
        return;
    nlohmann::json fields{{"url", request.url}};
    if (request.error.empty())
        fields["status"] = request.status;
    else
        fields["error"] = request.error;
    fields["bytes"] = request.bytes;
    trace->Members("request", fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
