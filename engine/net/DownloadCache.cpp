/*
 * Keeps downloaded archives in a folder, one file for each address and version, and opens them
 * through a worker. A load answers from the folder when it can; otherwise it starts a download
 * into a temporary file and returns a result that is not yet done. Poll has to be called
 * regularly: it delivers the worker's finished jobs and passes each finished download to Store,
 * which renames the temporary to its final name. A file under a final name is therefore one whose
 * download had ended without an error. Callers hold shared results and watch their done flag.
 */
#include "engine/net/DownloadCache.h"

#include "engine/net/Address.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <openssl/evp.h>
#include <random>
#include <system_error>
#include <unistd.h>

namespace {

// SHA-256 as 64 lower-case hex digits, so an address of any length or characters gives a valid
// file name of fixed length.
std::string HashOf(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// A temporary's name ends in "." + process + "-" + random + "-" + count + ".part"; whether the
// process that wrote it has ended.
bool WriterGone(const std::filesystem::path& temporary) {
    // For "<hash>.3.archive.1234-567-1.part" stem drops ".part" and extension then gives
    // ".1234-567-1", from which 1234 is read. A name of another form counts as not gone and is
    // left to the age test in SetFolder.
    const std::string owner = temporary.stem().extension().string();
    if (owner.size() < 2)
        return false;
    long pid = 0;
    auto [end, error] = std::from_chars(owner.data() + 1, owner.data() + owner.size(), pid);
    // Reading *end is allowed even at the end of the string, where it is the terminator. Zero and
    // negative numbers must not reach kill, which would take them as process groups.
    if (error != std::errc() || end == owner.data() + 1 || *end != '-' || pid <= 0 || pid == ::getpid())
        return false;
    // Signal 0 sends nothing and only tests for the process. Only ESRCH means it has ended; EPERM
    // means it runs under another user.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The rename is only lasting once the folder itself is on disk.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

DownloadCache::DownloadCache(std::filesystem::path cacheFolder, WebRequests& webRequests, bool wait,
                             WorkerMode mode)
    : web(webRequests), owner(std::to_string(::getpid()) + "-" + std::to_string(std::random_device()())),
      waitEachFrame(wait), worker(mode) {
    SetFolder(std::move(cacheFolder));
}

void DownloadCache::SetFolder(std::filesystem::path value) {
    folder = std::move(value);
    std::error_code ec;
    // A folder that does not exist yet is no error here; EnsureFolder makes it at the first
    // download. Downloads already under way keep the full paths they began with, so they still end
    // up in the former folder.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return;
    // Downloads cut short by an earlier run (killed, or out of power); another program's
    // download under way is younger and its writer still runs.
    const auto stale =
        std::filesystem::file_time_type::clock::now() - std::chrono::minutes(staleTemporaryMinutes);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".part")
            continue;
        std::error_code entryError;
        const auto written = entry.last_write_time(entryError);
        if (WriterGone(entry.path()) || (!entryError && written < stale))
            std::filesystem::remove(entry.path(), entryError);
    }
}

std::filesystem::path DownloadCache::EntryFile(std::string_view url, int version) const {
    return folder / (HashOf(NormalisedAddress(url)) + "." + std::to_string(version) + ".archive");
}

std::filesystem::path DownloadCache::Find(std::string_view url, int version) {
    std::error_code ec;
    const std::filesystem::path file = EntryFile(url, version);
    if (std::filesystem::is_regular_file(file, ec))
        return file;
    // A file may be stored under the hash of the address as it was spelled. It is renamed to the
    // normalised name, and if that fails it is still used from where it is.
    const std::filesystem::path spelled = folder / (HashOf(url) + "." + std::to_string(version) + ".archive");
    if (spelled == file || !std::filesystem::is_regular_file(spelled, ec))
        return {};
    std::filesystem::rename(spelled, file, ec);
    return ec ? spelled : file;
}

bool DownloadCache::EnsureFolder(std::string& error) {
    if (folder.empty()) {
        error = "no cache folder";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error = "cannot make the cache folder " + folder.string();
        return false;
    }
    return true;
}

std::shared_ptr<const CachedArchive> DownloadCache::LoadFromCacheOrDownload(std::string_view url, int version,
                                                                            const WebRequestLimits& limits) {
    auto result = std::make_shared<CachedArchive>();
    std::string error;
    if (!EnsureFolder(error)) {
        result->error = error;
        result->done = true;
        return result;
    }
    if (std::filesystem::path stored = Find(url, version); !stored.empty()) {
        result->file = stored;
        result->fromCache = true;
        result->done = true;
        return result;
    }
    const std::filesystem::path file = EntryFile(url, version);
    // Its own name, so neither a second download here nor one of another program sharing the
    // folder writes into the same file.
    std::filesystem::path temporary = file;
    // The temporary lies beside the final file, so the later rename stays within one file system
    // and replaces the target in one step. The counter separates downloads of this object, the
    // owner text those of others.
    temporary += "." + owner + "-" + std::to_string(++downloads) + ".part";
    Pending entry{result, web.Download(url, temporary, limits), temporary, file};
    pending.push_back(std::move(entry));
    return result;
}

std::filesystem::path DownloadCache::Newest(int version) const {
    // The leading dot keeps version 1 from matching version 11: "x.11.archive" does not end in
    // ".1.archive".
    const std::string ending = "." + std::to_string(version) + ".archive";
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        const auto written = entry.last_write_time(entryError);
        if (entry.path().filename().string().ends_with(ending) && entry.is_regular_file(entryError) &&
            !entryError && (newest.empty() || written > newestTime)) {
            newest = entry.path();
            newestTime = written;
        }
    }
    return newest;
}

std::shared_ptr<const CachedArchive> DownloadCache::LoadFromCache(std::string_view url, int version) {
    auto result = std::make_shared<CachedArchive>();
    result->done = true;
    if (!folder.empty())
        result->file = url.empty() ? Newest(version) : Find(url, version);
    if (result->file.empty())
        result->error = "not in the cache";
    else
        result->fromCache = true;
    return result;
}

void DownloadCache::Poll() {
    worker.Deliver(waitEachFrame);
    for (size_t i = 0; i < pending.size();) {
        if (pending[i].request->IsDone()) {
            // Moved out before the erase, which destroys the slot. The erase also shifts the next
            // entry to index i, so i advances only in the other branch.
            Pending done = std::move(pending[i]);
            pending.erase(pending.begin() + static_cast<long>(i));
            Store(done);
        } else {
            ++i;
        }
    }
}

void DownloadCache::Store(Pending& entry) {
    CachedArchive& result = *entry.result;
    std::error_code ec;
    result.done = true;
    if (!entry.request->Error().empty()) {
        result.error = entry.request->Error();
        std::filesystem::remove(entry.temporary, ec);
        return;
    }
    const std::filesystem::path& file = entry.file;
    std::filesystem::rename(entry.temporary, file, ec);
    if (ec) {
        // The message has to be taken before the remove below, which overwrites ec.
        result.error = "cannot store the archive: " + ec.message();
        std::filesystem::remove(entry.temporary, ec);
        return;
    }
    SyncFolder(file.parent_path());
    result.file = file;
}

void DownloadCache::KeepOnlyVersion(std::string_view url, int version) {
    RemoveVersions(url, version);
}

void DownloadCache::Remove(std::string_view url) {
    RemoveVersions(url, 0);
}

void DownloadCache::RemoveVersions(std::string_view url, int keep) {
    if (folder.empty())
        return;
    // Under its normalised name and under the name an older cache gave it.
    const std::string normalised = HashOf(NormalisedAddress(url)) + ".";
    const std::string spelled = HashOf(url) + ".";
    // A keep of 0 leaves this path empty, which equals no entry, so each stored version goes;
    // Remove relies on that.
    const std::filesystem::path kept = keep > 0 ? EntryFile(url, keep) : std::filesystem::path{};
    std::error_code ec;
    for (const auto& other : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = other.path().filename().string();
        // Temporaries begin with the same hash but end in ".part", so the extension test spares
        // downloads still under way.
        if (other.path() != kept && (name.starts_with(normalised) || name.starts_with(spelled)) &&
            other.path().extension() == ".archive") {
            std::error_code removeError;
            std::filesystem::remove(other.path(), removeError);
        }
    }
}

std::shared_ptr<OpenedArchive> DownloadCache::OpenArchive(std::filesystem::path file, std::size_t totalLimit,
                                                          std::size_t maxEntries) {
    auto result = std::make_shared<OpenedArchive>();
    // The job holds its own reference to the result, so a caller may drop theirs early. It does
    // not write to the result itself but returns a second function that does, setting done last.
    // After a failed Open the archive is null and error holds the reason.
    worker.Post([result, file = std::move(file), totalLimit, maxEntries]() -> std::function<void()> {
        auto archive = std::make_shared<AssetArchive>(totalLimit);
        std::string error;
        if (!archive->Open(file, maxEntries, error))
            archive.reset();
        return [result, archive, error] {
            result->archive = archive;
            result->error = error;
            result->done = true;
        };
    });
    return result;
}
