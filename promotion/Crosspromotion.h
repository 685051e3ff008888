#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Statics.h"
#include "promotion/CrossPromotionSetup.h"

#include <memory>
#include <string>
#include <vector>

class AssetArchive;
class WebRequest;
class World;
class XmlDocument;

// Stored-settings keys of the promotion server's addresses; the command line writes them.
inline constexpr const char* promotionServerKey = "promotionServer";
inline constexpr const char* promotionProbeKey = "promotionProbe";
// Stored-settings key of the store's web page template for desktops without a "market:" handler.
inline constexpr const char* storeWebPageKey = "storeWebPage";

// Keeps the promotion catalogue for the whole run: the built-in copy first, a catalogue archive
// from the publisher's server (through the download cache) once the next scene has loaded.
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
    static std::string appID;
    static bool crossPromoLoaded;

    // The single loader; null (with an error line when none is found) or after quitting began.
    static Crosspromotion* Instance(World& world);

    // Makes the built-in catalogue current and starts an archive load; nothing once one is current.
    void LoadPromotion();
    void LoadOfflinePromotion();
    // Whether an archive is held, for the scene-load hook and tests.
    bool HoldsArchive() const { return promotionBundle != nullptr; }

private:
    // The statics' first values, which each World starts them from.
    static const Statics statics;

    struct Bundle;
    Routine CheckInternetConnection();
    Routine LoadAssetsPathXML();
    Routine LoadPromotionDataFromServer();
    Routine LoadFromCacheOrDownloadPromotion(std::string address, int version);
    void InitalLoadPromotion();
    void OfflineSequence();
    void StartArchiveLoad(const std::string& address, int version);
    void AddPlatformFolders();
    void OnSceneLoaded();
    void UnloadBundle();
    std::shared_ptr<const CrosspromotionSettings> BuiltInCatalogue();
    // The answer parsed; false, with the built-in catalogue current and one line, when it failed
    // or is not XML.
    bool ReadServerXml(const WebRequest& request, XmlDocument& document);
    // One warning for anything the server sent that cannot be used.
    void Refuse(const std::string& what, const std::string& why);
    // The archive of that address and version is unusable: refused, remembered for the run, and
    // the built-in catalogue or the last good stored version taken in its place.
    void ArchiveFailed(const std::string& address, int version, const std::string& why);

    std::string baseAddress;
    std::string probeAddress;
    std::shared_ptr<const CrosspromotionSettings> builtIn;
    bool builtInTried = false;
    std::shared_ptr<Bundle> promotionBundle;
    int bundleGeneration = 0;
    // The last archive that failed this run; not asked for again until the server names another.
    std::string failedAddress;
    int failedVersion = 0;

    static Ref<Crosspromotion> instance;
    static bool applicationIsQuitting;
};
