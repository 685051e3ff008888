/*
 * Checks which addresses System opens and which it refuses, using a trace file and a log in a
 * temporary directory as witnesses. The base fixture reads trace lines back by kind. The derived
 * one also puts a shell script named xdg-open first on PATH, so that a real launch leaves its
 * arguments in a file. Tests that pass true as the last System argument need no opener and judge
 * by the return value or the trace, while those that pass false go through PATH.
 */
#include "engine/system/System.h"

#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

class SystemTest : public ::testing::Test {
protected:
    std::vector<nlohmann::json> Lines(const std::string& kind) const {
        return LinesOfKind(ReadTrace(traceFile), kind);
    }

    // The order of these members matters: traceFile is built from dir, trace from traceFile, and
    // log keeps a pointer to trace. Destruction runs in reverse, so the log goes before the trace
    // and the trace before its directory.
    TempDir dir;
    fs::path traceFile = dir.path / "trace.jsonl";
    Trace trace{traceFile.string()};
    Log log{&trace};
};

TEST_F(SystemTest, OpensOnlyTheSchemesTheAppUses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // A scheme counts only at the very start, so "example.org/https:" is refused although it
    // contains one, and its letter case is ignored. A control character such as a newline or 0x7f
    // spoils an otherwise good https address.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"market://details?id=com.Quillomir.Vesperine", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"example.org/https:", false},
        {"", false},
        {"https://example.org/\nsecond", false},
        {"https://example.org/\x7f", false},
    };
    log.SetEchoInfo(false);
    System system(log, &trace, true);
    // Each refusal logs a warning, so stderr is captured and dropped to keep expected warnings out
    // of the test output.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        EXPECT_EQ(system.OpenUrl(c.url), c.accepted) << c.url;
    }
    testing::internal::GetCapturedStderr();

    std::vector<std::string> opened;
    for (const auto& line : Lines("url")) {
        opened.push_back(line["url"]);
    }
    std::vector<std::string> refused;
    for (const auto& line : Lines("log")) {
        EXPECT_EQ(line["level"], "warning");
        refused.push_back(line["text"]);
    }
    std::vector<std::string> expectedOpened;
    std::vector<std::string> expectedRefused;
    // Both lists follow the order of the cases, so comparing whole vectors also catches an address
    // that was traced twice, left out or put in the wrong list: 4 opened and 7 refused.
    for (const Case& c : cases) {
        if (c.accepted) {
            expectedOpened.push_back(c.url);
        } else {
            expectedRefused.push_back("Refused to open address: " + c.url);
        }
    }
    EXPECT_EQ(opened, expectedOpened);
    EXPECT_EQ(refused, expectedRefused);
}

// Puts a stand-in xdg-open first on PATH for the test's lifetime.
class SystemOpenerTest : public SystemTest {
protected:
    void SetUp() override {
        // getenv returns null for an unset variable, and its result may not outlast a later
        // setenv, so the value is copied into a string for TearDown.
        const char* old = std::getenv("PATH");
        oldPath = old != nullptr ? old : "";
        const fs::path opener = dir.path / "xdg-open";
        // The script writes its argument count and first argument to args.tmp and then renames
        // that to args, so a reader that sees args finds both lines complete. The temporary stream
        // closes at the end of the statement, before the script can be run.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \""
                              << (dir.path / "args.tmp").string() << "\"\nmv \""
                              << (dir.path / "args.tmp").string() << "\" \"" << (dir.path / "args").string()
                              << "\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        // The directory goes in front so that this xdg-open wins, and the old entries stay because
        // the script itself needs mv.
        setenv("PATH", (dir.path.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    std::string oldPath;
};

TEST_F(SystemOpenerTest, AddressReachesTheOpenerAsOneArgumentWithoutAShell) {
    System system(log, &trace, false);
    // A shell would split this address at the space and semicolon, run touch and expand $(id).
    // Passed as a single argument it arrives unchanged and no file named pwned appears.
    const std::string url = "https://example.org/a b;touch '" + (dir.path / "pwned").string() + "'&x=$(id)";
    ASSERT_TRUE(system.OpenUrl(url));
    const fs::path args = dir.path / "args";
    // The opener is a separate process and may finish after OpenUrl returns, so this waits up to
    // 500 times 10 ms, or 5 seconds. If args never appears, the reads below give empty strings and
    // the expectations fail.
    for (int i = 0; i < 500 && !fs::exists(args); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(args);
    std::string count;
    std::string received;
    std::getline(in, count);
    std::getline(in, received);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(received, url);
    EXPECT_FALSE(fs::exists(dir.path / "pwned"));
}

TEST_F(SystemOpenerTest, MissingOpenerIsAWarning) {
    // Nothing creates this directory, and the old entries are dropped too, so not even the script
    // from SetUp can be found. TearDown still restores the saved value.
    setenv("PATH", (dir.path / "empty").c_str(), 1);
    System system(log, &trace, false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(system.OpenUrl("https://example.org"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("[warning] Could not open address: https://example.org"), std::string::npos)
        << errors;
}

TEST_F(SystemTest, FileAddressesOpenOnlyTheAppsOwnPages) {
    // The space in the folder name makes the test cover escaping, since the address must carry it
    // as %20.
    const fs::path pages = dir.path / "own pages";
    fs::create_directories(pages / "sub");
    std::ofstream(pages / "privacy.html") << "<p>hi</p>";
    std::ofstream(pages / "sub" / "more.html") << "<p>hi</p>";
    std::ofstream(pages / "notes.txt") << "hi";
    std::ofstream(dir.path / "outside.html") << "<p>hi</p>";
    // The link has an accepted ending and lies inside the folder, but its target is outside, so a
    // check of the path text alone would let it through.
    fs::create_symlink(dir.path / "outside.html", pages / "link.html");
    System system(log, &trace, true);
    system.SetOwnPages(pages);
    const std::string own = system.OwnPageAddress("privacy.html");
    EXPECT_NE(own.find("own%20pages/privacy.html"), std::string::npos) << own;
    const std::string folder = own.substr(0, own.size() - std::string("privacy.html").size());
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {own, true},
        {folder + "sub/more.html", true},
        {folder + "sub/../privacy.html", true},
        {folder + "../outside.html", false},
        {folder + "link.html", false},
        {folder + "notes.txt", false},
        {folder + "missing.html", false},
        {folder + "sub", false},
        {folder + "privacy.html%00.txt", false},
        {folder + "privacy%2", false},
        {"file:///etc/passwd", false},
        {"file://host" + own.substr(7), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system.OpenUrl(c.url), c.opens) << c.url;
    // Own pages belong to one System: without SetOwnPages this one has no address to give and
    // refuses the address that the other one opens.
    System none(log, &trace, true);
    EXPECT_EQ(none.OwnPageAddress("privacy.html"), "");
    EXPECT_FALSE(none.OpenUrl(own));
}
