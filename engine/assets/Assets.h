#pragma once

#include "engine/assets/Picture.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

class Log;

// A picture by name; its size in pixels is known without decoding.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name; }
};

// A sound by name with its length in seconds.
struct AudioClip {
    std::string name;
    float length = 0;
    explicit operator bool() const { return !name.empty(); }
};

// The assets folder: sprites/ and sounds/ with a manifest.json each giving sizes and lengths.
// A damaged manifest logs one error and leaves its table empty; no root means no assets.
class Assets {
public:
    Assets(std::filesystem::path root, Log& log);

    // A missing name logs one warning and answers an empty sprite or clip.
    Sprite GetSprite(std::string_view name);
    AudioClip GetClip(std::string_view name);
    // File of a sprite or clip, for the backends that decode them; empty when unknown.
    std::filesystem::path SpriteFile(std::string_view name) const;
    std::filesystem::path ClipFile(std::string_view name) const;
    const std::filesystem::path& Root() const { return root; }

    // Pictures made at run time (downloaded ones): a sprite of that name draws the pixels.
    Sprite AddPicture(std::string name, Picture picture);
    // The same from PNG bytes whose size has been read: decoded when first asked for, so a picture
    // never drawn is never decoded.
    Sprite AddPngPicture(std::string name, std::string png, int width, int height, std::size_t maxPixels);
    void RemovePicture(std::string_view name);
    // Pixels of a run-time picture, for the backends; null for file sprites, unknown names and
    // PNG bytes that do not decode (logged once).
    const Picture* FindPicture(std::string_view name) const;

private:
    struct Entry {
        std::string file;
        int width = 0, height = 0;
        float length = 0;
    };
    using Table = std::map<std::string, Entry, std::less<>>;
    void LoadManifests();
    void LoadManifest(const char* folder, Table& table);
    std::filesystem::path root;
    Log& log;
    Table sprites;
    Table clips;
    struct Png {
        std::string bytes;
        int width = 0, height = 0;
        std::size_t maxPixels = 0;
    };
    // A picture moves from undecoded to pictures on its first FindPicture.
    mutable std::map<std::string, Picture, std::less<>> pictures;
    mutable std::map<std::string, Png, std::less<>> undecoded;
    std::set<std::string, std::less<>> warnedSprites;
    std::set<std::string, std::less<>> warnedClips;
};
