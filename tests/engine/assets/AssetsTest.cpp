/*
 * Checks how sprite and sound tables are loaded from two JSON manifests, how bad input is
 * reported, and how pictures are added from PNG bytes. A test writes its manifests into a
 * temporary folder first, because the tables are read when Assets is constructed. It then asks for
 * names and counts the warnings and errors that the log left in a trace file. The two tables are
 * independent: a fault in one must not empty the other.
 */
#include "engine/assets/Assets.h"

#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"
#include "tests/promotion/PromotionFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An assets folder of its own and a log whose lines are read back from a trace.
struct AssetsFolder : ::testing::Test {
    // The order of these members matters: root and trace are built from dir, and log keeps a
    // pointer to trace. Destruction runs in reverse, so the log goes before the trace it points
    // to.
    TempDir dir;
    std::filesystem::path root = dir.path / "assets";
    Trace trace{(dir.path / "trace.jsonl").string()};
    Log log{&trace};

    // Replaces a file of the same name, which lets a loop rewrite one manifest. The temporary
    // stream closes at the end of the statement, so the text is on disk before Assets reads it.
    // Binary mode keeps the bytes as given.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    // Reads the whole trace again on each call, so the result covers everything logged since the
    // test began, not just the latest Assets.
    std::vector<std::string> LogLines(const std::string& level) {
        std::vector<std::string> texts;
        for (const auto& line : LinesOfKind(ReadTrace(dir.path / "trace.jsonl"), "log"))
            if (line["level"] == level)
                texts.push_back(line["text"]);
        return texts;
    }
};

TEST_F(AssetsFolder, ManifestsGiveSizesLengthsAndFiles) {
    Write("sprites/manifest.json", R"({"Balloon": {"file": "Balloon.svg", "width": 100, "height": 150},
                                       "Dot": {"file": "Dot.svg"}})");
    Write("sounds/manifest.json", R"({"Pop": {"file": "Pop.wav", "length": 0.25}})");
    Assets assets(root, log);
    Sprite balloon = assets.GetSprite("Balloon");
    EXPECT_EQ(balloon.name, "Balloon");
    EXPECT_EQ(balloon.width, 100);
    EXPECT_EQ(balloon.height, 150);
    EXPECT_TRUE(assets.GetSprite("Dot"));
    // Width and height are optional: an entry without them is valid, counts as found and has size
    // 0.
    EXPECT_EQ(assets.GetSprite("Dot").width, 0);
    AudioClip pop = assets.GetClip("Pop");
    EXPECT_EQ(pop.name, "Pop");
    EXPECT_FLOAT_EQ(pop.length, 0.25f);
    EXPECT_EQ(assets.SpriteFile("Balloon"), root / "sprites" / "Balloon.svg");
    EXPECT_EQ(assets.ClipFile("Pop"), root / "sounds" / "Pop.wav");
    // Asking for a file by an unknown name gives an empty path and, as the warning check below
    // shows, logs nothing, unlike GetSprite and GetClip. A name is looked up as a key, so one
    // shaped like a path finds nothing.
    EXPECT_TRUE(assets.SpriteFile("Pop").empty()) << "a sound is no sprite";
    EXPECT_TRUE(assets.ClipFile("../sprites/Balloon").empty());
    EXPECT_TRUE(LogLines("warning").empty());
    EXPECT_TRUE(LogLines("error").empty());
}

TEST_F(AssetsFolder, UnknownNamesWarnOncePerNameAndAnswerEmpty) {
    // Empty but valid manifests, so that the only lines logged come from the lookups.
    Write("sprites/manifest.json", "{}");
    Write("sounds/manifest.json", "{}");
    Assets assets(root, log);
    EXPECT_FALSE(assets.GetSprite("Star"));
    EXPECT_FALSE(assets.GetSprite("Star"));
    EXPECT_FALSE(assets.GetClip("Star"));
    EXPECT_FALSE(assets.GetClip("Boom"));
    // Sprites and sounds remember their missing names separately: "Star" is asked for twice as a
    // sprite and once as a sound, which makes one line of each kind.
    EXPECT_EQ(LogLines("warning"), (std::vector<std::string>{"Missing sprite: Star", "Missing sound: Star",
                                                             "Missing sound: Boom"}));
}

TEST_F(AssetsFolder, ADamagedManifestLogsOneErrorAndLeavesItsTableEmpty) {
    // The first text lacks its closing braces, the second is valid JSON but an array, and the
    // third is a well-formed object holding 2 << 20 = 2097152 letters, so only its size can
    // condemn it.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", R"({"Balloon": {"file": "Balloon.svg")"},
        {"not an object", R"(["Balloon.svg"])"},
        {"too large", std::string("{\"a\": \"").append(2 << 20, 'x').append("\"}")},
    };
    for (const Case& c : cases) {
        Write("sprites/manifest.json", c.text);
        Write("sounds/manifest.json", R"({"Pop": {"file": "Pop.wav", "length": 0.25}})");
        // The trace is shared by all three cases, so the check is on the growth by one and not on
        // the total.
        size_t errorsBefore = LogLines("error").size();
        Assets assets(root, log);
        EXPECT_EQ(LogLines("error").size(), errorsBefore + 1) << c.name;
        EXPECT_FALSE(assets.GetSprite("Balloon")) << c.name;
        EXPECT_TRUE(assets.GetClip("Pop")) << c.name << ": the other table still loads";
    }
}

TEST_F(AssetsFolder, AMissingManifestIsAnErrorButNoFolderIsNone) {
    Write("sounds/manifest.json", "{}");
    Assets assets(root, log);
    EXPECT_EQ(LogLines("error").size(), 1u);
    // An empty root means there is no folder to load, which is a legal state: the count stays at
    // the one error from the missing sprite manifest.
    Assets none({}, log);
    EXPECT_EQ(LogLines("error").size(), 1u);
    EXPECT_TRUE(none.SpriteFile("Anything").empty());
}

TEST_F(AssetsFolder, EntriesNamingFilesOutsideTheirFolderOrWithBadSizesAreIgnored) {
    // A file must be a plain name within its own folder, so parent steps, subfolders and absolute
    // paths are refused. Sizes must be numbers, not negative and within range; 1e40 is beyond what
    // a float can hold.
    Write("sprites/manifest.json", R"({
        "Good": {"file": "Good.svg", "width": 10, "height": 20},
        "Up": {"file": "../secret.svg"},
        "Deep": {"file": "sub/Deep.svg"},
        "Absolute": {"file": "/etc/passwd"},
        "Dots": {"file": ".."},
        "NoFile": {"width": 3},
        "NotText": {"file": 7},
        "NotObject": "Plain.svg",
        "Wide": {"file": "Wide.svg", "width": "wide"},
        "Negative": {"file": "Negative.svg", "height": -5},
        "Huge": {"file": "Huge.svg", "width": 1e40}
    })");
    Write("sounds/manifest.json",
          R"({"Long": {"file": "Long.wav", "length": -1}, "Ok": {"file": "Ok.wav"}})");
    Assets assets(root, log);
    EXPECT_EQ(assets.SpriteFile("Good"), root / "sprites" / "Good.svg");
    EXPECT_EQ(assets.ClipFile("Ok"), root / "sounds" / "Ok.wav");
    for (const char* name :
         {"Up", "Deep", "Absolute", "Dots", "NoFile", "NotText", "NotObject", "Wide", "Negative", "Huge"})
        EXPECT_TRUE(assets.SpriteFile(name).empty()) << name;
    EXPECT_TRUE(assets.ClipFile("Long").empty());
    // Ten sprites and the sound "Long" are refused one by one, while "Good" and "Ok" beside them
    // still load.
    EXPECT_EQ(LogLines("warning").size(), 11u) << "one line per ignored entry";
    EXPECT_TRUE(LogLines("error").empty());
}

} // namespace

namespace {

// A picture from PNG bytes answers its size at once and its pixels when first asked; bytes that
// turn out damaged answer no pixels, with one warning.
TEST_F(AssetsFolder, PngPicturesDecodeOnFirstUse) {
    Assets assets({}, log);
    std::string png = Png(6, 3);
    Sprite sprite = assets.AddPngPicture("promo/icon", png, 6, 3, 1000);
    EXPECT_EQ(sprite.width, 6);
    EXPECT_EQ(assets.GetSprite("promo/icon").height, 3);
    const Picture* picture = assets.FindPicture("promo/icon");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->rgba.size(), 6u * 3u * 4u);
    // The same pointer on the second call shows that the decoded picture is kept.
    EXPECT_EQ(assets.FindPicture("promo/icon"), picture) << "decoded twice";

    // Half of the bytes cannot give a whole picture, yet the width still answers 6 because it
    // comes from the arguments. The second lookup adds no warning, so the failure is remembered
    // too.
    assets.AddPngPicture("promo/broken", png.substr(0, png.size() / 2), 6, 3, 1000);
    EXPECT_EQ(assets.GetSprite("promo/broken").width, 6);
    EXPECT_EQ(assets.FindPicture("promo/broken"), nullptr);
    EXPECT_EQ(assets.FindPicture("promo/broken"), nullptr);
    EXPECT_EQ(LogLines("warning").size(), 1u);

    assets.AddPngPicture("promo/gone", png, 6, 3, 1000);
    assets.RemovePicture("promo/gone");
    EXPECT_EQ(assets.FindPicture("promo/gone"), nullptr);
}

} // namespace
