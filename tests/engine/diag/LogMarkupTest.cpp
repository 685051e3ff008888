/*
 * Checks how rich-text tags in a log message become ANSI escapes for a terminal or vanish for
 * plain text. A table pairs each message with both expected results, and one parameterised test
 * runs both conversions on it. A separate test sends a tagged warning through Log and captures
 * stderr, to show that the terminal colour setting picks which of the two results is printed.
 */
#include "engine/diag/LogMarkup.h"

#include "engine/diag/Log.h"

#include <gtest/gtest.h>

namespace {

struct MarkupCase {
    const char* text;
    const char* terminal;
    const char* plain;
};

class LogMarkupCases : public testing::TestWithParam<MarkupCase> {};

TEST_P(LogMarkupCases, TerminalColoursOrPlainText) {
    const MarkupCase& c = GetParam();
    EXPECT_EQ(LogMarkup::ToTerminal(c.text), c.terminal);
    EXPECT_EQ(LogMarkup::Strip(c.text), c.plain);
}

// A three-digit colour doubles each digit: #0f8 reads as 00, ff, 88 and gives 0;255;136, the same
// as #00ff88. A size tag opens with no escape, yet its closing tag still writes a reset, so that
// case ends in two.
INSTANTIATE_TEST_SUITE_P(
    LogMarkup, LogMarkupCases,
    testing::Values(MarkupCase{"Igrackica", "Igrackica", "Igrackica"},
                    MarkupCase{"<color=red>Error</color> here", "\x1b[38;2;255;0;0mError\x1b[0m here",
                               "Error here"},
                    MarkupCase{"<color=#00ff88>ok</color>", "\x1b[38;2;0;255;136mok\x1b[0m", "ok"},
                    MarkupCase{"<color=#0f8>ok</color>", "\x1b[38;2;0;255;136mok\x1b[0m", "ok"},
                    MarkupCase{"<color=\"navy\">x</color>", "\x1b[38;2;0;0;128mx\x1b[0m", "x"},
                    // Closing an inner tag brings the outer one back.
                    MarkupCase{"<b>a<color=lime>b</color>c</b>",
                               "\x1b[1ma\x1b[38;2;0;255;0mb\x1b[0m\x1b[1mc\x1b[0m", "abc"},
                    MarkupCase{"<size=20><i>big</i></size>", "\x1b[3mbig\x1b[0m\x1b[0m", "big"},
                    // Not well formed: stays as text.
                    MarkupCase{"a < b and <color=nocolor>x</color>", "a < b and <color=nocolor>x</color>",
                               "a < b and <color=nocolor>x</color>"},
                    MarkupCase{"</b> <size=-3>x</size> <u>y</u>", "</b> <size=-3>x</size> <u>y</u>",
                               "</b> <size=-3>x</size> <u>y</u>"},
                    // An unclosed tag is reset at the end of the line.
                    MarkupCase{"<b>open", "\x1b[1mopen\x1b[0m", "open"},
                    // A logged value cannot send its own escapes to the terminal.
                    MarkupCase{"name\x1b[2J", "name[2J", "name\x1b[2J"}));

TEST(LogMarkup, StderrShowsColoursOnATerminalAndPlainTextOtherwise) {
    for (bool terminal : {true, false}) {
        Log log;
        // Forced both ways, since stderr is not a terminal while it is captured.
        log.SetTerminalColors(terminal);
        testing::internal::CaptureStderr();
        log.Warning("<color=yellow>Refused</color>");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  terminal ? "[warning] \x1b[38;2;255;255;0mRefused\x1b[0m\n" : "[warning] Refused\n");
    }
}

} // namespace
