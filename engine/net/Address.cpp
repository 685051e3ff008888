/*
 * Turns different spellings of one web address into a single string, so that the result can serve
 * as a key, and percent-encodes text for use inside an address. NormalisedAddress cuts the address
 * into scheme, user part, host, port, path and query, treats each by its own rule and joins them
 * again. Escapes are put into upper case last, over the whole joined text. Nothing is decoded, so
 * an escaped letter and the plain letter remain different.
 */
#include "engine/net/Address.h"

#include <cctype>
#include <vector>

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The path's "." and ".." segments resolved as a request resolves them.
std::string WithoutDotSegments(std::string_view path) {
    std::vector<std::string_view> kept;
    size_t start = 1;
    // A start equal to the size is still a segment, the empty one after a final slash. Thus "/a/"
    // keeps "a" and "" and comes out as "/a/" again.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view segment = path.substr(start, end - start);
        const bool last = end == path.size();
        if (segment == "..") {
            // A ".." at the root has nothing to remove and is dropped. As the last segment it
            // leaves an empty one, so "/a/b/.." gives "/a/" with its slash, while "/a/./b/../c"
            // gives "/a/c".
            if (!kept.empty())
                kept.pop_back();
            if (last)
                kept.emplace_back();
        } else if (segment == ".") {
            if (last)
                kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view segment : kept) {
        out += '/';
        out += segment;
    }
    return out.empty() ? "/" : out;
}

std::string UpperEscapes(std::string text) {
    // The bound keeps both digits inside the text, so a "%" cut off at the end is left alone;
    // "%2f" becomes "%2F".
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '%' && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            text[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
            text[i + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 2])));
        }
    return text;
}

// A letter, then letters, digits, "+", "-" or ".".
bool Scheme(std::string_view text) {
    if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0)
        return false;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

} // namespace

std::string NormalisedAddress(std::string_view url) {
    url = url.substr(0, url.find('#'));
    const size_t schemeEnd = url.find("://");
    // Without a valid scheme only the fragment has been cut off, and case, dots and escapes stay
    // as they came.
    if (schemeEnd == std::string_view::npos || !Scheme(url.substr(0, schemeEnd)))
        return std::string(url);
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    const size_t authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
    std::string user;
    // The last "@" ends the user part, which keeps its case because only scheme and host ignore
    // it.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
        user = std::string(authority.substr(0, at + 1));
        authority = authority.substr(at + 1);
    }
    // An IPv6 literal holds colons of its own; the port's colon comes after its "]".
    const size_t hostEnd = authority.starts_with('[') ? authority.find(']') : 0;
    const size_t colon = authority.find(':', hostEnd == std::string_view::npos ? 0 : hostEnd);
    std::string host = Lower(authority.substr(0, colon));
    std::string_view port = colon == std::string_view::npos ? "" : authority.substr(colon + 1);
    // A default port counts only with its own scheme: 443 is dropped for https but kept for http.
    // A colon with no digits after it goes too.
    if (port.empty() || (scheme == "http" && port == "80") || (scheme == "https" && port == "443"))
        port = {};
    const size_t queryStart = tail.find('?');
    std::string_view path = tail.substr(0, queryStart);
    std::string_view query = queryStart == std::string_view::npos ? "" : tail.substr(queryStart);
    std::string out = scheme + "://" + user + host;
    if (!port.empty())
        out += ":" + std::string(port);
    out += WithoutDotSegments(path.empty() ? "/" : path);
    out += query;
    return UpperEscapes(std::move(out));
}

std::string PercentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // Without the cast a byte above 0x7F could be negative, which isalnum does not accept and
        // which would index outside hex. 0xC3 gives 12 and 3, written "%C3". A "%" becomes "%25",
        // so encoding twice changes the text twice.
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}
