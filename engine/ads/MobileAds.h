#pragma once

#include "engine/ads/AdNotice.h"
#include "engine/ads/SandboxAdNetwork.h"
#include "engine/core/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class World;
class AdObject;
class InterstitialAd;
class RewardedVideoAd;
class BannerView;

// The full-screen ad being shown, as the front end draws it.
struct ShownAd {
    int adId = 0;
    AdKind kind = AdKind::Interstitial;
    // Seconds of the video still to watch before its reward; 0 once granted.
    float remaining = 0;
    bool rewarded = false;
};

// The ads SDK: initialisation, ad objects and the sandbox network behind them. The network's
// events reach the ads' handlers on the main thread in frame phase 1, in the order they became
// due. A full-screen ad takes the screen's touches and the back key while shown; showing one
// sends the app to the background and closing it brings it back, as on a phone.
class MobileAds {
public:
    static constexpr float videoSeconds = 5;
    // The full-screen close button's side as a share of the screen's shorter side.
    static constexpr float closeButtonShare = 0.13f;

    MobileAds(World& world, AdMode mode, double latencySeconds);
    ~MobileAds();
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    AdMode Mode() const { return mode; }
    void Initialize(std::string_view appId);
    // The treatment every later load asks for; a load before it is sent with a warning.
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    const std::optional<RequestConfiguration>& GetRequestConfiguration() const {
        return requestConfiguration;
    }
    bool Initialized() const { return initialized; }
    std::unique_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId);
    // The app's one rewarded video object, made on first use.
    RewardedVideoAd& RewardedVideo();
    std::unique_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size, AdPosition position);

    // Front end: the full-screen ad shown, or null; its close button in screen pixels (x, y the
    // top-left corner); the banner to draw, or null (also while a full-screen ad covers it).
    const ShownAd* Shown() const { return shownActive ? &shown : nullptr; }
    // A shown full-screen ad has sent the app to the background.
    bool CoversApp() const { return shownActive && pausedByAd; }
    Rect CloseButtonRect() const;
    const BannerView* VisibleBanner() const;

    // Control of the sandbox (script and front end): the next load of a kind fills or fails;
    // the shown ad is closed (a video before its end grants nothing), watched to its end and
    // closed, or its advertiser's page opened.
    void SetNextLoad(AdKind kind, bool fill);
    void CloseShownAd();
    void FinishShownAd();
    void LeaveFromShownAd();

    // Frame phase 1, after the backend's events: the shown ad takes the input, its countdown
    // runs, and the events due are delivered.
    void Step();

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }
    std::thread::id NetworkThreadId() const { return network.ThreadId(); }

private:
    friend class AdObject;
    friend class FullScreenAd;
    friend class RewardedVideoAd;
    friend class BannerView;
    int Register(AdObject& ad);
    void Unregister(int id);
    void Send(AdCommand::Type type, const AdObject& ad, double delay);
    void BeginShow(AdObject& ad);
    void TraceCall(std::string_view call, const AdObject* ad, std::string_view unit) const;
    // A load's trace line, carrying the request configuration it went out with.
    void TraceLoad(const AdObject& ad) const;
    void TraceEvent(const AdNotice& notice, const AdObject& ad) const;
    void SendPause(bool paused);
    void TakeInput();
    void Deliver();
    AdObject* Find(int id) const;

    World& world;
    const AdMode mode;
    SandboxAdNetwork network;
    std::thread::id mainThread;
    bool initialized = false;
    std::optional<RequestConfiguration> requestConfiguration;
    std::vector<AdObject*> ads; // by id - 1; null once gone
    std::unique_ptr<RewardedVideoAd> rewardedVideo;
    std::vector<AdNotice> pending;    // arrived, sorted by when due
    std::vector<AdNotice> delivering; // due this frame
    ShownAd shown;
    bool shownActive = false;
    bool pausePending = false;
    bool pausedByAd = false;
};
