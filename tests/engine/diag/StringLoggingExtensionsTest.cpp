/*
 * Checks the helpers that wrap a message in rich-text tags, and that LogMarkup understands the
 * colour tags they build.
 */
#include "engine/diag/StringLoggingExtensions.h"

#include "engine/diag/LogMarkup.h"

#include <gtest/gtest.h>

TEST(StringLoggingExtensions, WrapTheMessageUnchanged) {
    EXPECT_EQ(StringLoggingExtensions::Colored("Bomb", Colors::red), "<color=red>Bomb</color>");
    EXPECT_EQ(StringLoggingExtensions::Colored("Bomb", Colors::darkblue), "<color=darkblue>Bomb</color>");
    EXPECT_EQ(StringLoggingExtensions::Colored("x<y", "#ff8800"), "<color=#ff8800>x<y</color>");
    EXPECT_EQ(StringLoggingExtensions::Sized("Big", 24), "<size=24>Big</size>");
    EXPECT_EQ(StringLoggingExtensions::Bold(""), "<b></b>");
    EXPECT_EQ(StringLoggingExtensions::Italics("slanted"), "<i>slanted</i>");
}

TEST(StringLoggingExtensions, ColorsRunFromAquaToYellowAndEachReachesTheTerminal) {
    EXPECT_EQ(ColorName(Colors::aqua), "aqua");
    EXPECT_EQ(static_cast<int>(Colors::yellow), 20);
    EXPECT_EQ(ColorName(Colors::yellow), "yellow");
    // Casts each number up to yellow's 20 to a colour. A name LogMarkup did not know would stay as
    // text, so Strip would return the whole tagged string instead of "m".
    for (int i = 0; i <= 20; ++i) {
        const std::string marked = StringLoggingExtensions::Colored("m", static_cast<Colors>(i));
        EXPECT_EQ(LogMarkup::Strip(marked), "m") << marked;
        // A search limited to position 0 can only match at the start, so this asks whether the
        // text begins with a colour escape.
        EXPECT_EQ(LogMarkup::ToTerminal(marked).rfind("\x1b[38;2;", 0), 0u) << marked;
    }
}
