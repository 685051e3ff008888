/*
 * Answers lookups of sprites and sounds by name from two JSON manifests read at construction, plus
 * pictures added at run time. A run-time picture sits in one of two maps: pictures holds decoded
 * pixels, undecoded holds PNG bytes until FindPicture decodes them and moves the result across.
 * The add methods keep a name out of both maps at once. Run-time pictures hide a manifest sprite
 * of the same name until they are removed.
 */
#include "engine/assets/Assets.h"

#include "engine/diag/Log.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace {

constexpr std::uintmax_t MaxManifestBytes = 1 << 20;
constexpr long long MaxPictureSide = 1 << 16;

// Manifest files name files beside them only.
bool IsPlainFileName(const std::string& file) {
    return !file.empty() && file != "." && file != ".." && file.find('/') == std::string::npos &&
           file.find('\\') == std::string::npos && file.find('\0') == std::string::npos;
}

// A missing size reads as 0; anything but a whole number in range spoils the entry.
bool ReadSide(const nlohmann::json& entry, const char* key, int& out) {
    auto it = entry.find(key);
    if (it == entry.end())
        return true;
    // A value such as 64.0 is refused too, since the parser stores it as a floating-point number.
    if (!it->is_number_integer())
        return false;
    long long value = it->get<long long>();
    // An unsigned value too big for long long wraps to a negative one, so 18446744073709551615
    // arrives as -1 and is refused here. The upper limit keeps the cast to int exact.
    if (value < 0 || value > MaxPictureSide)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ReadLength(const nlohmann::json& entry, float& out) {
    auto it = entry.find("length");
    if (it == entry.end())
        return true;
    if (!it->is_number())
        return false;
    double value = it->get<double>();
    // The range is tested as a double, before narrowing to float. Zero is accepted, the same as a
    // missing length.
    if (!std::isfinite(value) || value < 0 || value > 1e6)
        return false;
    out = static_cast<float>(value);
    return true;
}

} // namespace

Assets::Assets(std::filesystem::path rootFolder, Log& logTo) : root(std::move(rootFolder)), log(logTo) {
    LoadManifests();
}

void Assets::LoadManifests() {
    if (root.empty())
        return;
    LoadManifest("sprites", sprites);
    LoadManifest("sounds", clips);
}

void Assets::LoadManifest(const char* folder, Table& table) {
    std::filesystem::path file = root / folder / "manifest.json";
    std::string shown = file.string();
    std::error_code error;
    // The error_code overload reports a missing or unreadable file without throwing, and the size
    // is known before any of the text is loaded.
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        log.Error("Assets: cannot read " + shown + ": " + error.message());
        return;
    }
    if (size > MaxManifestBytes) {
        log.Error("Assets: " + shown + " is too large (" + std::to_string(size) + " bytes)");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // turns into a log line.
    nlohmann::json manifest = nlohmann::json::parse(text.str(), nullptr, false);
    if (manifest.is_discarded()) {
        log.Error("Assets: " + shown + " is not valid JSON");
        return;
    }
    if (!manifest.is_object()) {
        log.Error("Assets: " + shown + " is not a JSON object");
        return;
    }
    for (const auto& [name, value] : manifest.items()) {
        const nlohmann::json* entryFile =
            value.is_object() && value.contains("file") ? &value["file"] : nullptr;
        // The order of these tests matters: the string is fetched after the pointer and the type
        // have been checked, as get would throw on another type.
        if (name.empty() || !entryFile || !entryFile->is_string() ||
            !IsPlainFileName(entryFile->get<std::string>())) {
            log.Warning("Assets: ignored " + std::string(folder) +
                        " entry without a plain file name: " + name);
            continue;
        }
        Entry entry;
        entry.file = entryFile->get<std::string>();
        // A bad value drops this entry alone and the loop goes on. Keys that are absent leave the
        // defaults of 0 in place.
        if (!ReadSide(value, "width", entry.width) || !ReadSide(value, "height", entry.height) ||
            !ReadLength(value, entry.length)) {
            log.Warning("Assets: ignored " + std::string(folder) +
                        " entry with a bad size or length: " + name);
            continue;
        }
        table[name] = std::move(entry);
    }
}

Sprite Assets::GetSprite(std::string_view name) {
    // Run-time pictures are searched before the manifest, so they win on an equal name. Neither
    // lookup decodes anything, because the size is stored beside the PNG bytes.
    if (auto it = pictures.find(name); it != pictures.end())
        return {it->first, it->second.width, it->second.height};
    if (auto it = undecoded.find(name); it != undecoded.end())
        return {it->first, it->second.width, it->second.height};
    if (auto it = sprites.find(name); it != sprites.end())
        return {it->first, it->second.width, it->second.height};
    // insert reports true the first time a name is added, which limits the warning to one per
    // name. The lookups above still run on each call, so a picture added later is found despite an
    // earlier warning.
    if (warnedSprites.insert(std::string(name)).second)
        log.Warning("Missing sprite: " + std::string(name));
    return {};
}

AudioClip Assets::GetClip(std::string_view name) {
    if (auto it = clips.find(name); it != clips.end())
        return {it->first, it->second.length};
    if (warnedClips.insert(std::string(name)).second)
        log.Warning("Missing sound: " + std::string(name));
    return {};
}

std::filesystem::path Assets::SpriteFile(std::string_view name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? std::filesystem::path{} : root / "sprites" / it->second.file;
}

std::filesystem::path Assets::ClipFile(std::string_view name) const {
    auto it = clips.find(name);
    return it == clips.end() ? std::filesystem::path{} : root / "sounds" / it->second.file;
}

Sprite Assets::AddPicture(std::string name, Picture picture) {
    // The sprite copies the name before the map assignment below moves it away.
    Sprite sprite{name, picture.width, picture.height};
    // Drops waiting PNG bytes of this name, which the new pixels replace.
    if (auto it = undecoded.find(name); it != undecoded.end())
        undecoded.erase(it);
    pictures[std::move(name)] = std::move(picture);
    return sprite;
}

Sprite Assets::AddPngPicture(std::string name, std::string png, int width, int height,
                             std::size_t maxPixels) {
    Sprite sprite{name, width, height};
    // Old pixels must go, because FindPicture looks in pictures first and would return them
    // instead of decoding the new bytes.
    if (auto it = pictures.find(name); it != pictures.end())
        pictures.erase(it);
    undecoded[std::move(name)] = Png{std::move(png), width, height, maxPixels};
    return sprite;
}

void Assets::RemovePicture(std::string_view name) {
    if (auto it = pictures.find(name); it != pictures.end())
        pictures.erase(it);
    if (auto it = undecoded.find(name); it != undecoded.end())
        undecoded.erase(it);
}

// Const for callers, though the first request for a PNG changes both mutable maps. The returned
// pointer survives additions under other names, as map nodes do not move, but removing the picture
// or adding PNG bytes under its name ends it.
const Picture* Assets::FindPicture(std::string_view name) const {
    if (auto it = pictures.find(name); it != pictures.end())
        return &it->second;
    auto png = undecoded.find(name);
    if (png == undecoded.end())
        return nullptr;
    Picture picture;
    std::string error;
    const bool decoded = DecodePng(png->second.bytes, png->second.maxPixels, picture, error);
    // The key is copied because erasing the node destroys the original. Erasing before the result
    // is checked means that damaged bytes are tried and logged once; later calls find nothing and
    // return null.
    std::string key = png->first;
    undecoded.erase(png);
    if (!decoded) {
        log.Warning("Assets: picture " + key + " does not decode: " + error);
        return nullptr;
    }
    return &pictures.emplace(std::move(key), std::move(picture)).first->second;
}
