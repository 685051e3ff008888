#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class World;

// The one place that talks to the ads SDK; lives for the whole run on the object "AdsManager".
class AdsManager : public Component {
public:
    const char* TypeName() const override { return "AdsManager"; }
    void Awake() override;

    // Height of the visible banner in canvas units; 0 while hidden.
    static float bannerHeight;
    // Whether the banner may be shown at all.
    static bool allowBannerShowing;
    // A rewarded video may be offered to continue a lost game.
    static bool videoReady;

    // The live ads manager, found and remembered on first use; null when none exists.
    static AdsManager* Instance(World& world);

    // Asks whether a rewarded video is ready and logs the answer.
    void IsVideoRewardAvailable();
    // Whether a rewarded video object exists and holds a loaded video.
    bool isVideoAvaiable();

private:
    static Ref<AdsManager> instance;
};
