#pragma once

#include <string>
#include <string_view>

// One spelling of a web address for whatever names the same resource: scheme and host in lower
// case, no default port, no "." or ".." segments, upper-case percent escapes, no fragment (never
// sent), "/" for an empty path. Other text, and a text that does not begin with a scheme and
// "://", is kept as it is.
std::string NormalisedAddress(std::string_view url);

// The text as one component of an address: every byte but letters, digits and "-._~" as %XX.
std::string PercentEncoded(std::string_view text);
