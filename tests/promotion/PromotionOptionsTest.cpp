/*
 * Checks the command line's web addresses: which are accepted, which are refused, and that the
 * promotion server's address gains a closing slash while the probe's stays as given.
 */
#include "platform/headless/Runner.h"

#include <gtest/gtest.h>

namespace {

TEST(PromotionOptions, WebAddressesOnlyAndTheServerEndsInASlash) {
    RunOptions options;
    std::string error;
    const char* good[] = {"balloonpop", "--promotion-server", "http://127.0.0.1:8765", "--probe",
                          "https://probe.example/ok"};
    ASSERT_TRUE(ParseOptions(5, good, options, error)) << error;
    EXPECT_EQ(options.promotionServer, "http://127.0.0.1:8765/");
    EXPECT_EQ(options.probe, "https://probe.example/ok");
    // Fresh options for each value keep one parse from colouring the next.
    for (const char* bad : {"file:///etc/", "127.0.0.1:8765", "http://a b/", ""}) {
        RunOptions refused;
        const char* argv[] = {"balloonpop", "--promotion-server", bad};
        EXPECT_FALSE(ParseOptions(3, argv, refused, error)) << bad;
    }
}

} // namespace
