/*
 * Chooses the current promotion catalogue from three sources: the built-in one, the last good
 * archive in the download cache, and an archive the server announces. Start takes the built-in
 * catalogue, begins the cached load, then follows the server chain of probe, path description,
 * version file and archive. Archive loads run one at a time, and the end of a load calls
 * LoadNextArchive to begin what is waiting. A loaded archive waits in promotionBundle until
 * OnSceneLoaded moves it into currentBundle and promotionData. The flags in Shared are common to a
 * world and are reset by the loader that registers there.
 */
#include "promotion/Crosspromotion.h"

#include "engine/assets/Assets.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/net/Address.h"
#include "engine/net/AssetArchive.h"
#include "engine/net/DownloadCache.h"
#include "engine/net/WebRequests.h"
#include "engine/net/Xml.h"
#include "promotion/CrosspromotionAsset.h"
#include "promotion/ServerXml.h"

#include <utility>

// One opened archive with its catalogue and the pictures registered for it. It is shared between
// promotionBundle and currentBundle, and its pictures leave Assets when the last holder lets go.
struct Crosspromotion::Bundle {
    explicit Bundle(Assets& to) : assets(to) {}
    ~Bundle() {
        for (const std::string& name : pictures)
            assets.RemovePicture(name);
    }
    Assets& assets;
    std::shared_ptr<AssetArchive> archive;
    // Where it came from: the address asked for (empty for a cache's newest of its version).
    std::string address;
    int version = 0;
    std::filesystem::path file;
    // The catalogue asset it holds, or null when it holds none.
    std::shared_ptr<const CrosspromotionSettings> catalogue;
    std::vector<std::string> pictures;
};

namespace {

constexpr const char* serverFolder = "content/CrossPromotionPlexa/New/";
constexpr const char* archiveName = "crosspromotionsettings";

WebRequestLimits ProbeLimits() {
    return {3000, 5000, 64 * 1024, 3};
}
WebRequestLimits XmlLimits() {
    return {5000, 15000, 64 * 1024, 3};
}
// The same maxTotalBytes also bounds the opened archive and the built-in folder, so a change to it
// affects all three.
WebRequestLimits ArchiveLimits() {
    return {5000, 120000, CatalogueLimits::maxTotalBytes, 3};
}

// A folder name that stays one path segment whatever the text holds.
std::string PathSegment(std::string_view text) {
    std::string out = PercentEncoded(text);
    // Percent-encoding leaves dots as they are, so a text that is only "." or ".." needs this
    // extra step; "1.0" passes unchanged.
    if (out == "." || out == "..")
        out = out == "." ? "%2E" : "%2E%2E";
    return out;
}

// Whether a catalogue gives the views anything to show: an app other than the running one, or
// the publisher's switch turning promotion off.
bool Usable(const CrosspromotionSettings& catalogue, const std::string& self) {
    // A switched-off catalogue must count as usable, or the load would delete it as a bad archive
    // and the publisher's switch would have no effect.
    if (!catalogue.PromotionOn())
        return true;
    for (const AppPromotion& app : catalogue.PlatformApps())
        if (app.appBundle != self)
            return true;
    // Reached with an empty list as well as with one that names only the running app.
    return false;
}

} // namespace

void Crosspromotion::Describe(FieldWriter& w) const {
    w.Field("offlinePromoActive", offlinePromoActive);
    w.Field("downloadingPromotionActive", downloadingPromotionActive);
    w.Field("serverPath", serverPath);
    w.Field("localVersion", localVersion);
    w.Field("serverVersion", serverVersion);
    w.Field("crossPromoLoaded", In(GetWorld()).crossPromoLoaded);
    w.Field("appCount", promotionData ? static_cast<int>(promotionData->PlatformApps().size()) : 0);
    w.Field("promotionData", promotionData != nullptr);
    w.Field("assetsPathXML", assetsPathXML);
}

// Answers null once the application is quitting, so late callers do not look for a loader again.
// Otherwise it falls back to a search of the world when no loader is registered, and remembers
// what it finds.
Crosspromotion* Crosspromotion::Instance(World& world) {
    Shared& shared = In(world);
    if (shared.applicationIsQuitting)
        return nullptr;
    if (Crosspromotion* known = shared.instance.Get())
        return known;
    shared.instance = world.FindObjectOfType<Crosspromotion>();
    if (!shared.instance)
        world.log.Error("Crosspromotion error. Ne postoji instanca ovog tipa");
    return shared.instance.Get();
}

void Crosspromotion::Awake() {
    Object().name = "Crosspromotion";
    GetWorld().DontDestroyOnLoad(Object());
    if (Shared& shared = In(GetWorld()); !shared.instance) {
        // The world's first loader, or one made after its last quit, starts from scratch.
        shared.instance = this;
        shared.applicationIsQuitting = false;
        shared.crossPromoLoaded = false;
    }
    Settings& settings = GetWorld().settings;
    // The folder is appended without a separator, so the stored address has to end in a slash.
    // With no address the probe address defaults to empty, which leads to the offline path without
    // a request.
    baseAddress = settings.GetString(promotionServerKey);
    assetsPathXML = baseAddress + serverFolder + "AssetbundlesPath.xml";
    // A file the server must have: static hosts and CDNs answer their root with 404.
    probeAddress = settings.GetString(promotionProbeKey, baseAddress.empty() ? "" : assetsPathXML);
    serverPath = baseAddress + serverFolder;
    GetWorld().scenes.OnSceneLoaded(*this, [this](const SceneInfo&) { OnSceneLoaded(); });
}

// Awake registers only the first loader, so a second one, such as one brought by a reloaded scene,
// finds another instance here and removes its own object.
void Crosspromotion::OnEnable() {
    if (In(GetWorld()).instance.Get() != this)
        GetWorld().Destroy(Object());
}

void Crosspromotion::OnApplicationQuit() {
    Shared& shared = In(GetWorld());
    shared.instance = nullptr;
    shared.applicationIsQuitting = true;
}

// Reads the built-in catalogue at most once. A failure is remembered as well, so later calls
// return null without reading the folder or logging the warning again.
std::shared_ptr<const CrosspromotionSettings> Crosspromotion::BuiltInCatalogue() {
    if (builtInTried)
        return builtIn;
    builtInTried = true;
    Assets& assets = GetWorld().GetAssets();
    if (assets.Root().empty())
        return nullptr;
    AssetFolder folder(assets.Root() / "Crosspromotion", CatalogueLimits::maxTotalBytes);
    CrosspromotionAsset asset(folder, assets, "promo/builtin/");
    std::string error;
    if (asset.LoadAll(error))
        builtIn = std::make_shared<CrosspromotionSettings>(asset.Settings());
    else
        GetWorld().log.Warning("Crosspromotion: built-in catalogue unreadable: " + error);
    return builtIn;
}

// Prepares the built-in catalogue first, because its platform, account and category later form the
// server path. Without it, or with promotion switched off in it, neither the cache nor the server
// is asked.
void Crosspromotion::Start() {
    Shared& shared = In(GetWorld());
    shared.appID = GetWorld().system.StoreIdentifier();
    promotionData = BuiltInCatalogue();
    if (!promotionData) {
        offlinePromoActive = false;
        shared.crossPromoLoaded = false;
        GetWorld().log.Error(
            std::string(
                "Crosspromotion error.  SO za offline promociju se ne nalazi na odgovarajucoj putanji "
                "Resources/") +
            offlinePromotionPath);
    }
    Settings& settings = GetWorld().settings;
    if (settings.HasKey("localVersionPromotion"))
        localVersion = settings.GetInt("localVersionPromotion");
    localCatalogue = settings.GetString(localCatalogueKey);
    if (!promotionData || !promotionData->PromotionOn())
        return;
    // The last good catalogue, from the cache: ready for the next scene whatever the server does.
    LoadNextArchive();
    StartRoutine("checkInternetConnection", CheckInternetConnection());
}

// Asks the probe address and branches to the server chain or the offline one. When the probe is
// the path description itself, its answer is kept for LoadAssetsPathXML, which saves a second
// request.
Routine Crosspromotion::CheckInternetConnection() {
    bool connected = false;
    if (!probeAddress.empty()) {
        const bool description = probeAddress == assetsPathXML;
        std::shared_ptr<const WebRequest> probe =
            GetWorld().Web().Get(probeAddress, description ? XmlLimits() : ProbeLimits());
        // Raw pointers only: the local keeps the request alive across the wait.
        const WebRequest* waiting = probe.get();
        auto done = [waiting] { return waiting->IsDone(); };
        co_await WaitUntil(done);
        connected = probe->Error().empty();
        if (connected && description)
            probeAnswer = probe;
        if (!connected)
            GetWorld().log.Info("Crosspromotion: offline, the probe " + probeAddress +
                                " failed: " + probe->Error());
    }
    if (connected)
        InitalLoadPromotion();
    else
        OfflineSequence();
}

void Crosspromotion::InitalLoadPromotion() {
    StartRoutine("LoadAssetsPathXML", LoadAssetsPathXML());
}

void Crosspromotion::Refuse(const std::string& what, const std::string& why) {
    GetWorld().log.Warning("Crosspromotion: " + what + " unusable, the last good catalogue stays: " + why);
}

// The common fallback after a failure: a downloaded catalogue in use stays, otherwise the built-in
// one is made current. Repeated calls change nothing, as LoadOfflinePromotion returns early when
// it is already active.
void Crosspromotion::KeepOrBuiltIn() {
    if (!currentBundle)
        LoadOfflinePromotion();
}

// Treats a failed request and unparsable text alike: logs the reason, falls back through
// KeepOrBuiltIn and answers false. The caller then only has to end its routine.
bool Crosspromotion::ReadServerXml(const WebRequest& request, XmlDocument& document) {
    std::string error;
    if (!request.Error().empty())
        error = request.Error();
    else if (!document.Parse(request.Text(), error))
        error = "not XML: " + error;
    if (error.empty())
        return true;
    Refuse(request.Url(), error);
    KeepOrBuiltIn();
    return false;
}

Routine Crosspromotion::LoadAssetsPathXML() {
    // A probe of the description file has fetched it already.
    std::shared_ptr<const WebRequest> request = std::move(probeAnswer);
    if (!request) {
        request = GetWorld().Web().Get(assetsPathXML, XmlLimits());
        const WebRequest* waiting = request.get();
        co_await WaitUntil([waiting] { return waiting->IsDone(); });
    }
    XmlDocument document;
    if (!ReadServerXml(*request, document))
        co_return;
    // Without a path in the document, serverPath keeps the default set in Awake. The platform
    // folders are added after this choice, so they extend either path.
    if (std::optional<std::string> path = AssetsPathOf(document))
        serverPath = *path;
    AddPlatformFolders();
    StartRoutine("LoadPromotionDataFromServer", LoadPromotionDataFromServer());
}

Routine Crosspromotion::LoadPromotionDataFromServer() {
    std::string address = serverPath + "Version.xml";
    std::shared_ptr<const WebRequest> request = GetWorld().Web().Get(address, XmlLimits());
    const WebRequest* waiting = request.get();
    co_await WaitUntil([waiting] { return waiting->IsDone(); });
    XmlDocument document;
    if (!ReadServerXml(*request, document))
        co_return;
    int parsed = 0;
    if (std::string why; !PromotionVersionOf(document, parsed, why)) {
        Refuse(address, why);
        KeepOrBuiltIn();
        co_return;
    }
    serverVersion = parsed;
    // serverPath ends in a slash up to here, as Version.xml was read from that folder; now it
    // names the archive itself. Setting announcedAddress is what lets LoadNextArchive download.
    serverPath += archiveName;
    announcedAddress = serverPath;
    LoadNextArchive();
}

// With no stored version the built-in catalogue is all there is. Otherwise announcedAddress is
// still empty, so LoadNextArchive can start the cached archive but no download.
void Crosspromotion::OfflineSequence() {
    if (localVersion < 1) {
        LoadOfflinePromotion();
        return;
    }
    // The stored version comes from the cache alone; offline, no archive is asked for.
    AddPlatformFolders();
    serverPath += archiveName;
    LoadNextArchive();
}

// Starts at most one load: the stored archive first, then the announced one. A call during a load
// returns at once and loses nothing, because the end of that load calls this again.
void Crosspromotion::LoadNextArchive() {
    if (downloadingPromotionActive)
        return;
    if (localVersion >= 1 && !localTried) {
        localTried = true;
        StartArchiveLoad(localCatalogue, localVersion, false);
        return;
    }
    if (announcedAddress.empty())
        return;
    // The announced archive is considered once: tried, held already, or a stale copy.
    const std::string address = std::exchange(announcedAddress, {});
    // Exchanged for an empty string, so a failed download does not start again when ArchiveFailed
    // calls back here.
    const std::string name = NormalisedAddress(address);
    // The same cache file means the announced version is already loaded, so nothing is fetched.
    if (promotionBundle && promotionBundle->file == GetWorld().Cache().EntryFile(address, serverVersion)) {
        // Found by version alone in a store of an older run: now its address is known.
        if (localCatalogue.empty()) {
            promotionBundle->address = address;
            Store(promotionBundle);
        }
        return;
    }
    const bool ours = localCatalogue.empty() || localCatalogue == name;
    // With version 7 loaded and 5 announced for the same address, 7 stays. If the stored 7 could
    // not be loaded, promotionBundle is null and 5 is accepted. Versions under another address are
    // not compared.
    if (ours && serverVersion < localVersion && promotionBundle && promotionBundle->version == localVersion) {
        // A CDN's edge that has not seen the newer version yet; taking its copy would go back.
        GetWorld().log.Info("Crosspromotion: the server announces version " + std::to_string(serverVersion) +
                            ", older than the stored version " + std::to_string(localVersion) +
                            ": a stale copy, version " + std::to_string(localVersion) + " kept");
        return;
    }
    StartArchiveLoad(address, serverVersion, true);
}

// Appends platform, account, category and engine version, one folder each with a closing slash.
// Any platform other than Android and iOS, or a missing catalogue, leaves the path as it is.
void Crosspromotion::AddPlatformFolders() {
    if (!promotionData)
        return;
    const CrosspromotionSettings& data = *promotionData;
    const std::string engine = PathSegment(GetWorld().system.EngineVersion());
    if (data.Platform == Platforms::Android)
        serverPath += std::string(ToText(data.Platform)) + "/" + ToText(data.AccountGP) + "/" +
                      ToText(data.AppCategoryGP) + "/" + engine + "/";
    else if (data.Platform == Platforms::iOS)
        serverPath += std::string(ToText(data.Platform)) + "/" + ToText(data.AccountIOS) + "/" +
                      ToText(data.AppCategoryIOS) + "/" + engine + "/";
}

// The routine takes the address by value, because it runs on after the caller's string is gone.
void Crosspromotion::StartArchiveLoad(const std::string& address, int version, bool download) {
    // Set before the first step runs, so no second load starts meanwhile.
    downloadingPromotionActive = true;
    StartRoutine("LoadFromCacheOrDownloadPromotion",
                 LoadFromCacheOrDownloadPromotion(address, version, download));
}

// The archive held stays until the new one has loaded: it may be the current catalogue.
Routine Crosspromotion::LoadFromCacheOrDownloadPromotion(std::string address, int version, bool download) {
    // Takes one archive through cache or download, opening, decoding and checking. Every way out
    // clears downloadingPromotionActive before calling LoadNextArchive, here or in ArchiveFailed;
    // a way out that left it set would block all later loads.
    Shared& shared = In(GetWorld());
    downloadingPromotionActive = true;
    DownloadCache& cache = GetWorld().Cache();
    DownloadCache* readyCache = &cache;
    auto done = [readyCache] { return readyCache->Ready(); };
    co_await WaitUntil(done);
    std::shared_ptr<const CachedArchive> request =
        download ? cache.LoadFromCacheOrDownload(address, version, ArchiveLimits())
                 : cache.LoadFromCache(address, version);
    // A cache-only miss is handled apart from ArchiveFailed: it logs no warning and goes straight
    // on to the announced archive.
    if (!download && !request->Error().empty()) {
        // Not in the cache (the folder was cleared): nothing stored to show.
        KeepOrBuiltIn();
        downloadingPromotionActive = false;
        LoadNextArchive();
        co_return;
    }
    if (!request->IsDone()) {
        const CachedArchive* waiting = request.get();
        // An error ends the wait too, so a request that fails without being done cannot hold the
        // routine here.
        auto done = [waiting] { return waiting->IsDone() || !waiting->Error().empty(); };
        co_await WaitUntil(done);
    }
    if (!request->Error().empty()) {
        ArchiveFailed(address, version, request->Error());
        co_return;
    }
    std::shared_ptr<OpenedArchive> opening =
        cache.OpenArchive(request->File(), CatalogueLimits::maxTotalBytes, CatalogueLimits::maxEntries);
    const OpenedArchive* opened = opening.get();
    auto isOpen = [opened] { return opened->IsDone(); };
    co_await WaitUntil(isOpen);
    auto bundle = std::make_shared<Bundle>(GetWorld().GetAssets());
    bundle->address = address;
    bundle->version = version;
    bundle->file = request->File();
    bundle->archive = opening->Take();
    std::string error;
    std::error_code ec;
    if (!bundle->archive) {
        // A damaged file must not be handed back again.
        std::filesystem::remove(bundle->file, ec);
        ArchiveFailed(address, version, opening->Error());
        co_return;
    }
    // The growing number gives each load its own picture names. Otherwise an old bundle's
    // destructor would remove pictures of the same name that belong to the new one.
    CrosspromotionAsset asset(*bundle->archive, GetWorld().GetAssets(),
                              "promo/" + std::to_string(++bundleGeneration) + "/", &GetWorld().Pictures());
    bool loaded = asset.Begin(error);
    while (loaded) {
        // One picture a frame, decoded off the game thread.
        CrosspromotionAsset::Progress progress = asset.Step(error);
        // Copied after every step and before the result is looked at, so that a failed load's
        // bundle also removes the pictures registered so far.
        bundle->pictures = asset.Pictures();
        if (progress == CrosspromotionAsset::Progress::Failed)
            loaded = false;
        if (progress != CrosspromotionAsset::Progress::Working)
            break;
        co_await WaitForNextFrame();
    }
    for (const std::string& line : asset.Skipped())
        GetWorld().log.Warning("Crosspromotion: left out " + line +
                               ": its store identifier is not a package name");
    if (loaded && !Usable(asset.Settings(), shared.appID)) {
        loaded = false;
        error = "no app it could show";
    }
    if (!loaded) {
        // Neither handed back again nor kept in place of a good one.
        bundle.reset();
        std::filesystem::remove(request->File(), ec);
        ArchiveFailed(address, version, error);
        co_return;
    }
    bundle->catalogue = std::make_shared<CrosspromotionSettings>(asset.Settings());
    // The catalogue in use stays until the next scene load.
    KeepOrBuiltIn();
    // promotionData is left alone here; only the flag and the waiting bundle change, and
    // OnSceneLoaded acts on both.
    shared.crossPromoLoaded = true;
    promotionBundle = bundle;
    Store(bundle);
    downloadingPromotionActive = false;
    LoadNextArchive();
}

// Records a loaded archive as the last good one and then drops what it replaces from the cache. A
// bundle without an address updates only the version, since there is no name to store or clean up
// by.
void Crosspromotion::Store(const std::shared_ptr<Bundle>& bundle) {
    Settings& settings = GetWorld().settings;
    DownloadCache& cache = GetWorld().Cache();
    const int version = bundle->version;
    localVersion = version;
    // After a first download of version 3, localVersion turns from 0 to 3; without this flag
    // LoadNextArchive would load the same archive again from the cache.
    localTried = true;
    settings.SetInt("localVersionPromotion", version);
    if (!bundle->address.empty()) {
        const std::string name = NormalisedAddress(bundle->address);
        // Only now, with the new version loaded and on record, may the last good one go.
        if (!localCatalogue.empty() && localCatalogue != name)
            cache.Remove(localCatalogue);
        localCatalogue = name;
        settings.SetString(localCatalogueKey, name);
        cache.KeepOnlyVersion(bundle->address, version);
    }
    settings.Save();
}

// Ends a failed load: logs it, makes sure some catalogue is current, and frees the way for the
// next. A stored archive that fails is thus followed by the announced one.
void Crosspromotion::ArchiveFailed(const std::string& address, int version, const std::string& why) {
    Refuse((address.empty() ? std::string("the cached catalogue") : address) + " (version " +
               std::to_string(version) + ")",
           why);
    KeepOrBuiltIn();
    downloadingPromotionActive = false;
    LoadNextArchive();
}

void Crosspromotion::LoadOfflinePromotion() {
    Shared& shared = In(GetWorld());
    if (offlinePromoActive)
        return;
    promotionData = BuiltInCatalogue();
    if (!promotionData) {
        offlinePromoActive = false;
        shared.crossPromoLoaded = false;
        GetWorld().log.Error(
            std::string("Crosspromotion error. SO za offline promociju se ne nalazi na odgovarajucoj putanji "
                        "Resources/") +
            offlinePromotionPath);
        return;
    }
    // Let go only after promotionData points to the built-in catalogue, as this may remove the old
    // bundle's pictures.
    currentBundle.reset();
    offlinePromoActive = true;
    shared.crossPromoLoaded = true;
}

// Does nothing once a catalogue counts as loaded. Otherwise it makes the built-in one current at
// once and lets a waiting archive load behind it.
void Crosspromotion::LoadPromotion() {
    if (In(GetWorld()).crossPromoLoaded)
        return;
    LoadOfflinePromotion();
    LoadNextArchive();
}

void Crosspromotion::OnSceneLoaded() {
    Shared& shared = In(GetWorld());
    // A disabled loader, or one that is not the registered instance, must not switch the
    // catalogue.
    if (!IsActiveAndEnabled() || shared.instance.Get() != this)
        return;
    if (!shared.crossPromoLoaded)
        return;
    // The newest good archive takes over, from the built-in copy or from an older version.
    if (promotionBundle && promotionBundle != currentBundle) {
        // This may release the previous bundle and its pictures, which is why the switch waits for
        // a scene load instead of happening when the download ends.
        currentBundle = promotionBundle;
        promotionData = currentBundle->catalogue;
        offlinePromoActive = false;
        shared.crossPromoLoaded = true;
        GetWorld().log.Info("Crosspromotion: downloaded catalogue version " +
                            std::to_string(currentBundle->version) + " is current");
        return;
    }
    // With the built-in catalogue current, a scene load is another chance to start an archive
    // still waiting; with none waiting the call returns without effect.
    if (offlinePromoActive)
        LoadNextArchive();
}
