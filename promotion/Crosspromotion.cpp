#include "promotion/Crosspromotion.h"

#include "engine/assets/Assets.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/diag/FromChars.h"
#include "engine/net/AssetArchive.h"
#include "engine/net/DownloadCache.h"
#include "engine/net/WebRequests.h"
#include "engine/net/Xml.h"
#include "promotion/CrosspromotionAsset.h"

#include <cctype>
#include <charconv>

std::string Crosspromotion::appID;
bool Crosspromotion::crossPromoLoaded;
Ref<Crosspromotion> Crosspromotion::instance;
bool Crosspromotion::applicationIsQuitting;

const Statics Crosspromotion::statics([] {
    appID = {};
    crossPromoLoaded = false;
    instance = {};
    applicationIsQuitting = false;
});

struct Crosspromotion::Bundle {
    explicit Bundle(Assets& to) : assets(to) {}
    ~Bundle() {
        for (const std::string& name : pictures)
            assets.RemovePicture(name);
    }
    Assets& assets;
    std::shared_ptr<AssetArchive> archive;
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
WebRequestLimits ArchiveLimits() {
    return {5000, 120000, CatalogueLimits::maxTotalBytes, 3};
}

std::string Trim(std::string text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && space(text[start]))
        ++start;
    return text.substr(start);
}

// A folder name that stays one path segment whatever the text holds.
std::string PathSegment(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    if (out == "." || out == "..")
        out = out == "." ? "%2E" : "%2E%2E";
    return out;
}

// The server's text for a version: a whole number in decimal that fits 32 bits, nothing else.
bool ParseVersion(const std::string& text, int& out) {
    std::string trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    auto [end, error] = FromChars(trimmed.data(), trimmed.data() + trimmed.size(), out);
    return error == std::errc() && end == trimmed.data() + trimmed.size();
}

} // namespace

void Crosspromotion::Describe(FieldWriter& w) const {
    w.Field("offlinePromoActive", offlinePromoActive);
    w.Field("downloadingPromotionActive", downloadingPromotionActive);
    w.Field("serverPath", serverPath);
    w.Field("localVersion", localVersion);
    w.Field("serverVersion", serverVersion);
    w.Field("crossPromoLoaded", crossPromoLoaded);
    w.Field("appCount", promotionData ? static_cast<int>(promotionData->PlatformApps().size()) : 0);
    w.Field("promotionData", promotionData != nullptr);
    w.Field("assetsPathXML", assetsPathXML);
}

Crosspromotion* Crosspromotion::Instance(World& world) {
    if (applicationIsQuitting)
        return nullptr;
    if (Crosspromotion* known = instance.Get(); known && &known->GetWorld() == &world)
        return known;
    instance = world.FindObjectOfType<Crosspromotion>();
    if (!instance)
        world.log.Error("Crosspromotion error. Ne postoji instanca ovog tipa");
    return instance.Get();
}

void Crosspromotion::Awake() {
    Object().name = "Crosspromotion";
    GetWorld().DontDestroyOnLoad(Object());
    if (!instance || &instance->GetWorld() != &GetWorld()) {
        // A loader made in a new run of the app (tests run several) starts from scratch.
        instance = this;
        applicationIsQuitting = false;
        crossPromoLoaded = false;
    }
    Settings& settings = GetWorld().settings;
    baseAddress = settings.GetString(promotionServerKey);
    assetsPathXML = baseAddress + serverFolder + "AssetbundlesPath.xml";
    // A file the server must have: static hosts and CDNs answer their root with 404.
    probeAddress = settings.GetString(promotionProbeKey, baseAddress.empty() ? "" : assetsPathXML);
    serverPath = baseAddress + serverFolder;
    GetWorld().scenes.OnSceneLoaded(*this, [this](const SceneInfo&) { OnSceneLoaded(); });
}

void Crosspromotion::OnEnable() {
    if (instance.Get() != this)
        GetWorld().Destroy(Object());
}

void Crosspromotion::OnApplicationQuit() {
    instance = nullptr;
    applicationIsQuitting = true;
}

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

void Crosspromotion::Start() {
    appID = GetWorld().system.StoreIdentifier();
    promotionData = BuiltInCatalogue();
    if (!promotionData) {
        offlinePromoActive = false;
        crossPromoLoaded = false;
        GetWorld().log.Error(
            std::string(
                "Crosspromotion error.  SO za offline promociju se ne nalazi na odgovarajucoj putanji "
                "Resources/") +
            offlinePromotionPath);
    }
    Settings& settings = GetWorld().settings;
    if (settings.HasKey("localVersionPromotion"))
        localVersion = settings.GetInt("localVersionPromotion");
    if (!promotionData || !promotionData->PromotionOn())
        return;
    StartRoutine("checkInternetConnection", CheckInternetConnection());
}

Routine Crosspromotion::CheckInternetConnection() {
    bool connected = false;
    if (!probeAddress.empty()) {
        std::shared_ptr<const WebRequest> probe = GetWorld().Web().Get(probeAddress, ProbeLimits());
        // Raw pointers only: the local keeps the request alive across the wait.
        const WebRequest* waiting = probe.get();
        auto done = [waiting] { return waiting->IsDone(); };
        co_await WaitUntil(done);
        connected = probe->Error().empty();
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
    GetWorld().log.Warning("Crosspromotion: " + what + " unusable, built-in catalogue kept: " + why);
}

bool Crosspromotion::ReadServerXml(const WebRequest& request, XmlDocument& document) {
    std::string error;
    if (!request.Error().empty())
        error = request.Error();
    else if (!document.Parse(request.Text(), error))
        error = "not XML: " + error;
    if (error.empty())
        return true;
    Refuse(request.Url(), error);
    LoadOfflinePromotion();
    return false;
}

Routine Crosspromotion::LoadAssetsPathXML() {
    std::shared_ptr<const WebRequest> request = GetWorld().Web().Get(assetsPathXML, XmlLimits());
    const WebRequest* waiting = request.get();
    co_await WaitUntil([waiting] { return waiting->IsDone(); });
    XmlDocument document;
    if (!ReadServerXml(*request, document))
        co_return;
    XmlElement first = document.Root().FirstChildElement();
    if (first && first.Name() == "path")
        serverPath = Trim(first.Text());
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
    std::optional<std::string> version = document.Root().Attribute("PromotionVersion");
    int parsed = 0;
    if (!version || !ParseVersion(*version, parsed) || parsed < 1) {
        Refuse(address,
               version ? "PromotionVersion is not a whole number of 1 or more" : "no PromotionVersion");
        LoadOfflinePromotion();
        co_return;
    }
    serverVersion = parsed;
    serverPath += archiveName;
    if (!downloadingPromotionActive)
        StartArchiveLoad(serverPath, serverVersion);
}

void Crosspromotion::OfflineSequence() {
    if (localVersion < 1) {
        LoadOfflinePromotion();
        return;
    }
    AddPlatformFolders();
    serverPath += archiveName;
    if (!downloadingPromotionActive)
        StartArchiveLoad(serverPath, localVersion);
}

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

void Crosspromotion::StartArchiveLoad(const std::string& address, int version) {
    // Set before the first step runs, so no second load starts meanwhile.
    downloadingPromotionActive = true;
    StartRoutine("LoadFromCacheOrDownloadPromotion", LoadFromCacheOrDownloadPromotion(address, version));
}

void Crosspromotion::UnloadBundle() {
    promotionBundle.reset();
}

Routine Crosspromotion::LoadFromCacheOrDownloadPromotion(std::string address, int version) {
    downloadingPromotionActive = true;
    DownloadCache& cache = GetWorld().Cache();
    DownloadCache* readyCache = &cache;
    auto done = [readyCache] { return readyCache->Ready(); };
    co_await WaitUntil(done);
    if (promotionBundle)
        UnloadBundle();
    if (!address.ends_with(archiveName) || (address == failedAddress && version == failedVersion)) {
        // Early in a run the archive's address is not known yet: there is nothing to find. A
        // broken archive would only be fetched to fail again.
        LoadOfflinePromotion();
        downloadingPromotionActive = false;
        co_return;
    }
    std::shared_ptr<const CachedArchive> request =
        cache.LoadFromCacheOrDownload(address, version, ArchiveLimits());
    if (!request->IsDone()) {
        const CachedArchive* waiting = request.get();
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
    promotionBundle = bundle;
    CrosspromotionAsset asset(*bundle->archive, GetWorld().GetAssets(),
                              "promo/" + std::to_string(++bundleGeneration) + "/", &GetWorld().Pictures());
    bool loaded = asset.Begin(error);
    while (loaded) {
        // One picture a frame, decoded off the game thread.
        CrosspromotionAsset::Progress progress = asset.Step(error);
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
    if (!loaded) {
        promotionBundle.reset();
        std::filesystem::remove(bundle->file, ec);
        ArchiveFailed(address, version, error);
        co_return;
    }
    bundle->catalogue = std::make_shared<CrosspromotionSettings>(asset.Settings());
    crossPromoLoaded = true;
    LoadOfflinePromotion();
    localVersion = version;
    GetWorld().settings.SetInt("localVersionPromotion", version);
    GetWorld().settings.Save();
    // Only now, with the new version loaded and on record, may the last good one go.
    cache.KeepOnlyVersion(address, version);
    downloadingPromotionActive = false;
}

void Crosspromotion::ArchiveFailed(const std::string& address, int version, const std::string& why) {
    Refuse(address, why);
    failedAddress = address;
    failedVersion = version;
    LoadOfflinePromotion();
    downloadingPromotionActive = false;
    // The version stored last was good when it was loaded; it stands in for a broken newer one.
    if (localVersion >= 1 && localVersion != version)
        StartArchiveLoad(address, localVersion);
}

void Crosspromotion::LoadOfflinePromotion() {
    if (offlinePromoActive)
        return;
    promotionData = BuiltInCatalogue();
    if (!promotionData) {
        offlinePromoActive = false;
        crossPromoLoaded = false;
        GetWorld().log.Error(
            std::string("Crosspromotion error. SO za offline promociju se ne nalazi na odgovarajucoj putanji "
                        "Resources/") +
            offlinePromotionPath);
        return;
    }
    offlinePromoActive = true;
    crossPromoLoaded = true;
}

void Crosspromotion::LoadPromotion() {
    if (crossPromoLoaded)
        return;
    LoadOfflinePromotion();
    if (!downloadingPromotionActive)
        StartArchiveLoad(serverPath, serverVersion);
}

void Crosspromotion::OnSceneLoaded() {
    if (!IsActiveAndEnabled() || instance.Get() != this)
        return;
    if (!crossPromoLoaded || !offlinePromoActive)
        return;
    if (promotionBundle) {
        if (promotionBundle->catalogue) {
            promotionData = promotionBundle->catalogue;
            offlinePromoActive = false;
            crossPromoLoaded = true;
            GetWorld().log.Info("Crosspromotion: downloaded catalogue version " +
                                std::to_string(localVersion) + " is current");
        } else {
            LoadOfflinePromotion();
        }
        return;
    }
    if (!downloadingPromotionActive)
        StartArchiveLoad(serverPath, serverVersion);
}
