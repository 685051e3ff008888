/*
 * Holds the shipped privacy page to the code: it must name the settings keys that a pattern search
 * of the source folders finds, its copy under docs must match it, and the main menu's button must
 * open it. The first two checks read the repository from disk and start no world. The third
 * presses the button in a running main scene and reads the opened address back from the trace.
 */
#include "engine/ui/Ui.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode leaves line endings as they are, so two pages compare byte for byte.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path Repository() {
    return SourceAssets().parent_path();
}

// Every stored-settings key the game's code names: in the settings calls and the key constants.
std::set<std::string> StoredKeys() {
    // Group 1 is the key: settings.GetInt("SoundOn" yields SoundOn. A key passed by name is left
    // to the second pattern.
    const std::regex call(
        R"(settings\.(?:HasKey|GetInt|GetString|SetInt|SetIntKeepHighest|SetString)\(\s*"([A-Za-z]+)\")");
    const std::regex constant(R"((?:Key|key)\s*=\s*"([A-Za-z]+)\")");
    std::set<std::string> keys;
    for (const char* folder : {"diag", "sound", "ads", "promotion", "level", "menus", "scenes", "platform"}) {
        // The directory iterator throws on a folder that does not exist.
        if (!fs::exists(Repository() / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(Repository() / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
                continue;
            const std::string text = ReadFile(entry.path());
            for (const std::regex* pattern : {&call, &constant})
                for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
                    keys.insert((*it)[1]);
        }
    }
    return keys;
}

TEST(PrivacyPolicy, NamesEveryStoredSettingTheCodeUses) {
    const std::string page = ReadFile(SourceAssets() / "privacy.html");
    const std::set<std::string> keys = StoredKeys();
    // The known ones at least: a pattern that finds none has stopped looking.
    for (const char* known : {"ScoreOfTheHighes", "BestScores", "SoundOn", "VremeQuit", "parentalGate",
                              "localVersionPromotion", "promotionServer"})
        EXPECT_TRUE(keys.count(known)) << known;
    // The key must stand in a code element of its own; the bare word in running text does not
    // count.
    for (const std::string& key : keys)
        EXPECT_NE(page.find("<code>" + key + "</code>"), std::string::npos)
            << key << " is stored but not named";
}

TEST(PrivacyPolicy, TheDocsCopyIsTheShippedPage) {
    EXPECT_EQ(ReadFile(Repository() / "docs" / "privacy.html"), ReadFile(SourceAssets() / "privacy.html"));
}

TEST(PrivacyPolicy, ThePrivacyButtonOpensTheShippedPage) {
    TraceFile traced;
    TestWorld t(TestConfig(&traced.trace));
    StartApp(t.world, "MainScene");
    t.Run(2);
    t.Obj("Canvas/MainMenu/BottomBar/PrivacyPolicyButton").GetComponent<Button>()->Invoke();
    t.Run(1);
    // Trace lines may still sit in a stdio buffer and must reach the file before it is read.
    std::fflush(nullptr);
    const auto urls = LinesOfKind(traced.Lines(), "url");
    ASSERT_EQ(urls.size(), 1u);
    const std::string url = urls[0]["url"];
    EXPECT_EQ(url, "file://" + fs::weakly_canonical(SourceAssets() / "privacy.html").generic_string());
    EXPECT_TRUE(fs::is_regular_file(url.substr(7)));
    EXPECT_TRUE(traced.Logs("warning").empty());
}

} // namespace
