#pragma once

#include "engine/net/AssetArchive.h"
#include "engine/net/WebRequests.h"
#include "engine/thread/Worker.h"

#include <cstddef>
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

// One archive opened on the background worker: done once a Poll has delivered it, then the
// archive or an error. Read and taken on the game thread only.
class OpenedArchive {
public:
    bool IsDone() const { return done; }
    const std::string& Error() const { return error; }
    // The open archive, moved out; null after the first take or on an error.
    std::shared_ptr<AssetArchive> Take() { return std::move(archive); }

private:
    friend class DownloadCache;
    std::shared_ptr<AssetArchive> archive;
    std::string error;
    bool done = false;
};

// Versioned archive cache: (address, version) answers the stored archive of that address and
// version, or downloads it. Entries are named by a hash of the address, normalised (so any
// spelling of the same resource finds it), and the version; a download goes to a temporary file
// of its own, flushed and then renamed into place, so a broken download never replaces a stored
// archive, and two programs sharing the folder never write into one file. Older versions stay
// until their owner says the new one is in use (KeepOnlyVersion).
class DownloadCache {
public:
    // A temporary file this much older than the longest download is left over from a run that
    // ended mid-download, whoever made it.
    static constexpr int staleTemporaryMinutes = 30;

    // folder empty: no storage, every ask fails. waitEachFrame: every Poll first waits for the
    // archives being opened, so a run at a fixed step repeats exactly (headless runs).
    DownloadCache(std::filesystem::path folder, WebRequests& web, bool waitEachFrame = true,
                  WorkerMode mode = WorkerMode::Thread);
    // Moves the cache to another folder (the runner's XDG cache folder); asks already made go on.
    // Removes the stale temporary files found there: those of programs no longer running, and
    // any older than staleTemporaryMinutes.
    void SetFolder(std::filesystem::path value);

    // Whether the cache can be asked now.
    bool Ready() const { return true; }
    std::shared_ptr<const CachedArchive> LoadFromCacheOrDownload(std::string_view url, int version,
                                                                 const WebRequestLimits& limits = {});
    // The stored archive of that address and version, never a request: done at once, with the
    // error "not in the cache" when there is none. An empty address takes the newest archive of
    // that version (a cache whose owner did not keep the address).
    std::shared_ptr<const CachedArchive> LoadFromCache(std::string_view url, int version);
    // Removes the stored versions of the address other than this one.
    void KeepOnlyVersion(std::string_view url, int version);
    // Removes every stored version of the address.
    void Remove(std::string_view url);
    // Opens a stored archive on the background worker (a large one's consistency check would
    // hold up a frame); refused past maxEntries entries.
    std::shared_ptr<OpenedArchive> OpenArchive(std::filesystem::path file, std::size_t totalLimit,
                                               std::size_t maxEntries);
    // Frame phase 1, after the web requests: stores finished downloads and hands over the
    // archives opened.
    void Poll();
    const std::filesystem::path& Folder() const { return folder; }
    // The file an address's archive of that version is stored in.
    std::filesystem::path EntryFile(std::string_view url, int version) const;

private:
    struct Pending {
        std::shared_ptr<CachedArchive> result;
        std::shared_ptr<const WebRequest> request;
        std::filesystem::path temporary;
        std::filesystem::path file;
    };
    void Store(Pending& pending);
    bool EnsureFolder(std::string& error);
    // The stored file of that address and version, empty when there is none. A file stored under
    // the address as spelled, before names were normalised, is moved to its normalised name.
    std::filesystem::path Find(std::string_view url, int version);
    void RemoveVersions(std::string_view url, int keep);
    std::filesystem::path Newest(int version) const;

    std::filesystem::path folder;
    WebRequests& web;
    std::vector<Pending> pending;
    // This cache's part of its temporary files' names: the process and a random number.
    const std::string owner;
    unsigned downloads = 0;
    const bool waitEachFrame;
    Worker worker;
};
