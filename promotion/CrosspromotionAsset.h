#pragma once

#include "promotion/CrossPromotionSetup.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class AssetSource;
class Assets;

// Limits on a catalogue asset from anywhere.
struct CatalogueLimits {
    static constexpr std::size_t maxJsonBytes = 256 * 1024;
    static constexpr std::size_t maxPictureBytes = 2 * 1024 * 1024;
    static constexpr std::size_t maxPicturePixels = 1600 * 1000;
    static constexpr std::size_t maxTotalBytes = 32 * 1024 * 1024;
    static constexpr std::size_t maxApps = 64;
};

// A store identifier that may go into a link: a package name of letters, digits and "_" in
// parts separated by single dots.
bool IsPackageName(std::string_view id);

// Loads the catalogue asset "CrosspromotionData": the JSON entry "CrosspromotionData.json" and
// the PNG pictures it names, from an archive or the built-in folder (docs/promotion-catalogue.md).
// Pictures are decoded one per Step, so a large catalogue never holds up a frame; each becomes a
// run-time sprite named prefix + entry name.
class CrosspromotionAsset {
public:
    enum class Progress { Working, Done, Failed };
    static constexpr const char* assetName = "CrosspromotionData";

    CrosspromotionAsset(AssetSource& source, Assets& assets, std::string prefix);
    // It keeps pointers into its own catalogue.
    CrosspromotionAsset(const CrosspromotionAsset&) = delete;
    CrosspromotionAsset& operator=(const CrosspromotionAsset&) = delete;
    // Reads and checks the catalogue itself; false with a reason. Apps whose store identifier is
    // not a package name are left out, each with a line in skipped.
    bool Begin(std::string& error);
    // Decodes the next picture.
    Progress Step(std::string& error);
    // Begin, then every Step at once.
    bool LoadAll(std::string& error);

    const CrosspromotionSettings& Settings() const { return settings; }
    const std::vector<std::string>& Skipped() const { return skipped; }
    // The run-time sprites made so far, for unloading.
    const std::vector<std::string>& Pictures() const { return made; }

private:
    bool DecodeList(const void* json, const char* key, std::vector<AppPromotion>& out, std::string& error);
    AssetSource& source;
    Assets& assets;
    std::string prefix;
    CrosspromotionSettings settings;
    std::vector<Sprite*> pending; // fields still holding an entry name
    size_t next = 0;
    std::map<std::string, Sprite> decoded;
    std::vector<std::string> made;
    std::vector<std::string> skipped;
};
