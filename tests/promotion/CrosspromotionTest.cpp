/*
 * Runs the promotion loader from start to quit against a local server and checks which catalogue
 * the player sees, what is stored and what was asked for. Serve sets up a good description,
 * version and archive, which the loader fetches in that order, and a test then changes one or more
 * of them. Restarts are AppRun objects in blocks of their own over one data folder, so settings
 * and cache carry over. Many checks rest on one rule: a fetched or cached catalogue shows at the
 * next scene load, not under the running scene. The HostileServer tests lay bad answers over three
 * states of the device.
 */
#include "promotion/Crosspromotion.h"

#include "engine/net/DownloadCache.h"
#include "engine/storage/Settings.h"
#include "tests/promotion/AppRun.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

const std::string folder = "/content/CrossPromotionPlexa/New/";
const std::string platformFolder = folder + "Android/PlayfulPixels/Kids/1.0/";

// The example server of the publisher: description, version and archive.
void Serve(TestServer& server, int version,
           const std::vector<std::string>& apps = {"Server One", "Server Two"}) {
    // The root has to answer for the runs that use the base address itself as their probe.
    server.Set("/", {200, "ok"});
    // Base ends in a slash and folder begins with one, so substr(1) drops the second before they
    // are joined.
    server.Set(folder + "AssetbundlesPath.xml", {200, "<AssetbundlesPath><path>" + server.Base() +
                                                          folder.substr(1) + "</path></AssetbundlesPath>"});
    server.Set(platformFolder + "Version.xml",
               {200, "<Promotion PromotionVersion=\"" + std::to_string(version) + "\"/>"});
    server.Set(platformFolder + "crosspromotionsettings", {200, CatalogueArchive(apps)});
}

struct Loader : ::testing::Test {
    TempDir dir;
    // Built from dir, so it has to stay below it.
    std::filesystem::path data = dir.path / "data";
    TestServer server;
    const std::string builtInFirst = "Bubble Bears";
    // Normally nothing listens on port 1 of this machine, so requests fail quickly and no real
    // network is needed.
    const std::string closed = "http://127.0.0.1:1/";
};

TEST_F(Loader, FirstRunOfflineUsesTheBuiltInCatalogueAndStoresNothing) {
    AppRun run(data, closed, closed);
    ASSERT_TRUE(run.Settle());
    // Being loaded does not mean being online: the built-in copy counts as loaded too.
    EXPECT_TRUE(Crosspromotion::In(run.world).crossPromoLoaded);
    EXPECT_TRUE(run.Loader().offlinePromoActive);
    EXPECT_EQ(run.FirstApp(), builtInFirst);
    // The version on record stands for a fetched archive, so the built-in copy must not write one.
    EXPECT_FALSE(run.world.settings.HasKey("localVersionPromotion"));
    run.LoadScene("B");
    EXPECT_EQ(run.FirstApp(), builtInFirst);
}

TEST_F(Loader, FirstRunOnlineStoresTheVersionAndSwapsAtTheNextSceneLoad) {
    Serve(server, 3);
    AppRun run(data, server.Base(), server.Base());
    ASSERT_TRUE(run.Settle());
    // The version is on record as soon as the archive has arrived, before any scene shows it.
    EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 3);
    EXPECT_EQ(server.Asked(platformFolder + "crosspromotionsettings"), 1);
    // The scene that was running keeps the built-in copy.
    EXPECT_TRUE(run.Loader().offlinePromoActive);
    EXPECT_EQ(run.FirstApp(), builtInFirst);
    run.LoadScene("B");
    EXPECT_FALSE(run.Loader().offlinePromoActive);
    EXPECT_EQ(run.FirstApp(), "Server One");
    EXPECT_EQ(run.Warnings(), 0);
    // Each write of the key leaves a line in the trace, so a second pass over the archive at the
    // scene load would show up as a second line.
    int stored = 0;
    for (auto& line : LinesOfKind(ReadTrace(run.path), "setting"))
        stored += line["key"] == "localVersionPromotion";
    EXPECT_EQ(stored, 1) << "the archive is loaded once";
}

TEST_F(Loader, LaterRunsUseTheCacheWithTheSameVersionOrWithoutNetwork) {
    Serve(server, 3);
    {
        // The block ends the run, quit included, before the next one opens the same data folder.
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
        // The server address is still good and only the probe fails, which is enough to make this
        // an offline run.
        AppRun offline(data, server.Base(), closed);
        ASSERT_TRUE(offline.Settle());
        // The cached catalogue waits for a scene load as well, so scene A still shows the built-in
        // one.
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
    // Version 3 was in this folder until the newer run. Its archive has to be gone once version 4
    // has been shown.
    int archives = 0;
    for (auto& entry : std::filesystem::directory_iterator(data / "cache"))
        archives += entry.path().extension() == ".archive";
    EXPECT_EQ(archives, 1);
}

TEST_F(Loader, PromotionOffAsksNothing) {
    std::filesystem::path assets = dir.path / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::copy(SourceAssets() / "Crosspromotion", assets / "Crosspromotion");
    // The built-in catalogue now says Off and nothing else. The server is still set up in full, so
    // a request made by mistake would be answered and counted.
    std::ofstream(assets / "Crosspromotion" / "CrosspromotionData.json") << R"({"promotionActive":"Off"})";
    Serve(server, 3);
    AppRun run(data, server.Base(), server.Base(), assets);
    // Settled is true for a loader that has not begun, so it gets one more step in which it could
    // have asked.
    run.world.Step(1.0f / 60);
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(server.AskedTotal(), 0);
}

TEST_F(Loader, ADescriptionWithoutPathFirstKeepsTheInitialFolder) {
    Serve(server, 5);
    // The path stands second here, behind another element, and is therefore ignored. It leads to a
    // closed port, so had it been followed, the version would never have been asked for below.
    server.Set(
        folder + "AssetbundlesPath.xml",
        {200, "<AssetbundlesPath><other/><path>http://127.0.0.1:1/elsewhere/</path></AssetbundlesPath>"});
    AppRun run(data, server.Base(), server.Base());
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(server.Asked(platformFolder + "Version.xml"), 1);
    EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 5);
}

// Static hosts and CDNs answer their root with 404: the probe asks for a file the server has,
// and its answer is the description, fetched once.
TEST_F(Loader, TheProbeAsksForTheDescriptionFileByDefault) {
    Serve(server, 3);
    // A probe of the root would now fail and send the run offline, so a stored version proves that
    // the root was not used.
    server.Set("/", {404, "no index here"});
    AppRun run(data, server.Base(), std::nullopt);
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion", 0), 3);
    EXPECT_EQ(server.Asked("/"), 0);
    EXPECT_EQ(server.Asked(folder + "AssetbundlesPath.xml"), 1);
    // Description, version and archive make three. A probe apart from the description would make
    // four.
    EXPECT_EQ(server.AskedTotal(), 3);
}

TEST_F(Loader, GoingOfflineSaysWhy) {
    AppRun run(data, closed, closed);
    ASSERT_TRUE(run.Settle());
    bool said = false;
    // The check stops at the words before the reason, because the reason itself comes from the
    // failed connection and may differ between systems.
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
    // The list goes in before the last character, the closing brace. One of its pictures is
    // missing from the archive and the other is 1264 by 1264, or 1,597,696 pixels.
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
    // The app of the other platform stays in its list, so at(0) finds it, but its icon was not
    // loaded and has no name.
    EXPECT_TRUE(run.Loader().promotionData->promotionIOS.at(0).appIcon.name.empty());
}

// The player typed one spelling of the server, the description names another: the catalogue is
// found again offline under either, without asking for its archive.
TEST_F(Loader, ACatalogueIsFoundOfflineWhateverSpellingOfTheServerWasTyped) {
    Serve(server, 3);
    std::string typed = server.Base();
    // The host is replaced by another name for the same machine, in mixed case. Both names are 9
    // characters long.
    typed.replace(typed.find("127.0.0.1"), 9, "LocalHost");
    {
        AppRun online(data, typed, std::nullopt);
        ASSERT_TRUE(online.Settle());
        ASSERT_EQ(online.world.settings.GetInt("localVersionPromotion"), 3);
    }
    // Only the first spelling is the one used online. The others lead to port 1, so an archive
    // name worked out from them would not match, and the catalogue has to be found through what
    // the online run recorded.
    for (const std::string& spelling : {typed, std::string("http://localhost:1/"), closed}) {
        AppRun offline(data, spelling, closed);
        ASSERT_TRUE(offline.Settle());
        // Scene B brings the cached catalogue in, and scene A after it must not lose it again.
        for (const char* scene : {"B", "A"}) {
            offline.LoadScene(scene);
            ASSERT_TRUE(offline.Settle());
            EXPECT_EQ(offline.FirstApp(), "Server One") << spelling;
        }
        EXPECT_EQ(offline.ArchiveRequests(), 0) << spelling;
    }
    // The server counts over all runs, so the one request is that of the online run.
    EXPECT_EQ(server.Asked(platformFolder + "crosspromotionsettings"), 1);
}

// A store of an older run holds the version only; its archive is read where it lies.
TEST_F(Loader, ACacheOfAnOlderRunIsStillRead) {
    Serve(server, 3);
    {
        AppRun online(data, server.Base(), std::nullopt);
        ASSERT_TRUE(online.Settle());
        // Taking the key out and saving leaves the store as an older run would have: a version
        // without the archive's name.
        online.world.settings.DeleteKey(localCatalogueKey);
        online.world.settings.Save();
    }
    {
        // This address differs from the one the archive was stored under, so it does not help to
        // find it either.
        AppRun offline(data, "http://localhost:1/", closed);
        ASSERT_TRUE(offline.Settle());
        offline.LoadScene("B");
        EXPECT_EQ(offline.FirstApp(), "Server One");
    }
    AppRun online(data, server.Base(), std::nullopt);
    ASSERT_TRUE(online.Settle());
    online.LoadScene("B");
    EXPECT_EQ(online.FirstApp(), "Server One");
    // The version on the server is the same, so this run puts the name back on record from the
    // cached archive and the count stays at that of the first run.
    EXPECT_EQ(server.Asked(platformFolder + "crosspromotionsettings"), 1);
    EXPECT_TRUE(online.world.settings.HasKey(localCatalogueKey)) << "the archive's name is on record again";
}

// A new version is downloaded while the cached one is shown; it takes over at the next scene
// load, and only then does the older archive go.
TEST_F(Loader, ANewVersionTakesOverFromTheCachedOneAtTheSceneLoadAfterIt) {
    Serve(server, 3);
    {
        AppRun first(data, server.Base(), std::nullopt);
        ASSERT_TRUE(first.Settle());
    }
    Serve(server, 4, {"Newer"});
    // The new archive is held back so that scene B loads while it is still on its way.
    server.Set(platformFolder + "crosspromotionsettings", {200, CatalogueArchive({"Newer"}), 1000});
    AppRun run(data, server.Base(), std::nullopt);
    // Waits until the loader has the cached archive in hand. A scene loaded earlier could still
    // show the built-in copy.
    ASSERT_TRUE(RunUntil(run.world, [&] { return run.Loader().HoldsArchive(); }));
    run.LoadScene("B");
    EXPECT_EQ(run.FirstApp(), "Server One") << "the cached version while the new one is on its way";
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(run.FirstApp(), "Server One") << "no swap under a running scene";
    // The record is ahead of the screen here: version 4 is stored while scene B goes on showing
    // version 3.
    EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 4);
    run.LoadScene("A");
    EXPECT_EQ(run.FirstApp(), "Newer");
    std::vector<std::string> archives;
    for (auto& entry : std::filesystem::directory_iterator(data / "cache"))
        archives.push_back(entry.path().filename().string());
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_TRUE(archives[0].ends_with(".4.archive"));
}

// A CDN mid-rollout: some edges still announce the older version. Ours stays, nothing is
// downloaded, whichever edge answers.
TEST_F(Loader, AnOlderVersionIsAStaleEdgeAndKeepsOurs) {
    Serve(server, 3);
    {
        AppRun first(data, server.Base(), std::nullopt);
        ASSERT_TRUE(first.Settle());
    }
    // The announced version falls, returns to ours and falls again, each time in a new run over
    // the same data.
    for (int announced : {2, 3, 2}) {
        Serve(server, announced, {"Edge " + std::to_string(announced)});
        AppRun run(data, server.Base(), std::nullopt);
        ASSERT_TRUE(run.Settle());
        run.LoadScene("B");
        EXPECT_EQ(run.FirstApp(), "Server One");
        EXPECT_EQ(run.ArchiveRequests(), 0);
        EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 3);
        // One info line is expected in each run and is taken off: 2 - 1 = 1 when version 2 is
        // announced, 1 - 1 = 0 for version 3. With no line at all the unsigned difference wraps to
        // a huge number and the check fails.
        EXPECT_EQ(run.Logs("info").size() - 1, announced == 2 ? 1u : 0u) << "one line for a stale edge";
    }
    // Without our archive there is nothing of ours to keep: the edge's version is better than none.
    std::filesystem::remove_all(data / "cache");
    // The settings still say version 3, so comparing numbers alone would refuse version 2. The
    // missing archive is what lets it in.
    Serve(server, 2, {"Edge 2"});
    AppRun run(data, server.Base(), std::nullopt);
    ASSERT_TRUE(run.Settle());
    run.LoadScene("B");
    EXPECT_EQ(run.FirstApp(), "Edge 2");
}

// A cached archive damaged on disk is let go; the server's copy of the same version replaces it.
TEST_F(Loader, ADamagedCachedArchiveIsFetchedAgainOnce) {
    Serve(server, 3);
    {
        AppRun first(data, server.Base(), std::nullopt);
        ASSERT_TRUE(first.Settle());
    }
    // The files keep their names, so the cache still finds them and the damage shows only when one
    // is opened.
    for (auto& entry : std::filesystem::directory_iterator(data / "cache"))
        std::ofstream(entry.path(), std::ios::trunc) << "not an archive";
    AppRun run(data, server.Base(), std::nullopt);
    ASSERT_TRUE(run.Settle());
    run.LoadScene("B");
    EXPECT_EQ(run.FirstApp(), "Server One");
    // The server announces the version already on record, which needs no download as a rule. The
    // unreadable archive is the reason for this one request, and for the one warning.
    EXPECT_EQ(run.ArchiveRequests(), 1);
    EXPECT_EQ(run.Warnings(), 1);
}

// The cache folder cleared, a version stored, and the server announcing a newer one whose
// archive fails: each is tried once however many scenes load.
TEST_F(Loader, AFailingArchiveIsAskedForOnceARunAndTheStoredVersionIsKept) {
    Serve(server, 3);
    {
        AppRun first(data, server.Base(), std::nullopt);
        ASSERT_TRUE(first.Settle());
    }
    std::filesystem::remove_all(data / "cache");
    Serve(server, 4);
    server.Set(platformFolder + "crosspromotionsettings", {500, "broken"});
    AppRun run(data, server.Base(), std::nullopt);
    ASSERT_TRUE(run.Settle());
    // The scenes alternate, B first, so each of the twenty loads is a real change and another
    // occasion on which a loader could wrongly ask again.
    for (int i = 0; i < 20; ++i) {
        run.LoadScene(i % 2 ? "A" : "B");
        ASSERT_TRUE(run.Settle());
        EXPECT_EQ(run.FirstApp(), builtInFirst);
    }
    EXPECT_EQ(run.ArchiveRequests(), 1);
    EXPECT_EQ(run.Warnings(), 1);
    EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 3) << "a stored value is kept";
}

// What the player's device holds when the server misbehaves.
enum class Held {
    Nothing,     // a first start
    GoodVersion, // version 3, loaded in an earlier run and in the cache
    CacheGone,   // version 3 on record, its archive gone with the cache folder
};

// One way in which the server goes wrong. Answers that a case does not set stay good, so a failure
// points to what the case changed. The name becomes part of the test's name, so it must be unique
// and without spaces.
struct Hostile {
    const char* name;
    // Applied over a server announcing version 4.
    std::function<void(TestServer&)> answer;
    // A probe of its own instead of the description file.
    std::optional<std::string> probe = std::nullopt;
};

// Loader already derives from the test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class HostileServer : public Loader, public ::testing::WithParamInterface<std::tuple<Hostile, Held>> {};

// The device is first brought into its state by a good run of version 3, then version 4 is
// announced and spoiled. One run plays through the trouble online, a second starts offline, and at
// the end the files on disk are checked. A version 4 that leaves a trace in the settings, the
// cache or on screen fails the test.
TEST_P(HostileServer, ShowsTheLastGoodCatalogueAsksForNoArchiveTwiceAndWritesOnlyTheCache) {
    const auto& [hostile, held] = GetParam();
    const std::string archive = platformFolder + "crosspromotionsettings";
    Serve(server, 3);
    if (held != Held::Nothing) {
        AppRun good(data, server.Base(), std::nullopt);
        ASSERT_TRUE(good.Settle());
        ASSERT_EQ(good.world.settings.GetInt("localVersionPromotion"), 3);
    }
    if (held == Held::CacheGone)
        std::filesystem::remove_all(data / "cache");
    Serve(server, 4, {"Broken"});
    hostile.answer(server);
    // The good run has already fetched the archive once, so later counts are taken relative to
    // this one. On a first start it is 0.
    const int askedBefore = server.Asked(archive);
    const bool cached = held == Held::GoodVersion;
    // CacheGone has a version on record but no archive to show, so it falls back to the built-in
    // catalogue just like a first start.
    const std::string lastGood = cached ? "Server One" : builtInFirst;
    {
        std::optional<std::string> probe;
        if (hostile.probe)
            probe = server.Base() + *hostile.probe;
        AppRun run(data, server.Base(), probe);
        // The cached version is there for the first scene load, while the server still stalls.
        if (cached) {
            ASSERT_TRUE(RunUntil(run.world, [&] { return run.Loader().HoldsArchive(); }));
        }
        run.LoadScene("B");
        EXPECT_EQ(run.FirstApp(), lastGood) << "while the server is asked";
        // The limit is twice the usual one, because some answers stall and others are very large.
        ASSERT_TRUE(run.Settle(10000));
        // The first load came while the server was being asked. These two come after the failure
        // and must neither show the bad catalogue nor ask for it again.
        for (const char* scene : {"A", "B"}) {
            run.LoadScene(scene);
            ASSERT_TRUE(run.Settle());
            EXPECT_EQ(run.FirstApp(), lastGood);
        }
        // The reason is either a warning about something unusable or an info line about being
        // offline. Adding both kinds catches a run that gives two reasons as well as one that
        // gives none.
        int reasons = 0;
        for (const std::string& line : run.Logs("warning"))
            reasons += line.find(" unusable, ") != std::string::npos;
        for (const std::string& line : run.Logs("info"))
            reasons += line.starts_with("Crosspromotion: offline, ");
        EXPECT_EQ(reasons, 1) << "one line says why";
        // Zero is allowed, since cases that fail at the probe, the description or the version
        // never get as far as the archive.
        EXPECT_LE(server.Asked(archive) - askedBefore, 1) << "one archive body per version";
        EXPECT_EQ(run.ArchiveRequests(), server.Asked(archive) - askedBefore);
        EXPECT_EQ(run.Loader().offlinePromoActive, !cached);
        // The spoiled version 4 must not be recorded. After CacheGone the number stays 3 although
        // its archive is lost.
        EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion", 0), held == Held::Nothing ? 0 : 3);
    }
    {
        // A new start without network reads only what the run before left on disk, so a good
        // archive dropped or replaced by a bad one would show here.
        AppRun offline(data, server.Base(), closed);
        ASSERT_TRUE(offline.Settle());
        offline.LoadScene("B");
        ASSERT_TRUE(offline.Settle());
        EXPECT_EQ(offline.FirstApp(), lastGood) << "the next start offline";
    }
    // Nothing beside the settings store and the cache folder, and no archive kept but a good one.
    int archives = 0;
    // The walk covers the whole temporary folder and not just the cache, so a file unpacked above
    // the cache by a name with ../ in it is found if it lands in here.
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir.path)) {
        std::string relative = std::filesystem::relative(entry.path(), dir.path).string();
        const bool goodArchive = relative.starts_with("data/cache/") && relative.ends_with(".3.archive");
        archives += goodArchive;
        // An archive of version 3 is expected only where the cache was left in place. Anything not
        // named here, a leftover temporary file included, fails the test under its own path.
        bool expected = relative == "data" || relative.starts_with("data/settings") ||
                        relative == "data/cache" || relative.ends_with(".trace") ||
                        relative.starts_with("data/.lock") || relative.starts_with("data/lock") ||
                        (cached && goodArchive);
        EXPECT_TRUE(expected) << relative;
    }
    EXPECT_EQ(archives, cached ? 1 : 0);
}

std::string Big(size_t bytes) {
    return std::string(bytes, 'x');
}

// These are built from the folder names at the top of the file, which are initialised first
// because they stand earlier in it. At namespace scope the lambdas below can use them without a
// capture.
const std::string archivePath = platformFolder + "crosspromotionsettings";
const std::string descriptionPath = folder + "AssetbundlesPath.xml";
const std::string versionPath = platformFolder + "Version.xml";

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Hostile, Held>>& info) {
    // Indexed by the value of Held, so the order has to follow the enum. A full name reads
    // VersionZero_CacheGone.
    static constexpr const char* held[] = {"FirstStart", "OverAGoodVersion", "CacheGone"};
    return std::string(std::get<0>(info.param).name) + "_" + held[static_cast<int>(std::get<1>(info.param))];
}

// Each answer over each thing the device may hold.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostileServer,
    ::testing::Combine(
        ::testing::Values(
            Hostile{"DescriptionStatus500",
                    [](TestServer& s) {
                        // No probe is given, so the description is the probe too, and this failure
                        // is the first thing the run meets.
                        s.Set(descriptionPath, {500, "oops"});
                    }},
            Hostile{"DescriptionNotXml",
                    [](TestServer& s) {
                        s.Set(descriptionPath, {200, "hello"});
                    }},
            Hostile{"DescriptionStallsThenFails",
                    [](TestServer& s) {
                        // The delay lets the first scene load happen before the failure is known.
                        s.Set(descriptionPath, {503, "busy", 1500});
                    }},
            Hostile{"ProbeStallsThenFails",
                    [](TestServer& s) {
                        // This path is asked for only because the case names its own probe below.
                        // The description itself stays good.
                        s.Set("/probe", {504, "", 1500});
                    },
                    "probe"},
            Hostile{"DescriptionPathElsewhere",
                    [](TestServer& s) {
                        // The description is well formed and its path comes first, so it is
                        // followed, and the next request finds a closed port.
                        s.Set(descriptionPath,
                              {200, "<AssetbundlesPath><path>http://127.0.0.1:1/x/</path></AssetbundlesPath>"});
                    }},
            Hostile{"DescriptionPathNotAWebAddress",
                    [](TestServer& s) {
                        // Correct in form, but the path is not a web address and must not be read
                        // from.
                        s.Set(descriptionPath, {200, "<AssetbundlesPath><path>file:///etc/</path></AssetbundlesPath>"});
                    }},
            Hostile{"CaptivePortal",
                    [](TestServer& s) {
                        // A login page answers everything with status 200, so only the content can
                        // give it away. It is even well-formed XML, just without the elements
                        // looked for.
                        const std::string page = "<html><head><title>Sign in</title></head><body>Wi-Fi</body></html>";
                        for (const std::string& path : {descriptionPath, versionPath, archivePath})
                            s.Set(path, {200, page});
                    }},
            Hostile{"VersionMissing",
                    [](TestServer& s) {
                        s.Set(versionPath, {404, ""});
                    }},
            Hostile{"VersionNotModified",
                    [](TestServer& s) {
                        // 304 is not an error status, yet it comes without a body and so without a
                        // version.
                        s.Set(versionPath, {304, ""});
                    }},
            Hostile{"VersionStallsThenFails",
                    [](TestServer& s) {
                        s.Set(versionPath, {500, "", 1500});
                    }},
            Hostile{"VersionNotXml",
                    [](TestServer& s) {
                        // The inner element is never closed, so this is not XML, although it looks
                        // like it at first.
                        s.Set(versionPath, {200, "<a><b></a>"});
                    }},
            Hostile{"VersionNoAttribute",
                    [](TestServer& s) {
                        s.Set(versionPath, {200, "<P/>"});
                    }},
            Hostile{"VersionNotWhole",
                    [](TestServer& s) {
                        // Reading digits until the first other character would give 3, the version
                        // already held. The value has to be a whole number from end to end.
                        s.Set(versionPath, {200, "<P PromotionVersion=\"3.5\"/>"});
                    }},
            Hostile{"VersionTooBig",
                    [](TestServer& s) {
                        // The number is above 2147483647, the largest a 32-bit int can hold, and
                        // must be refused rather than cut down to something that fits.
                        s.Set(versionPath, {200, "<P PromotionVersion=\"99999999999\"/>"});
                    }},
            Hostile{"VersionZero",
                    [](TestServer& s) {
                        // Zero is also what the checks above read when no version is stored, so it
                        // cannot serve as a version.
                        s.Set(versionPath, {200, "<P PromotionVersion=\"0\"/>"});
                    }},
            Hostile{"HugeVersionFile",
                    [](TestServer& s) {
                        // 5 << 20 is 5,242,880 bytes, where a version file needs a single line.
                        s.Set(versionPath, {200, Big(5 << 20)});
                    }},
            Hostile{"ArchiveStatus403",
                    [](TestServer& s) {
                        s.Set(archivePath, {403, "no"});
                    }},
            Hostile{"ArchiveStallsThenFails",
                    [](TestServer& s) {
                        s.Set(archivePath, {500, "", 1500});
                    }},
            Hostile{"ArchiveSlowAndTruncated",
                    [](TestServer& s) {
                        // Half an archive arrives late but with status 200, so the status says
                        // nothing about the missing rest.
                        std::string whole = CatalogueArchive({"A", "B"});
                        s.Set(archivePath, {200, whole.substr(0, whole.size() / 2), 1500});
                    }},
            Hostile{"ArchiveNotZip",
                    [](TestServer& s) {
                        // The download itself succeeds; the fault appears only when the archive is
                        // opened.
                        s.Set(archivePath, {200, Big(1000)});
                    }},
            Hostile{"ArchiveBodyPastTheCap",
                    [](TestServer& s) {
                        // 32 << 20 is 33,554,432 bytes, and the one added byte takes the body just
                        // past the cap.
                        s.Set(archivePath, {200, Big((32 << 20) + 1)});
                    }},
            Hostile{"TruncatedArchive",
                    [](TestServer& s) {
                        // A zip file keeps its directory at the end, so the first half has lost
                        // the list of its entries.
                        std::string whole = CatalogueArchive({"A", "B"});
                        s.Set(archivePath, {200, whole.substr(0, whole.size() / 2)});
                    }},
            Hostile{"ArchiveWithoutCatalogue",
                    [](TestServer& s) {
                        // A valid zip, but without the one entry that the rest is read from.
                        s.Set(archivePath, {200, Zip({{"other", "x"}})});
                    }},
            Hostile{"EveryAppRefused",
                    [](TestServer& s) {
                        // The spaces in this prefix make each package name invalid, so both apps
                        // are left out. The pictures are good, and a catalogue with no app left
                        // must count as unusable instead of replacing the last good one.
                        s.Set(archivePath, {200, Zip({{"CrosspromotionData.json",
                                                       CatalogueJson({"A", "B"}, "Android", "not a package ")},
                                                      {"icon.png", Png(8, 8)},
                                                      {"portrait.png", Png(9, 16)},
                                                      {"landscape.png", Png(16, 9)}})});
                    }},
            Hostile{"TraversalNames",
                    [](TestServer& s) {
                        std::string json = CatalogueJson({"A"});
                        // The catalogue and the archive agree on the climbing name, so the lookup
                        // would succeed and only a check of the name itself can refuse it.
                        json.replace(json.find("icon.png"), 8, "../../../evil.png");
                        s.Set(archivePath,
                              {200, Zip({{"CrosspromotionData.json", json}, {"../../../evil.png", Png(4, 4)}})});
                    }},
            Hostile{"ZipBomb",
                    [](TestServer& s) {
                        // 64 << 20 is 67,108,864 spaces, which compress to very little. The
                        // download passes its cap, so the limit has to apply to the unpacked size.
                        s.Set(archivePath, {200, Zip({{"CrosspromotionData.json", std::string(64 << 20, ' ')}})});
                    }},
            Hostile{"AbsurdPicture",
                    [](TestServer& s) {
                        // This is 2,000,000 pixels, while the 1264 by 1264 pictures of the next
                        // case, at 1,597,696, are within the cap for one picture.
                        s.Set(archivePath, {200, Zip({{"CrosspromotionData.json", CatalogueJson({"A"})},
                                                      {"icon.png", Png(2000, 1000)},
                                                      {"portrait.png", Png(9, 16)},
                                                      {"landscape.png", Png(16, 9)}})});
                    }},
            // Each picture within its cap, together far past what a catalogue may take.
            Hostile{"PicturesPastTheTotalPixelCap",
                    [](TestServer& s) {
                        const int apps = 12;
                        std::vector<std::string> names;
                        for (int i = 0; i < apps; ++i)
                            names.push_back("App" + std::to_string(i));
                        std::string json = CatalogueJson(names);
                        std::vector<std::pair<std::string, std::string>> entries;
                        // 12 apps with 3 pictures each make 36, or 57,517,056 pixels. Each gets a
                        // file name of its own, because a shared file is decoded only once and
                        // would count once.
                        const std::string picture = Png(1264, 1264);
                        for (int i = 0; i < apps; ++i)
                            for (const char* kind : {"icon", "portrait", "landscape"}) {
                                const std::string from = std::string(kind) + ".png";
                                const std::string to = std::string(kind) + std::to_string(i) + ".png";
                                // The search includes the quotes, hence the 2 added to the length.
                                // A name already changed to icon0.png no longer matches, so each
                                // round finds the next app's entry.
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
                        // The first four entries would make a good catalogue by themselves. The
                        // 600 fillers bring the count to 604, and that count is the only fault.
                        for (int i = 0; i < 600; ++i)
                            entries.emplace_back("filler" + std::to_string(i), "x");
                        s.Set(archivePath, {200, Zip(entries)});
                    }},
            Hostile{"NotAPicture",
                    [](TestServer& s) {
                        // The entry exists under the right name but does not hold PNG data, so the
                        // fault shows only when it is decoded.
                        s.Set(archivePath, {200, Zip({{"CrosspromotionData.json", CatalogueJson({"A"})},
                                                      {"icon.png", "GIF89a"},
                                                      {"portrait.png", Png(9, 16)},
                                                      {"landscape.png", Png(16, 9)}})});
                    }}),
        ::testing::Values(Held::Nothing, Held::GoodVersion, Held::CacheGone)),
    CaseName);

TEST_F(Loader, AStallingServerHoldsUpNoFrame) {
    Serve(server, 3);
    // The stall is far longer than thirty steps need, so the description cannot arrive while they
    // run.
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
