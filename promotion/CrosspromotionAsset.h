#pragma once

#include "promotion/CrossPromotionSetup.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AssetSource;
class Assets;
class DecodedPicture;
class PictureDecoder;
struct Picture;

// Limits on a catalogue asset from anywhere.
struct CatalogueLimits {
    static constexpr std::size_t maxJsonBytes = 256 * 1024;
    static constexpr std::size_t maxPictureBytes = 2 * 1024 * 1024;
    static constexpr std::size_t maxPicturePixels = 1600 * 1000;
    static constexpr std::size_t maxTotalBytes = 32 * 1024 * 1024;
    static constexpr std::size_t maxApps = 64;
    // All pictures of a catalogue together, decoded: 64 MiB of pixels.
    static constexpr std::size_t maxTotalPixels = 16 * 1024 * 1024;
    // An archive's entries: a catalogue and three pictures an app need far fewer.
    static constexpr std::size_t maxEntries = 512;
};

// A store identifier that may go into a link: a package name of letters, digits and "_" in
// parts separated by single dots.
bool IsPackageName(std::string_view id);

// Loads the catalogue asset "CrosspromotionData": the JSON entry "CrosspromotionData.json" and
// the PNG pictures it names, from an archive or the built-in folder (docs/promotion-catalogue.md).
// Only the pictures of the platform's list are taken, maxTotalPixels at most in all. Each Step
// reads at most one picture and hands it to the decoder, or, once decoded, makes it a run-time
// sprite named prefix + entry name; without a decoder a Step checks its header and leaves the
// decoding to the picture's first use.
class CrosspromotionAsset {
public:
    enum class Progress { Working, Done, Failed };
    static constexpr const char* assetName = "CrosspromotionData";

    // decoder may be null; when given, it outlives the asset's last Step.
    CrosspromotionAsset(AssetSource& source, Assets& assets, std::string prefix,
                        PictureDecoder* decoder = nullptr);
    // It keeps pointers into its own catalogue.
    CrosspromotionAsset(const CrosspromotionAsset&) = delete;
    CrosspromotionAsset& operator=(const CrosspromotionAsset&) = delete;
    // Reads and checks the catalogue itself; false with a reason. Apps whose store identifier is
    // not a package name are left out, each with a line in skipped.
    bool Begin(std::string& error);
    // Takes in the picture being decoded once it is done, then reads the next one; Working while
    // pictures are left or one is still being decoded.
    Progress Step(std::string& error);
    // Begin, then every Step at once, waiting for the decoder where there is one.
    bool LoadAll(std::string& error);

    const CrosspromotionSettings& Settings() const { return settings; }
    const std::vector<std::string>& Skipped() const { return skipped; }
    // The run-time sprites made so far, for unloading.
    const std::vector<std::string>& Pictures() const { return made; }

private:
    bool DecodeList(const void* json, const char* key, std::vector<AppPromotion>& out, std::string& error);
    void Keep(Sprite& field, Picture picture);
    AssetSource& source;
    Assets& assets;
    std::string prefix;
    PictureDecoder* decoder;
    std::shared_ptr<DecodedPicture> decoding; // the picture of pending[next - 1], while decoded
    CrosspromotionSettings settings;
    std::vector<Sprite*> pending; // fields still holding an entry name
    size_t next = 0;
    std::size_t pixelsLeft = CatalogueLimits::maxTotalPixels;
    std::map<std::string, Sprite> decoded;
    std::vector<std::string> made;
    std::vector<std::string> skipped;
};
