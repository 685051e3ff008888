#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Where a data asset and the pictures it names are read from: an archive or a folder. Entries
// are read only by plain names (no folders, no "..", nothing hidden); each read is capped, and
// all reads together are capped by totalLimit.
class AssetSource {
public:
    explicit AssetSource(std::size_t totalLimit) : totalLeft(totalLimit) {}
    virtual ~AssetSource() = default;
    AssetSource(const AssetSource&) = delete;
    AssetSource& operator=(const AssetSource&) = delete;

    // The entry's bytes, at most maxBytes; false with a reason otherwise.
    bool Read(std::string_view name, std::size_t maxBytes, std::string& out, std::string& error);
    // A name that may be read: letters, digits, "_", "-" and "." only, not starting with ".".
    static bool IsPlainName(std::string_view name);

protected:
    // Reads at most limit + 1 bytes, so a lying size is caught.
    virtual bool ReadEntry(const std::string& name, std::size_t limit, std::string& out,
                           std::string& error) = 0;

private:
    std::size_t totalLeft;
};

// A zip archive opened read-only through libzip.
class AssetArchive : public AssetSource {
public:
    AssetArchive(std::size_t totalLimit) : AssetSource(totalLimit) {}
    ~AssetArchive() override;
    // Opens the file; false with a reason for anything that is not a sound zip archive of at
    // most maxEntries entries. Takes long for a large archive: not for the game thread.
    bool Open(const std::filesystem::path& file, std::size_t maxEntries, std::string& error);

protected:
    bool ReadEntry(const std::string& name, std::size_t limit, std::string& out, std::string& error) override;

private:
    void* archive = nullptr; // zip_t
};

// A folder of the app's own resources.
class AssetFolder : public AssetSource {
public:
    AssetFolder(std::filesystem::path folder, std::size_t totalLimit)
        : AssetSource(totalLimit), root(std::move(folder)) {}

protected:
    bool ReadEntry(const std::string& name, std::size_t limit, std::string& out, std::string& error) override;

private:
    std::filesystem::path root;
};
