/*
 * Checks two text functions for web addresses: one brings different spellings of the same resource
 * to a single form, the other escapes text byte by byte for use inside an address.
 */
#include "engine/net/Address.h"

#include <gtest/gtest.h>

namespace {

TEST(NormalisedAddress, SpellingsOfOneResourceMeet) {
    // A port is dropped only if it is the scheme's default: 80 goes from http but stays on https.
    // Dot segments are resolved in the path but not in the query. Escapes get upper-case digits
    // without being decoded, so %2f becomes %2F and not a slash. Text that is not an address comes
    // back unchanged.
    const struct {
        const char* spelled;
        const char* normalised;
    } cases[] = {
        {"http://127.0.0.1:8765/content/x", "http://127.0.0.1:8765/content/x"},
        {"HTTP://CDN.Example.COM/Content/X", "http://cdn.example.com/Content/X"},
        {"http://cdn.example:80/a", "http://cdn.example/a"},
        {"https://cdn.example:443/a", "https://cdn.example/a"},
        {"https://cdn.example:80/a", "https://cdn.example:80/a"},
        {"http://cdn.example:/a", "http://cdn.example/a"},
        {"http://cdn.example", "http://cdn.example/"},
        {"http://cdn.example?v=1", "http://cdn.example/?v=1"},
        {"http://cdn.example/a/./b/../c", "http://cdn.example/a/c"},
        {"http://cdn.example/a/..", "http://cdn.example/"},
        {"http://cdn.example/../../a", "http://cdn.example/a"},
        {"http://cdn.example/a/b/", "http://cdn.example/a/b/"},
        {"http://cdn.example/a%2fb%c3%A9", "http://cdn.example/a%2Fb%C3%A9"},
        {"http://cdn.example/a#fragment", "http://cdn.example/a"},
        {"http://cdn.example/a?x=/../y", "http://cdn.example/a?x=/../y"},
        {"http://User@CDN.example:8080/a", "http://User@cdn.example:8080/a"},
        {"http://[::1]:80/a", "http://[::1]/a"},
        {"http://[::1]:8765/a", "http://[::1]:8765/a"},
        {"not an address", "not an address"},
        {"HT TP://A/%2f", "HT TP://A/%2f"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalisedAddress(c.spelled), c.normalised) << c.spelled;
        // A stored name stays the name it is.
        EXPECT_EQ(NormalisedAddress(c.normalised), c.normalised) << c.normalised;
    }
}

TEST(PercentEncoded, OnlyUnreservedBytesStay) {
    EXPECT_EQ(PercentEncoded("utm_source=com.a&utm_medium=Offerwall"),
              "utm_source%3Dcom.a%26utm_medium%3DOfferwall");
    EXPECT_EQ(PercentEncoded("a-b_c.d~e"), "a-b_c.d~e");
    // A percent sign is itself escaped, to %25, so encoding twice differs from encoding once. The
    // two UTF-8 bytes at the end give two escapes.
    EXPECT_EQ(PercentEncoded("100% /?#\xc3\xa9"), "100%25%20%2F%3F%23%C3%A9");
}

} // namespace
