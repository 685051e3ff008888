#include "engine/assets/PictureDecoder.h"

#include "engine/assets/Assets.h"
#include "engine/diag/Log.h"
#include "engine/net/AssetArchive.h"
#include "promotion/CrosspromotionAsset.h"
#include "tests/promotion/PromotionFixture.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A window run never waits: pictures arrive through later Polls, in the order handed in, each
// with its pixels or the reason it was refused.
TEST(PictureDecoderTest, DeliversOnlyThroughPollInOrderWithTheCaps) {
    PictureDecoder decoder(false);
    auto good = decoder.Decode(Png(9, 16), 1000);
    auto huge = decoder.Decode(Png(40, 30), 1000);
    auto broken = decoder.Decode("not a picture", 1000);
    decoder.Decode(Png(4, 4), 1000); // let go of at once
    EXPECT_NE(decoder.ThreadId(), std::this_thread::get_id());
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(good->IsDone()) << "delivered without a Poll";
    for (int i = 0; i < 500 && !broken->IsDone(); ++i) {
        decoder.Poll();
        EXPECT_TRUE(!huge->IsDone() || good->IsDone()) << "delivered out of order";
        EXPECT_TRUE(!broken->IsDone() || huge->IsDone()) << "delivered out of order";
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(good->IsDone() && huge->IsDone() && broken->IsDone());
    EXPECT_EQ(good->Error(), "");
    Picture picture = good->TakePicture();
    EXPECT_EQ(picture.width, 9);
    EXPECT_EQ(picture.height, 16);
    EXPECT_EQ(picture.rgba.size(), 9u * 16u * 4u);
    EXPECT_EQ(huge->Error(), "picture of 40x30 pixels is larger than allowed");
    EXPECT_TRUE(huge->TakePicture().rgba.empty());
    EXPECT_TRUE(broken->Error().starts_with("not a PNG picture")) << broken->Error();
}

// A headless run's decoder hands each picture over at the next frame, every time.
TEST(PictureDecoderTest, AHeadlessDecoderDeliversAtTheNextPoll) {
    PictureDecoder decoder(true);
    for (int i = 0; i < 20; ++i) {
        auto ticket = decoder.Decode(Png(64, 64), 1 << 20);
        EXPECT_FALSE(ticket->IsDone());
        decoder.Poll();
        ASSERT_TRUE(ticket->IsDone());
        EXPECT_EQ(ticket->TakePicture().width, 64);
    }
}

// Through the decoder a catalogue takes one frame per picture and ends with the same sprites.
TEST(PictureDecoderTest, ACatalogueLoadsOnePictureAFrame) {
    TempDir dir;
    std::ofstream(dir.path / "CrosspromotionData.json") << CatalogueJson({"One", "Two"});
    std::ofstream(dir.path / "icon.png", std::ios::binary) << Png(8, 8);
    std::ofstream(dir.path / "portrait.png", std::ios::binary) << Png(9, 16);
    std::ofstream(dir.path / "landscape.png", std::ios::binary) << Png(16, 9);
    Log log;
    Assets assets({}, log);
    PictureDecoder decoder(true);
    AssetFolder folder(dir.path, CatalogueLimits::maxTotalBytes);
    CrosspromotionAsset asset(folder, assets, "t/", &decoder);
    std::string error;
    ASSERT_TRUE(asset.Begin(error)) << error;
    int frames = 1;
    while (asset.Step(error) == CrosspromotionAsset::Progress::Working) {
        decoder.Poll();
        ++frames;
        ASSERT_LT(frames, 20);
    }
    EXPECT_EQ(error, "");
    // Six picture fields naming three files: a frame each, the repeated ones without decoding.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(asset.Pictures().size(), 3u);
    EXPECT_EQ(assets.GetSprite("t/portrait.png").height, 16);
    EXPECT_EQ(asset.Settings().promotionGP[1].appIcon.name, "t/icon.png");
}

} // namespace
