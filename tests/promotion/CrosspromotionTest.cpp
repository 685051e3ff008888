#include "promotion/Crosspromotion.h"

#include "engine/diag/Trace.h"
#include "engine/storage/Settings.h"
#include "scenes/CrosspromotionObject.h"
#include "tests/promotion/PromotionFixture.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

const std::string folder = "/content/CrossPromotionPlexa/New/";
const std::string platformFolder = folder + "Android/PlayfulPixels/Kids/1.0/";

// The example server of the publisher: description, version and archive.
void Serve(TestServer& server, int version,
           const std::vector<std::string>& apps = {"Server One", "Server Two"}) {
    server.Set("/", {200, "ok"});
    server.Set(folder + "AssetbundlesPath.xml", {200, "<AssetbundlesPath><path>" + server.Base() +
                                                          folder.substr(1) + "</path></AssetbundlesPath>"});
    server.Set(platformFolder + "Version.xml",
               {200, "<Promotion PromotionVersion=\"" + std::to_string(version) + "\"/>"});
    server.Set(platformFolder + "crosspromotionsettings", {200, CatalogueArchive(apps)});
}

// One run of the app: a loader on a two-scene table, the data folder kept between runs; a
// probe of nullopt leaves its address unset.
struct AppRun {
    AppRun(const std::filesystem::path& dataDir, const std::string& base, std::optional<std::string> probe,
           std::filesystem::path assets = SourceAssets())
        : path(dataDir.parent_path() / "run.trace"), trace(path.string()), world([&] {
              WorldConfig config = TestConfig(&trace, 1, dataDir);
              config.assetsDir = std::move(assets);
              return config;
          }()) {
        world.settings.SetString(promotionServerKey, base);
        if (probe)
            world.settings.SetString(promotionProbeKey, *probe);
        world.scenes.SetTable({{0, "A", {}}, {1, "B", {}}});
        CreateCrosspromotionObject(world);
        world.scenes.LoadNow("A");
        world.Step(1.0f / 60);
    }
    ~AppRun() { world.SendApplicationQuit(); }

    Crosspromotion& Loader() { return *Crosspromotion::Instance(world); }
    // Every request and archive load of the loader has ended.
    bool Settled() {
        Crosspromotion& l = Loader();
        return !l.downloadingPromotionActive && l.RunningRoutineCount("checkInternetConnection") == 0 &&
               l.RunningRoutineCount("LoadAssetsPathXML") == 0 &&
               l.RunningRoutineCount("LoadPromotionDataFromServer") == 0 && world.Web().Running() == 0;
    }
    bool Settle() {
        return RunUntil(world, [this] { return Settled(); });
    }
    std::string FirstApp() {
        auto data = Loader().promotionData;
        return data && !data->PlatformApps().empty() ? data->PlatformApps()[0].appName : "";
    }
    void LoadScene(const char* name) {
        world.scenes.LoadScene(name);
        world.Step(1.0f / 60);
    }
    int Warnings() {
        int n = 0;
        for (auto& line : LinesOfKind(ReadTrace(path), "log"))
            if (line["level"] == "warning" && line["text"].get<std::string>().starts_with("Crosspromotion"))
                ++n;
        return n;
    }
    std::filesystem::path path;
    Trace trace;
    World world;
};

struct Loader : ::testing::Test {
    TempDir dir;
    std::filesystem::path data = dir.path / "data";
    TestServer server;
    const std::string builtInFirst = "Bubble Bears";
    const std::string closed = "http://127.0.0.1:1/";
};

TEST_F(Loader, FirstRunOfflineUsesTheBuiltInCatalogueAndStoresNothing) {
    AppRun run(data, closed, closed);
    ASSERT_TRUE(run.Settle());
    EXPECT_TRUE(Crosspromotion::crossPromoLoaded);
    EXPECT_TRUE(run.Loader().offlinePromoActive);
    EXPECT_EQ(run.FirstApp(), builtInFirst);
    EXPECT_FALSE(run.world.settings.HasKey("localVersionPromotion"));
    run.LoadScene("B");
    EXPECT_EQ(run.FirstApp(), builtInFirst);
}

TEST_F(Loader, FirstRunOnlineStoresTheVersionAndSwapsAtTheNextSceneLoad) {
    Serve(server, 3);
    AppRun run(data, server.Base(), server.Base());
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 3);
    EXPECT_EQ(server.Asked(platformFolder + "crosspromotionsettings"), 1);
    // The scene that was running keeps the built-in copy.
    EXPECT_TRUE(run.Loader().offlinePromoActive);
    EXPECT_EQ(run.FirstApp(), builtInFirst);
    run.LoadScene("B");
    EXPECT_FALSE(run.Loader().offlinePromoActive);
    EXPECT_EQ(run.FirstApp(), "Server One");
    EXPECT_EQ(run.Warnings(), 0);
}

TEST_F(Loader, LaterRunsUseTheCacheWithTheSameVersionOrWithoutNetwork) {
    Serve(server, 3);
    {
        AppRun first(data, server.Base(), server.Base());
        ASSERT_TRUE(first.Settle());
    }
    {
        AppRun again(data, server.Base(), server.Base());
        ASSERT_TRUE(again.Settle());
        EXPECT_EQ(server.Asked(platformFolder + "crosspromotionsettings"), 1) << "same version: no download";
        again.LoadScene("B");
        EXPECT_EQ(again.FirstApp(), "Server One");
    }
    {
        AppRun offline(data, server.Base(), closed);
        ASSERT_TRUE(offline.Settle());
        EXPECT_EQ(offline.FirstApp(), builtInFirst);
        offline.LoadScene("B");
        EXPECT_EQ(offline.FirstApp(), "Server One");
    }
    // A new version replaces the stored one.
    Serve(server, 4, {"Newer"});
    {
        AppRun newer(data, server.Base(), server.Base());
        ASSERT_TRUE(newer.Settle());
        newer.LoadScene("B");
        EXPECT_EQ(newer.FirstApp(), "Newer");
    }
    int archives = 0;
    for (auto& entry : std::filesystem::directory_iterator(data / "cache"))
        archives += entry.path().extension() == ".archive";
    EXPECT_EQ(archives, 1);
}

TEST_F(Loader, PromotionOffAsksNothing) {
    std::filesystem::path assets = dir.path / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::copy(SourceAssets() / "Crosspromotion", assets / "Crosspromotion");
    std::ofstream(assets / "Crosspromotion" / "CrosspromotionData.json") << R"({"promotionActive":"Off"})";
    Serve(server, 3);
    AppRun run(data, server.Base(), server.Base(), assets);
    run.world.Step(1.0f / 60);
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(server.AskedTotal(), 0);
}

TEST_F(Loader, ADescriptionWithoutPathFirstKeepsTheInitialFolder) {
    Serve(server, 5);
    server.Set(
        folder + "AssetbundlesPath.xml",
        {200, "<AssetbundlesPath><other/><path>http://127.0.0.1:1/elsewhere/</path></AssetbundlesPath>"});
    AppRun run(data, server.Base(), server.Base());
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(server.Asked(platformFolder + "Version.xml"), 1);
    EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 5);
}

// Static hosts and CDNs answer their root with 404: the probe asks for a file the server has.
TEST_F(Loader, TheProbeAsksForTheDescriptionFileByDefault) {
    Serve(server, 3);
    server.Set("/", {404, "no index here"});
    AppRun run(data, server.Base(), std::nullopt);
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion", 0), 3);
    EXPECT_EQ(server.Asked("/"), 0);
}

TEST_F(Loader, GoingOfflineSaysWhy) {
    AppRun run(data, closed, closed);
    ASSERT_TRUE(run.Settle());
    bool said = false;
    for (auto& line : LinesOfKind(ReadTrace(run.path), "log"))
        said |= line["text"].get<std::string>().starts_with("Crosspromotion: offline, the probe " + closed +
                                                            " failed: ");
    EXPECT_TRUE(said);
}

// The views show the platform's list only: the other list's pictures are never decoded, so they
// can neither fail the catalogue nor take its memory.
TEST_F(Loader, OnlyThePlatformsPicturesAreDecoded) {
    Serve(server, 3);
    std::string json = CatalogueJson({"Server One"});
    json.insert(json.size() - 1, R"(,"promotionIOS":[{"appName":"Other","appBundle":"com.example.other",)"
                                 R"("appIcon":"missing.png","appInterstitialPortrait":"huge.png"}])");
    server.Set(platformFolder + "crosspromotionsettings", {200, Zip({{"CrosspromotionData.json", json},
                                                                     {"icon.png", Png(8, 8)},
                                                                     {"portrait.png", Png(9, 16)},
                                                                     {"landscape.png", Png(16, 9)},
                                                                     {"huge.png", Png(1264, 1264)}})});
    AppRun run(data, server.Base(), server.Base());
    ASSERT_TRUE(run.Settle());
    run.LoadScene("B");
    EXPECT_EQ(run.FirstApp(), "Server One");
    EXPECT_EQ(run.Warnings(), 0);
    EXPECT_TRUE(run.Loader().promotionData->promotionIOS.at(0).appIcon.name.empty());
}

struct Hostile {
    const char* name;
    std::function<void(TestServer&)> answer;
    // A good version 3 was loaded in an earlier run, and the server now names version 4.
    bool overAGoodVersion = false;
};

class HostileServer : public Loader, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileServer, KeepsTheLastGoodCatalogueWithOneLineAndWritesOnlyTheCache) {
    const Hostile& hostile = GetParam();
    const std::string archive = platformFolder + "crosspromotionsettings";
    Serve(server, 3);
    if (hostile.overAGoodVersion) {
        AppRun good(data, server.Base(), server.Base());
        ASSERT_TRUE(good.Settle());
        ASSERT_EQ(good.world.settings.GetInt("localVersionPromotion"), 3);
        Serve(server, 4, {"Broken"});
    }
    hostile.answer(server);
    const int askedBefore = server.Asked(archive);
    const std::string lastGood = hostile.overAGoodVersion ? "Server One" : builtInFirst;
    {
        AppRun run(data, server.Base(), server.Base());
        ASSERT_TRUE(run.Settle());
        EXPECT_EQ(run.Warnings(), 1);
        // Later scene loads take the last good catalogue and fetch no broken archive again.
        for (const char* scene : {"B", "A"}) {
            run.LoadScene(scene);
            ASSERT_TRUE(run.Settle());
            EXPECT_EQ(run.FirstApp(), lastGood);
        }
        EXPECT_LE(server.Asked(archive) - askedBefore, 1);
        EXPECT_EQ(run.Loader().offlinePromoActive, !hostile.overAGoodVersion);
        EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion", 0), hostile.overAGoodVersion ? 3 : 0);
    }
    if (hostile.overAGoodVersion) {
        AppRun offline(data, server.Base(), closed);
        ASSERT_TRUE(offline.Settle());
        offline.LoadScene("B");
        ASSERT_TRUE(offline.Settle());
        EXPECT_EQ(offline.FirstApp(), lastGood) << "the next start offline";
    }
    // Nothing beside the settings store and the cache folder, and no archive kept but a good one.
    int archives = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir.path)) {
        std::string relative = std::filesystem::relative(entry.path(), dir.path).string();
        archives += relative.starts_with("data/cache/") && relative.ends_with(".3.archive");
        bool expected = relative == "data" || relative.starts_with("data/settings") ||
                        relative == "data/cache" || relative.ends_with(".trace") ||
                        relative.starts_with("data/.lock") || relative.starts_with("data/lock") ||
                        (hostile.overAGoodVersion && relative.starts_with("data/cache/") &&
                         relative.ends_with(".3.archive"));
        EXPECT_TRUE(expected) << relative;
    }
    EXPECT_EQ(archives, hostile.overAGoodVersion ? 1 : 0);
}

std::string Big(size_t bytes) {
    return std::string(bytes, 'x');
}

const std::string archivePath = platformFolder + "crosspromotionsettings";

INSTANTIATE_TEST_SUITE_P(
    Answers, HostileServer,
    ::testing::Values(
        Hostile{"DescriptionStatus500",
                [](TestServer& s) {
                    s.Set(folder + "AssetbundlesPath.xml", {500, "oops"});
                }},
        Hostile{"VersionMissing",
                [](TestServer& s) {
                    s.Set(platformFolder + "Version.xml", {404, ""});
                }},
        Hostile{"DescriptionNotXml",
                [](TestServer& s) {
                    s.Set(folder + "AssetbundlesPath.xml", {200, "hello"});
                }},
        Hostile{"VersionNotXml",
                [](TestServer& s) {
                    s.Set(platformFolder + "Version.xml", {200, "<a><b></a>"});
                }},
        Hostile{"VersionNoAttribute",
                [](TestServer& s) {
                    s.Set(platformFolder + "Version.xml", {200, "<P/>"});
                }},
        Hostile{"VersionNotWhole",
                [](TestServer& s) {
                    s.Set(platformFolder + "Version.xml", {200, "<P PromotionVersion=\"3.5\"/>"});
                }},
        Hostile{"VersionTooBig",
                [](TestServer& s) {
                    s.Set(platformFolder + "Version.xml", {200, "<P PromotionVersion=\"99999999999\"/>"});
                }},
        Hostile{"HugeVersionFile",
                [](TestServer& s) {
                    s.Set(platformFolder + "Version.xml", {200, Big(5 << 20)});
                }},
        Hostile{"ArchiveStatus403",
                [](TestServer& s) {
                    s.Set(archivePath, {403, "no"});
                }},
        Hostile{"ArchiveNotZip",
                [](TestServer& s) {
                    s.Set(archivePath, {200, Big(1000)});
                }},
        Hostile{"ArchiveBodyPastTheCap",
                [](TestServer& s) {
                    s.Set(archivePath, {200, Big((32 << 20) + 1)});
                }},
        Hostile{"TruncatedArchive",
                [](TestServer& s) {
                    std::string whole = CatalogueArchive({"A", "B"});
                    s.Set(archivePath, {200, whole.substr(0, whole.size() / 2)});
                }},
        Hostile{"ArchiveWithoutCatalogue",
                [](TestServer& s) {
                    s.Set(archivePath, {200, Zip({{"other", "x"}})});
                }},
        Hostile{"TraversalNames",
                [](TestServer& s) {
                    std::string json = CatalogueJson({"A"});
                    json.replace(json.find("icon.png"), 8, "../../../evil.png");
                    s.Set(archivePath,
                          {200, Zip({{"CrosspromotionData.json", json}, {"../../../evil.png", Png(4, 4)}})});
                }},
        Hostile{"ZipBomb",
                [](TestServer& s) {
                    s.Set(archivePath, {200, Zip({{"CrosspromotionData.json", std::string(64 << 20, ' ')}})});
                }},
        Hostile{"AbsurdPicture",
                [](TestServer& s) {
                    s.Set(archivePath, {200, Zip({{"CrosspromotionData.json", CatalogueJson({"A"})},
                                                  {"icon.png", Png(2000, 1000)},
                                                  {"portrait.png", Png(9, 16)},
                                                  {"landscape.png", Png(16, 9)}})});
                }},
        Hostile{"VersionZero",
                [](TestServer& s) {
                    s.Set(platformFolder + "Version.xml", {200, "<P PromotionVersion=\"0\"/>"});
                }},
        Hostile{"VersionNegative",
                [](TestServer& s) {
                    s.Set(platformFolder + "Version.xml", {200, "<P PromotionVersion=\"-2\"/>"});
                }},
        Hostile{"TruncatedNewVersion",
                [](TestServer& s) {
                    std::string whole = CatalogueArchive({"A", "B"});
                    s.Set(archivePath, {200, whole.substr(0, whole.size() / 2)});
                },
                true},
        Hostile{"NewVersionWithoutCatalogue",
                [](TestServer& s) {
                    s.Set(archivePath, {200, Zip({{"other", "x"}})});
                },
                true},
        // Each picture within its cap, together far past what a catalogue may take.
        Hostile{"PicturesPastTheTotalPixelCap",
                [](TestServer& s) {
                    const int apps = 12;
                    std::vector<std::string> names;
                    for (int i = 0; i < apps; ++i)
                        names.push_back("App" + std::to_string(i));
                    std::string json = CatalogueJson(names);
                    std::vector<std::pair<std::string, std::string>> entries;
                    const std::string picture = Png(1264, 1264);
                    for (int i = 0; i < apps; ++i)
                        for (const char* kind : {"icon", "portrait", "landscape"}) {
                            const std::string from = std::string(kind) + ".png";
                            const std::string to = std::string(kind) + std::to_string(i) + ".png";
                            json.replace(json.find("\"" + from + "\""), from.size() + 2, "\"" + to + "\"");
                            entries.emplace_back(to, picture);
                        }
                    entries.emplace_back("CrosspromotionData.json", json);
                    s.Set(archivePath, {200, Zip(entries)});
                }},
        Hostile{"TooManyEntries",
                [](TestServer& s) {
                    std::vector<std::pair<std::string, std::string>> entries = {
                        {"CrosspromotionData.json", CatalogueJson({"A"})},
                        {"icon.png", Png(8, 8)},
                        {"portrait.png", Png(9, 16)},
                        {"landscape.png", Png(16, 9)}};
                    for (int i = 0; i < 600; ++i)
                        entries.emplace_back("filler" + std::to_string(i), "x");
                    s.Set(archivePath, {200, Zip(entries)});
                }},
        Hostile{"NotAPicture",
                [](TestServer& s) {
                    s.Set(archivePath, {200, Zip({{"CrosspromotionData.json", CatalogueJson({"A"})},
                                                  {"icon.png", "GIF89a"},
                                                  {"portrait.png", Png(9, 16)},
                                                  {"landscape.png", Png(16, 9)}})});
                }}),
    [](const ::testing::TestParamInfo<Hostile>& hostile) { return std::string(hostile.param.name); });

TEST_F(Loader, AStallingServerHoldsUpNoFrame) {
    Serve(server, 3);
    server.Set(folder + "AssetbundlesPath.xml", {200, "<a/>", 3000});
    AppRun run(data, server.Base(), server.Base());
    for (int i = 0; i < 30; ++i)
        run.world.Step(1.0f / 60);
    // The frames went on while the description is still on its way.
    EXPECT_EQ(run.world.Web().Running(), 1);
    EXPECT_EQ(run.Loader().promotionData->PlatformApps()[0].appName, builtInFirst);
    EXPECT_FALSE(run.world.settings.HasKey("localVersionPromotion"));
}

} // namespace
