/*
 * Tests one by one the parts a promotion catalogue depends on: package names, decoding, web
 * requests, the download cache and store links. Network tests talk to a local TestServer, and
 * their transfers move on only while the test polls, first the requests and then the cache, in
 * loops that give up after 500 rounds. Tests that touch the disk use a temporary folder of their
 * own, so the files found there at the end show what the cache kept or removed.
 */
#include "engine/assets/Assets.h"
#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"
#include "engine/net/AssetArchive.h"
#include "engine/net/DownloadCache.h"
#include "engine/system/System.h"
#include "promotion/CrosspromotionAsset.h"
#include "tests/promotion/PromotionFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(PackageName, OnlyLettersDigitsUnderscoresAndSingleDots) {
    for (const char* good : {"com.example.app", "com.Example_2.app9", "a"})
        EXPECT_TRUE(IsPackageName(good)) << good;
    // Between them these break each rule: an empty name, an empty part before, between or after
    // dots, and characters outside the set. An ampersand matters most, since in a market link it
    // would begin another parameter.
    for (const char* bad : {"", "com.example.app&referrer=x", "com..example", ".com", "com.", "com/example",
                            "com.example app", "com.example%20", "../x", "com.exa\nmple"})
        EXPECT_FALSE(IsPackageName(bad)) << bad;
}

TEST(CatalogueAsset, AppsWithABadStoreIdentifierAreLeftOut) {
    TempDir dir;
    std::string json = CatalogueJson({"Good", "Bad"});
    // Apps are numbered from 0, so app1 is the one called Bad. The 16 is the length of the
    // identifier being replaced.
    json.replace(json.find("com.example.app1"), 16, "com.evil&id=x");
    std::ofstream(dir.path / "CrosspromotionData.json") << json;
    for (const char* picture : {"icon.png", "portrait.png", "landscape.png"})
        std::ofstream(dir.path / picture, std::ios::binary) << Png(4, 4);
    Log log;
    Assets assets({}, log);
    AssetFolder folder(dir.path, CatalogueLimits::maxTotalBytes);
    CrosspromotionAsset asset(folder, assets, "t/");
    std::string error;
    ASSERT_TRUE(asset.LoadAll(error)) << error;
    // This one is an ASSERT because the next line indexes the list.
    ASSERT_EQ(asset.Settings().promotionGP.size(), 1u);
    EXPECT_EQ(asset.Settings().promotionGP[0].appBundle, "com.example.app0");
    EXPECT_EQ(asset.Skipped().size(), 1u);
    // Shared picture files are decoded once and answer their size.
    EXPECT_EQ(asset.Pictures().size(), 3u);
    // Sprites are registered under the prefix given to the asset followed by the file name, here
    // t/ and icon.png.
    EXPECT_EQ(assets.GetSprite("t/icon.png").width, 4);
}

TEST(CatalogueAsset, AnEmptyAppHasEveryFieldEmpty) {
    AppPromotion app;
    EXPECT_TRUE(app.appName.empty() && app.appBundle.empty());
    EXPECT_FALSE(app.appIcon || app.appInterstitialPortrait || app.appInterstitialLandscape);
    CrossPromotionSetup setup;
    EXPECT_EQ(setup.promotionActive, promoActive::Off);
    EXPECT_TRUE(setup.promotionGP.empty() && setup.promotionIOS.empty());
}

TEST(WebRequestsTest, RefusesAddressesThatAreNotWebAddresses) {
    Log log;
    WebRequests web(log, nullptr);
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/", "scenes/x", "http://a b/", "gopher://x"}) {
        auto request = web.Get(url);
        // No Poll has run yet, so a refused request must come back already finished and with its
        // reason.
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_FALSE(request->Error().empty()) << url;
    }
    EXPECT_EQ(web.Running(), 0);
}

TEST(WebRequestsTest, ABodyOverTheCapFailsAsItArrives) {
    TestServer server;
    server.Set("/big", {200, std::string(300000, 'x')});
    server.Set("/small", {200, "hello"});
    Log log;
    WebRequests web(log, nullptr);
    WebRequestLimits limits;
    // The cap lies between the two bodies of 5 and 300000 bytes, so the same limits must stop one
    // and let the other through.
    limits.maxBytes = 1000;
    auto big = web.Get(server.Base() + "big", limits);
    auto small = web.Get(server.Base() + "small", limits);
    for (int i = 0; i < 500 && (!big->IsDone() || !small->IsDone()); ++i) {
        web.Poll();
        web.WaitForActivity(10);
    }
    EXPECT_NE(big->Error(), "");
    // The count stays within the cap although 300 times as much was on offer, which shows that the
    // transfer is cut short rather than measured at its end.
    EXPECT_LE(big->Bytes(), 1000u);
    EXPECT_EQ(small->Text(), "hello");
    EXPECT_EQ(small->Status(), 200);
}

TEST(DownloadCacheTest, AFailedDownloadKeepsTheStoredVersionAndLeavesNoTemporaryFile) {
    TempDir dir;
    TestServer server;
    server.Set("/archive", {200, "version one"});
    Log log;
    WebRequests web(log, nullptr);
    DownloadCache cache(dir.path, web);
    // Polls the requests before the cache, so a transfer that ends in a round can be stored in
    // that same round. After 500 rounds the ask is returned unfinished, and the checks on it
    // decide.
    auto settle = [&](const std::shared_ptr<const CachedArchive>& ask) {
        for (int i = 0; i < 500 && !ask->IsDone(); ++i) {
            web.Poll();
            cache.Poll();
            web.WaitForActivity(10);
        }
        return ask;
    };
    const std::string url = server.Base() + "archive";
    auto first = settle(cache.LoadFromCacheOrDownload(url, 1));
    ASSERT_EQ(first->Error(), "");
    EXPECT_FALSE(first->FromCache());
    EXPECT_EQ(first->File().parent_path(), dir.path);
    EXPECT_TRUE(settle(cache.LoadFromCacheOrDownload(url, 1))->FromCache());
    server.Set("/archive", {500, "broken"});
    // Version 2 is not in the folder, so this ask has to go to the server, which now fails.
    auto failed = settle(cache.LoadFromCacheOrDownload(url, 2));
    EXPECT_NE(failed->Error(), "");
    auto again = settle(cache.LoadFromCacheOrDownload(url, 1));
    EXPECT_TRUE(again->FromCache());
    std::ifstream in(again->File());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "version one");
    // The one file is the archive of version 1. A temporary file left by the failed version 2
    // would make it two.
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

// Two copies of the app with their own data folders but one cache folder, each starting while
// the other downloads the same archive.
TEST(DownloadCacheTest, TwoProgramsSharingTheFolderEachStoreTheWholeArchive) {
    TempDir dir;
    TestServer server;
    const std::string archive = CatalogueArchive({"A"});
    // The answer is held back so that the second cache opens and asks while the first download is
    // still on its way.
    server.Set("/archive", {200, archive, 300});
    Log log;
    WebRequests web(log, nullptr);
    const std::string url = server.Base() + "archive";
    DownloadCache first(dir.path, web);
    auto one = first.LoadFromCacheOrDownload(url, 2);
    web.Poll();
    // Opening a cache clears old temporary files, and this start must not take away what the first
    // cache is still downloading.
    DownloadCache second(dir.path, web);
    auto two = second.LoadFromCacheOrDownload(url, 2);
    for (int i = 0; i < 500 && !(one->IsDone() && two->IsDone()); ++i) {
        web.Poll();
        first.Poll();
        second.Poll();
        web.WaitForActivity(10);
    }
    for (const auto& ask : {one, two}) {
        ASSERT_TRUE(ask->IsDone());
        EXPECT_EQ(ask->Error(), "");
        // The content is compared byte for byte, because two downloads mixed into one file could
        // end without an error and still be damaged.
        std::ifstream in(ask->File(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), archive);
    }
    // A temporary file left by a run that ended mid-download goes at the next start.
    const auto stale = dir.path / "left.archive.1-1.part";
    std::ofstream(stale) << "x";
    // The time is set back by two hours because a young temporary file may belong to a download
    // still running and would be kept.
    std::filesystem::last_write_time(stale,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    DownloadCache third(dir.path, web);
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// How the cache named an archive before names were normalised: the address as it was spelled.
std::string SpelledName(const std::string& url, int version) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha256(), nullptr);
    std::string name;
    for (unsigned int i = 0; i < length; ++i) {
        static constexpr char hex[] = "0123456789abcdef";
        // The high half of the byte comes first, so 0x3f is written as 3f. The 32 bytes of a
        // SHA-256 digest give 64 digits.
        name += hex[digest[i] >> 4];
        name += hex[digest[i] & 15];
    }
    return name + "." + std::to_string(version) + ".archive";
}

TEST(DownloadCacheTest, AnySpellingOfTheAddressFindsTheArchiveAndNothingIsAskedForFromTheCache) {
    TempDir dir;
    TestServer server;
    server.Set("/promo/archive", {200, "stored"});
    Log log;
    WebRequests web(log, nullptr);
    DownloadCache cache(dir.path, web);
    const std::string url = server.Base() + "promo/archive";
    auto ask = cache.LoadFromCacheOrDownload(url, 2);
    for (int i = 0; i < 500 && !ask->IsDone(); ++i) {
        web.Poll();
        cache.Poll();
        web.WaitForActivity(10);
    }
    ASSERT_EQ(ask->Error(), "");
    std::string other = url;
    other.replace(0, 4, "HTTP");
    other.replace(other.find("promo/"), 6, "x/../promo/./");
    for (const std::string& spelling : {url, other, other + "#part"}) {
        auto found = cache.LoadFromCache(spelling, 2);
        // Nothing is polled here, so an answer from the cache has to be complete when the call
        // returns.
        EXPECT_TRUE(found->IsDone());
        EXPECT_EQ(found->File(), ask->File()) << spelling;
        EXPECT_EQ(cache.LoadFromCacheOrDownload(spelling, 2)->File(), ask->File()) << spelling;
    }
    // Only version 2 was stored. LoadFromCache reports the miss at once instead of starting a
    // download.
    EXPECT_EQ(cache.LoadFromCache(url, 3)->Error(), "not in the cache");
    EXPECT_EQ(cache.LoadFromCache("", 2)->File(), ask->File()) << "the newest of the version";
    // The one request is the first download; none of the other spellings reached the server.
    EXPECT_EQ(server.Asked("/promo/archive"), 1);
}

// Players' caches hold archives named after the address as the description spelled it.
TEST(DownloadCacheTest, AnArchiveOfAnOlderCacheIsFoundUnderItsSpelledNameAndMovedToItsNewOne) {
    TempDir dir;
    Log log;
    WebRequests web(log, nullptr);
    DownloadCache cache(dir.path, web);
    const std::string spelled = "http://CDN.Example:80/promo/archive";
    // Both files are written after the cache was opened, so the ask itself must look for the
    // spelled name; a scan at the start would have missed them.
    std::ofstream(dir.path / SpelledName(spelled, 4)) << "old";
    std::ofstream(dir.path / SpelledName(spelled, 3)) << "older";
    auto found = cache.LoadFromCacheOrDownload(spelled, 4);
    ASSERT_TRUE(found->IsDone());
    EXPECT_TRUE(found->FromCache());
    // The host is now in lower case and port 80, the default for http, is gone from the address
    // that names the file.
    EXPECT_EQ(found->File(), cache.EntryFile("http://cdn.example/promo/archive", 4));
    EXPECT_EQ(web.Running(), 0);
    // Version 3 still lies under its spelled name, so clearing old versions has to look under that
    // name too.
    cache.KeepOnlyVersion(spelled, 4);
    std::vector<std::string> left;
    for (auto& entry : std::filesystem::directory_iterator(dir.path))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{found->File().filename().string()});
    cache.Remove("http://cdn.example/promo/archive");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// A killed run leaves its temporary files; the next start removes them at once, while a running
// program's download (this one's, or one younger than the longest download) stays.
TEST(DownloadCacheTest, TemporariesOfProgramsNoLongerRunningGoAtStart) {
    TempDir dir;
    Log log;
    WebRequests web(log, nullptr);
    // A child that ends at once supplies a process id that belongs to no running program. It
    // leaves through _exit so that it does not run the test program's own exit handlers.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    // Until it is waited for, an ended child keeps its process id, and the id would still look
    // alive to the cache.
    waitpid(ended, nullptr, 0);
    const auto left = dir.path / ("a.2.archive." + std::to_string(ended) + "-77-1.part");
    // The parent process stands in for another running program, since it lives at least as long as
    // this test waits on nothing else.
    const auto running = dir.path / ("a.2.archive." + std::to_string(getppid()) + "-77-1.part");
    const auto own = dir.path / ("a.2.archive." + std::to_string(getpid()) + "-77-1.part");
    // This name carries no process id, so only its age can count against it, and it has just been
    // written.
    const auto unnamed = dir.path / "a.2.archive.part";
    for (const auto& file : {left, running, own, unnamed})
        std::ofstream(file) << "x";
    DownloadCache cache(dir.path, web);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_TRUE(std::filesystem::exists(unnamed));
}

TEST(StoreWebPage, AMarketLinkOpensTheStoresWebPageWithoutAHandler) {
    TempDir dir;
    // No xdg-mime and no xdg-open to be found: no handler for market links.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The old value was copied into a string first, because setenv may change the memory that
    // getenv points to.
    setenv("PATH", dir.path.c_str(), 1);
    Trace trace((dir.path / "t.trace").string());
    Log log(&trace);
    System system(log, &trace, false);
    // What follows the question mark in the market link takes the place of {query} exactly as
    // spelled; the escaped ampersand is not decoded on the way.
    system.storeWebPage = "https://store.example/details?{query}";
    system.OpenUrl("market://details?id=com.a&amp;referrer=x");
    setenv("PATH", path.c_str(), 1);
    bool opened = false;
    for (auto& line : LinesOfKind(ReadTrace(dir.path / "t.trace"), "log"))
        opened = opened ||
                 line["text"].get<std::string>().ends_with(
                     "opening the store's web page https://store.example/details?id=com.a&amp;referrer=x");
    EXPECT_TRUE(opened);
}

// The page is a stored setting, so outside input: only a web address may be opened from it.
TEST(StoreWebPage, APageThatIsNotAWebAddressIsRefused) {
    // The page is judged with the query filled in. A bare {query} becomes id=com.a, which has no
    // scheme, and the last page begins like a web address but carries a line break, so its
    // beginning alone cannot decide.
    for (const std::string page : {"file:///etc/passwd#{query}", "javascript:alert(1)//{query}",
                                   "ftp://x/{query}", "{query}", "https://x/?{query}\n--flag"}) {
        // A new folder in each round gives each page its own trace, so the count of warnings below
        // belongs to this page alone.
        TempDir dir;
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", dir.path.c_str(), 1);
        Trace trace((dir.path / "t.trace").string());
        Log log(&trace);
        System system(log, &trace, false);
        system.storeWebPage = page;
        EXPECT_FALSE(system.OpenUrl("market://details?id=com.a")) << page;
        // PATH is put back before the ASSERT below, which leaves the test when it fails and would
        // otherwise pass the changed value on to later tests.
        setenv("PATH", path.c_str(), 1);
        std::vector<std::string> warnings;
        for (auto& line : LinesOfKind(ReadTrace(dir.path / "t.trace"), "log"))
            if (line["level"] == "warning")
                warnings.push_back(line["text"]);
        ASSERT_EQ(warnings.size(), 1u) << page;
        EXPECT_TRUE(warnings[0].starts_with("Refused the store's web page")) << warnings[0];
    }
}

} // namespace
