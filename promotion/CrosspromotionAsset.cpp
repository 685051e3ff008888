/*
 * Turns a JSON catalogue and the PNG pictures it names into settings whose picture fields refer to
 * run-time sprites. Begin reads and checks the JSON, then queues pointers to the picture fields of
 * the platform's list. Step works through that queue, replacing entry names with sprites one after
 * another, so it needs a successful Begin first. Errors travel up as a false or Failed result with
 * the reason in a string. LoadAll drives the same two stages to their end in one call.
 */
#include "promotion/CrosspromotionAsset.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Picture.h"
#include "engine/assets/PictureDecoder.h"
#include "engine/net/AssetArchive.h"

#include <cctype>
#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace {

constexpr std::size_t maxNameLength = 80;

// The position of a matching name in the table becomes the enum value, so "iOS" in platformNames
// gives 2. A value that is not a string, or is not in the table, is an error and leaves out
// untouched.
template <class E, size_t N>
bool ReadEnum(const Json& json, const char* key, const char* const (&names)[N], E& out, std::string& error) {
    auto it = json.find(key);
    if (it == json.end())
        return true; // a missing field keeps its zero value
    if (it->is_string())
        for (size_t i = 0; i < N; ++i)
            if (it->get<std::string>() == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
    error = std::string("bad value for ") + key;
    return false;
}

// ReadEnum and ToText share these tables. Their order must follow the enums' numeric values, or
// reading and printing would both shift.
constexpr const char* promoNames[] = {"Off", "On"};
constexpr const char* platformNames[] = {"Empty", "Android", "iOS"};
constexpr const char* categoryNames[] = {"Empty", "Beauty", "Doctor",    "Food",   "Casual",
                                         "Story", "Arcade", "Adventure", "Puzzle", "Kids"};
constexpr const char* androidNames[] = {"Empty", "PlayfulPixels", "TinyHands", "SunnyKids", "BrightBee"};
constexpr const char* iosNames[] = {"Empty", "PlayfulPixels", "TinyHands", "SunnyKids"};

// A value outside the table comes back as "Empty" instead of indexing past its end, also for
// promoNames, which has no such entry.
template <class E, size_t N> const char* Name(E value, const char* const (&names)[N]) {
    auto i = static_cast<size_t>(value);
    return i < N ? names[i] : "Empty";
}

// A missing field leaves the text as it was and counts as success. False carries no reason, so
// DecodeList words the error. The length limit counts bytes, not characters.
bool ReadText(const Json& app, const char* key, std::string& out) {
    auto it = app.find(key);
    if (it == app.end())
        return true;
    if (!it->is_string() || it->get_ref<const std::string&>().size() > maxNameLength)
        return false;
    out = it->get<std::string>();
    return true;
}

} // namespace

const char* ToText(Platforms value) {
    return Name(value, platformNames);
}
const char* ToText(naloziAndroid value) {
    return Name(value, androidNames);
}
const char* ToText(naloziIOS value) {
    return Name(value, iosNames);
}
const char* ToText(AppCategories value) {
    return Name(value, categoryNames);
}
const char* ToText(promoActive value) {
    return Name(value, promoNames);
}

bool IsPackageName(std::string_view id) {
    // The empty test comes first because front and back need at least one character. A dot at
    // either end or two in a row would make an empty part: "a..b" fails, while "game" without a
    // dot passes.
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.' ||
        id.find("..") != std::string_view::npos)
        return false;
    // isalnum is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the cast.
    for (char c : id)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '.')
            return false;
    return true;
}

// The source and the asset store are held by reference, so both must outlive the last Step.
CrosspromotionAsset::CrosspromotionAsset(AssetSource& from, Assets& to, std::string spritePrefix,
                                         PictureDecoder* pictureDecoder)
    : source(from), assets(to), prefix(std::move(spritePrefix)), decoder(pictureDecoder) {}

// The JSON comes in as a void pointer, which keeps the JSON library out of the header; it must
// point to a Json object. A missing list is an empty one. A malformed entry fails the whole
// catalogue, and entries already appended to out stay there.
bool CrosspromotionAsset::DecodeList(const void* jsonIn, const char* key, std::vector<AppPromotion>& out,
                                     std::string& error) {
    const Json& json = *static_cast<const Json*>(jsonIn);
    auto it = json.find(key);
    if (it == json.end())
        return true;
    if (!it->is_array() || it->size() > CatalogueLimits::maxApps) {
        error = std::string(key) + " is not a list of at most " + std::to_string(CatalogueLimits::maxApps) +
                " apps";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& app = (*it)[i];
        AppPromotion entry;
        if (!app.is_object() || !ReadText(app, "appName", entry.appName) ||
            !ReadText(app, "appBundle", entry.appBundle) || !ReadText(app, "appIcon", entry.appIcon.name) ||
            !ReadText(app, "appInterstitialPortrait", entry.appInterstitialPortrait.name) ||
            !ReadText(app, "appInterstitialLandscape", entry.appInterstitialLandscape.name)) {
            error = std::string(key) + " entry " + std::to_string(i) + " is not an app";
            return false;
        }
        // An entry without appBundle also lands here, since the empty text is no package name. The
        // entry is dropped before its picture names are checked, so a bad one there does not fail
        // the catalogue.
        if (!IsPackageName(entry.appBundle)) {
            skipped.push_back(std::string(key) + " entry " + std::to_string(i));
            continue;
        }
        for (Sprite* picture :
             {&entry.appIcon, &entry.appInterstitialPortrait, &entry.appInterstitialLandscape})
            if (!picture->name.empty() && !AssetSource::IsPlainName(picture->name)) {
                error = std::string(key) + " entry " + std::to_string(i) +
                        " names a picture that is not a plain name";
                return false;
            }
        out.push_back(std::move(entry));
    }
    return true;
}

bool CrosspromotionAsset::Begin(std::string& error) {
    std::string text;
    if (!source.Read(std::string(assetName) + ".json", CatalogueLimits::maxJsonBytes, text, error))
        return false;
    // With exceptions switched off, malformed text gives a discarded value, which the next test
    // turns into an ordinary error.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = std::string(assetName) + " is not a JSON object";
        return false;
    }
    if (!ReadEnum(json, "promotionActive", promoNames, settings.promotionActive, error) ||
        !ReadEnum(json, "Platform", platformNames, settings.Platform, error) ||
        !ReadEnum(json, "AccountGP", androidNames, settings.AccountGP, error) ||
        !ReadEnum(json, "AppCategoryGP", categoryNames, settings.AppCategoryGP, error) ||
        !ReadEnum(json, "AccountIOS", iosNames, settings.AccountIOS, error) ||
        !ReadEnum(json, "AppCategoryIOS", categoryNames, settings.AppCategoryIOS, error) ||
        !DecodeList(&json, "promotionGP", settings.promotionGP, error) ||
        !DecodeList(&json, "promotionIOS", settings.promotionIOS, error))
        return false;
    // The views show the platform's list only; the other one's pictures would be memory for nothing.
    std::vector<AppPromotion>& used =
        settings.Platform == Platforms::Android ? settings.promotionGP : settings.promotionIOS;
    // Pointers are taken only now that both lists are complete, because a growing vector would
    // move its elements and leave pending dangling. The lists must not change size afterwards. Any
    // platform other than Android uses promotionIOS; the unused list's fields are cleared so that
    // they hold no entry name without a sprite.
    for (auto* list : {&settings.promotionGP, &settings.promotionIOS})
        for (AppPromotion& app : *list)
            for (Sprite* picture :
                 {&app.appIcon, &app.appInterstitialPortrait, &app.appInterstitialLandscape}) {
                if (list != &used)
                    *picture = Sprite{};
                else if (!picture->name.empty())
                    pending.push_back(picture);
            }
    return true;
}

void CrosspromotionAsset::Keep(Sprite& field, Picture picture) {
    // The entry name is copied first because the assignment below overwrites the field with the
    // new sprite. decoded is keyed by the entry name, made by the sprite's own name.
    std::string entry = field.name;
    field = assets.AddPicture(prefix + entry, std::move(picture));
    made.push_back(field.name);
    decoded.emplace(entry, field);
}

// One call can finish a decoded picture and go on to read the next. After Failed the caller must
// stop: next has already moved past the failed picture, so further calls would skip it and could
// still end in Done.
CrosspromotionAsset::Progress CrosspromotionAsset::Step(std::string& error) {
    if (decoding) {
        if (!decoding->IsDone())
            return Progress::Working;
        // next was advanced when this picture was read, so its field is one behind. Moving
        // decoding out leaves it null, and the result is taken only once.
        Sprite& field = *pending[next - 1];
        std::shared_ptr<DecodedPicture> done = std::move(decoding);
        if (!done->Error().empty()) {
            error = field.name + ": " + done->Error();
            return Progress::Failed;
        }
        Keep(field, done->TakePicture());
    }
    if (next >= pending.size())
        return Progress::Done;
    Sprite& field = *pending[next++];
    // A picture named by several fields is read and counted against the pixel budget once. Only
    // one decode runs at a time, so an earlier use of the name is already in decoded by now.
    if (auto it = decoded.find(field.name); it != decoded.end()) {
        field = it->second;
        return next >= pending.size() ? Progress::Done : Progress::Working;
    }
    std::string bytes;
    if (!source.Read(field.name, CatalogueLimits::maxPictureBytes, bytes, error))
        return Progress::Failed;
    int width = 0, height = 0;
    // The dimensions are needed before decoding, so that an oversized picture is refused before
    // memory is spent on its pixels.
    if (!ReadPngSize(bytes, CatalogueLimits::maxPicturePixels, width, height, error)) {
        error = field.name + ": " + error;
        return Progress::Failed;
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Comparing before subtracting keeps the unsigned budget from wrapping round. It starts at
    // 16,777,216: ten pictures of 1600 by 1000 leave 777,216, and an eleventh fails.
    if (pixels > pixelsLeft) {
        error = "the pictures come to more than " + std::to_string(CatalogueLimits::maxTotalPixels) +
                " pixels in all at " + field.name;
        return Progress::Failed;
    }
    pixelsLeft -= pixels;
    if (decoder) {
        decoding = decoder->Decode(std::move(bytes), CatalogueLimits::maxPicturePixels);
        // Working even for the last picture, because its field gets the sprite only in a later
        // Step.
        return Progress::Working;
    }
    std::string entry = field.name;
    field = assets.AddPngPicture(prefix + entry, std::move(bytes), width, height,
                                 CatalogueLimits::maxPicturePixels);
    made.push_back(field.name);
    decoded.emplace(entry, field);
    return next >= pending.size() ? Progress::Done : Progress::Working;
}

bool CrosspromotionAsset::LoadAll(std::string& error) {
    if (!Begin(error))
        return false;
    for (;;) {
        Progress progress = Step(error);
        if (progress == Progress::Done)
            return true;
        if (progress == Progress::Failed)
            return false;
        // Without this wait the loop would spin on Working until the decode was done. The next
        // Step then collects the picture.
        if (decoding && decoder)
            decoder->Finish();
    }
}
