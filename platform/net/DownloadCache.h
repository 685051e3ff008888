#pragma once

#include "platform/net/WebRequests.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One ask of the download cache: done, an error or the stored archive's file.
class CachedArchive {
public:
    bool IsDone() const { return done; }
    const std::string& Error() const { return error; }
    const std::filesystem::path& File() const { return file; }
    // Handed back from local storage, without a download.
    bool FromCache() const { return fromCache; }

private:
    friend class DownloadCache;
    std::string error;
    std::filesystem::path file;
    bool done = false;
    bool fromCache = false;
};

// Versioned archive cache: (address, version) answers the stored archive of that address and
// version, or downloads it. Entries are named by a hash of the address and hold one version; a
// download goes to a temporary file that is flushed and then renamed into place, so a broken
// download never replaces a stored archive, and a new version then removes the old one.
class DownloadCache {
public:
    // folder empty: no storage, every ask fails.
    DownloadCache(std::filesystem::path folder, WebRequests& web);
    // Moves the cache to another folder (the runner's XDG cache folder); asks already made go on.
    void SetFolder(std::filesystem::path value);

    // Whether the cache can be asked now.
    bool Ready() const { return true; }
    std::shared_ptr<const CachedArchive> LoadFromCacheOrDownload(std::string_view url, int version,
                                                                 const WebRequestLimits& limits = {});
    // Frame phase 1, after the web requests: stores finished downloads.
    void Poll();
    const std::filesystem::path& Folder() const { return folder; }
    // The file an address's archive of that version is stored in.
    std::filesystem::path EntryFile(std::string_view url, int version) const;

private:
    struct Pending {
        std::shared_ptr<CachedArchive> result;
        std::shared_ptr<const WebRequest> request;
        std::filesystem::path temporary;
        std::string key;
    };
    void Store(Pending& pending);
    bool EnsureFolder(std::string& error);

    std::filesystem::path folder;
    WebRequests& web;
    std::vector<Pending> pending;
};
