// The publisher's server as it really runs: a folder of static files behind nginx.
#include "engine/net/DownloadCache.h"
#include "promotion/Crosspromotion.h"
#include "tests/promotion/AppRun.h"
#include "tests/promotion/Nginx.h"

#include <gtest/gtest.h>

namespace {

// Used both as a path under the root and as part of a URL, hence no leading slash but a closing
// one.
const std::string folder = "content/CrossPromotionPlexa/New/";
const std::string platformFolder = folder + "Android/PlayfulPixels/Kids/1.0/";

std::filesystem::path ExampleServer() {
    return SourceAssets().parent_path() / "examples" / "promotion-server";
}

// Publishes a file as a publisher does with a static host: written beside it, then renamed over.
void Publish(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary name lies in the same folder, so the rename stays on one file system and
    // replaces the old file in a single step. A request gets either the old bytes or the new ones,
    // never half a file.
    const std::filesystem::path temporary = file.string() + ".new";
    std::ofstream(temporary, std::ios::binary) << bytes;
    std::filesystem::rename(temporary, file);
}

TEST(NginxServer, TheExampleTreeOnlineOfflineANewVersionAndAFailingArchive) {
    TempDir dir;
    const std::filesystem::path root = dir.path / "root";
    std::filesystem::create_directories(root);
    std::filesystem::copy(ExampleServer() / "content", root / "content",
                          std::filesystem::copy_options::recursive);
    // Declared after dir, so it is destroyed first and the server is down before its folder's
    // owner goes.
    Nginx nginx(dir.path / "nginx", root);
    std::string why;
    std::filesystem::create_directories(dir.path / "nginx");
    if (!nginx.Start(why))
        GTEST_SKIP() << "no nginx to serve the promotion tree: " << why;
    // The port is known only once Start has run, so the description is written while nginx is
    // already serving; static files are read per request and need no restart.
    const std::string port = std::to_string(nginx.Port());
    // The description names the server by address; the player typed its name.
    Publish(root / folder / "AssetbundlesPath.xml",
            "<AssetbundlesPath><path>http://127.0.0.1:" + port + "/" + folder + "</path></AssetbundlesPath>");
    const std::string typed = "http://localhost:" + port + "/";
    // Shared by all four runs below: each starts from the settings and cache the one before left,
    // so their order matters.
    const std::filesystem::path data = dir.path / "data";

    {
        SCOPED_TRACE("online");
        AppRun run(data, typed, std::nullopt);
        ASSERT_TRUE(run.Settle());
        EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 2);
        run.LoadScene("B");
        EXPECT_EQ(run.FirstApp(), "Rainbow Train");
        // The probe is the description; the text files come gzipped, as asked.
        EXPECT_EQ(nginx.Asked("AssetbundlesPath.xml"), 1);
        EXPECT_EQ(nginx.Asked("Version.xml"), 1);
        EXPECT_EQ(nginx.Asked("crosspromotionsettings"), 1);
        for (const Nginx::Served& served : nginx.ServedLog()) {
            EXPECT_EQ(served.status, 200) << served.path;
            EXPECT_NE(served.acceptEncoding.find("gzip"), std::string::npos) << served.path;
            // The archive is left out because the server compresses only XML, even though the
            // client offers gzip for it too.
            if (served.path.ends_with(".xml")) {
                EXPECT_EQ(served.contentEncoding, "gzip") << served.path;
            }
        }
        EXPECT_EQ(run.Warnings(), 0);
    }
    nginx.Stop();
    {
        SCOPED_TRACE("offline");
        AppRun run(data, typed, std::nullopt);
        ASSERT_TRUE(run.Settle());
        run.LoadScene("B");
        EXPECT_EQ(run.FirstApp(), "Rainbow Train");
        EXPECT_EQ(run.Logs("info").back(), "Crosspromotion: downloaded catalogue version 2 is current");
        EXPECT_EQ(run.ArchiveRequests(), 0);
    }
    // The server returns on its old port, so the address in AssetbundlesPath.xml still holds. The
    // log still has the online run's lines; unless forgotten, the archive count below would be 2
    // instead of 1.
    ASSERT_TRUE(nginx.Start(why)) << why;
    nginx.ForgetServed();
    // The archive goes out before the version that announces it, so whoever reads version 3 finds
    // its archive in place.
    Publish(root / platformFolder / "crosspromotionsettings", CatalogueArchive({"Version Three"}));
    Publish(root / platformFolder / "Version.xml", "<Promotion PromotionVersion=\"3\"/>");
    {
        SCOPED_TRACE("a new version");
        AppRun run(data, typed, std::nullopt);
        ASSERT_TRUE(run.Settle());
        EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 3);
        run.LoadScene("B");
        EXPECT_EQ(run.FirstApp(), "Version Three");
        EXPECT_EQ(nginx.Asked("crosspromotionsettings"), 1);
        int archives = 0;
        for (auto& entry : std::filesystem::directory_iterator(data / "cache"))
            archives += entry.path().filename().string().ends_with(".3.archive") ? 1 : 100;
        EXPECT_EQ(archives, 1);
    }
    nginx.ForgetServed();
    // Only the cache goes; the settings stay and still say version 3, while the server now
    // announces 4.
    std::filesystem::remove_all(data / "cache");
    Publish(root / platformFolder / "Version.xml", "<Promotion PromotionVersion=\"4\"/>");
    std::ofstream(dir.path / "nginx" / "fail-archive") << "";
    {
        SCOPED_TRACE("a failing archive with the cache gone");
        AppRun run(data, typed, std::nullopt);
        ASSERT_TRUE(run.Settle());
        // Scenes alternate B, A, B and so on. Twenty loads with a single archive request show that
        // a failed download is not tried again at each scene.
        for (int i = 0; i < 20; ++i) {
            run.LoadScene(i % 2 ? "A" : "B");
            ASSERT_TRUE(run.Settle());
            EXPECT_EQ(run.FirstApp(), "Bubble Bears");
        }
        EXPECT_EQ(nginx.Asked("crosspromotionsettings"), 1);
        EXPECT_EQ(nginx.ServedLog().back().status, 500);
        // The stored version must not move to 4, since no archive of that version ever arrived.
        EXPECT_EQ(run.world.settings.GetInt("localVersionPromotion"), 3);
    }
}

} // namespace
