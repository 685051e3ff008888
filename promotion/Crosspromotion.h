#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "promotion/CrossPromotionSetup.h"

#include <memory>
#include <string>
#include <vector>

class AssetArchive;
class WebRequest;
class XmlDocument;

// Stored-settings key of the archive address of the version in "localVersionPromotion",
// normalised: the catalogue's name in the cache, whatever spelling of the server was typed.
inline constexpr const char* localCatalogueKey = "localCataloguePromotion";
// Stored-settings keys of the promotion server's addresses; the command line writes them.
inline constexpr const char* promotionServerKey = "promotionServer";
inline constexpr const char* promotionProbeKey = "promotionProbe";
// Stored-settings key of the store's web page template for desktops without a "market:" handler.
inline constexpr const char* storeWebPageKey = "storeWebPage";

// Keeps the promotion catalogue for the whole run: the built-in copy first, then the last good
// downloaded catalogue from the cache, then a newer one from the publisher's server (through the
// download cache), each taking over at the scene load after it has loaded. Whatever the server
// does, the last good catalogue stays; each archive is asked for at most once a run.
class Crosspromotion : public ComponentType<Crosspromotion> {
public:
    const char* TypeName() const override { return "Crosspromotion"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnApplicationQuit() override;

    // The current catalogue; null until one has been made current.
    std::shared_ptr<const CrosspromotionSettings> promotionData;
    bool offlinePromoActive = false;
    bool downloadingPromotionActive = false;
    std::string assetsPathXML;
    std::string serverPath;
    int localVersion = 0;
    int serverVersion = 0;

    static constexpr const char* offlinePromotionPath = "Crosspromotion/CrosspromotionData";
    // The running app's identifier, the loader and whether quitting began, one copy for each world.
    struct Shared {
        std::string appID;
        bool crossPromoLoaded = false;
        Ref<Crosspromotion> instance;
        bool applicationIsQuitting = false;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    // The single loader; null (with an error line when none is found) or after quitting began.
    static Crosspromotion* Instance(World& world);

    // Makes the built-in catalogue current and starts an archive load; nothing once one is current.
    void LoadPromotion();
    void LoadOfflinePromotion();
    // Whether an archive is held, for the scene-load hook and tests.
    bool HoldsArchive() const { return promotionBundle != nullptr; }

private:
    struct Bundle;
    Routine CheckInternetConnection();
    Routine LoadAssetsPathXML();
    Routine LoadPromotionDataFromServer();
    Routine LoadFromCacheOrDownloadPromotion(std::string address, int version, bool download);
    void InitalLoadPromotion();
    void OfflineSequence();
    // Starts the next archive load there is reason for, when none runs: the stored good version
    // from the cache, then the version the server announces. Each is tried once a run, so a
    // failure is never fetched again and offline nothing is asked for.
    void LoadNextArchive();
    void StartArchiveLoad(const std::string& address, int version, bool download);
    void AddPlatformFolders();
    void OnSceneLoaded();
    std::shared_ptr<const CrosspromotionSettings> BuiltInCatalogue();
    // The built-in catalogue, unless a downloaded one is current already.
    void KeepOrBuiltIn();
    // The answer parsed; false, with one line, when it failed or is not XML.
    bool ReadServerXml(const WebRequest& request, XmlDocument& document);
    // One warning for anything the server sent that cannot be used.
    void Refuse(const std::string& what, const std::string& why);
    // The archive of that address and version is unusable: refused, and the next load started.
    void ArchiveFailed(const std::string& address, int version, const std::string& why);
    // The loaded bundle is the stored good version now: on record, and the others let go.
    void Store(const std::shared_ptr<Bundle>& bundle);

    std::string baseAddress;
    std::string probeAddress;
    // The probe's answer, when the probe is the description file: the description itself.
    std::shared_ptr<const WebRequest> probeAnswer;
    std::shared_ptr<const CrosspromotionSettings> builtIn;
    bool builtInTried = false;
    // The newest good archive loaded, and the one whose catalogue is current (kept while its
    // pictures are on screen).
    std::shared_ptr<Bundle> promotionBundle;
    std::shared_ptr<Bundle> currentBundle;
    int bundleGeneration = 0;
    // The stored good version's archive address, normalised; empty in stores of older runs.
    std::string localCatalogue;
    // The stored good version has been looked for in the cache, or is the one just loaded.
    bool localTried = false;
    // The archive the server announces, from its version file until it has been considered.
    std::string announcedAddress;
};
