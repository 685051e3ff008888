// Addresses the promotion server names (the description's path) become the names of stored
// catalogues: any text normalises to a name that normalises to itself, with the dot segments
// resolved, and percent-encoding keeps a text whole as one component of an address.
#include "engine/net/Address.h"
#include "fuzz/support/Check.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool Unreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' || c == '~';
}

int HexValue(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// The path of a normalised web address holds no "." or ".." segment.
void CheckPath(const std::string& address) {
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return;
    const size_t start = address.find_first_of("/?", scheme + 3);
    if (start == std::string::npos || address[start] != '/')
        return;
    const std::string path = address.substr(start, address.find('?', start) - start);
    for (size_t at = 0; at < path.size();) {
        const size_t end = std::min(path.find('/', at + 1), path.size());
        const std::string segment = path.substr(at + 1, end - at - 1);
        Check(segment != "." && segment != "..", "a dot segment left in " + address);
        at = end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string normalised = NormalisedAddress(text);
    Check(NormalisedAddress(normalised) == normalised, "a normalised address that normalises again");
    Check(normalised.find('#') == std::string::npos, "a fragment kept");
    // A scheme before "://" comes out in lower case; text that is no address comes out as it was.
    const size_t scheme = text.find("://");
    const bool address =
        scheme != std::string_view::npos && scheme > 0 &&
        std::isalpha(static_cast<unsigned char>(text[0])) != 0 &&
        std::all_of(text.begin(), text.begin() + static_cast<long>(scheme), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
        });
    if (!address)
        Check(normalised == text.substr(0, text.find('#')), "text that is no address changed");
    for (size_t i = 0; address && i < scheme; ++i)
        Check(std::isupper(static_cast<unsigned char>(normalised[i])) == 0, "a scheme not in lower case");
    if (address)
        CheckPath(normalised);

    const std::string encoded = PercentEncoded(text);
    std::string decoded;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            Check(Unreserved(encoded[i]), "a reserved byte left unencoded");
            decoded += encoded[i];
            continue;
        }
        Check(i + 2 < encoded.size() && std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) &&
                  std::isxdigit(static_cast<unsigned char>(encoded[i + 2])),
              "a broken escape");
        decoded += static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
        i += 2;
    }
    Check(decoded == text, "an encoded text that does not decode to itself");
    return 0;
}
