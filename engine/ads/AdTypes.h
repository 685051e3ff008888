#pragma once

#include "engine/core/WorldConfig.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The three kinds of ad the ads SDK serves.
enum class AdKind { Interstitial, RewardedVideo, Banner };

// The script's and the trace's word for a kind: "interstitial", "video", "banner".
std::string_view AdKindName(AdKind kind);

// An ad request; the app builds every one with no options.
struct AdRequest {};

// The most mature content an ad may carry, as the rating boards' letters.
enum class MaxAdContentRating { G, PG, T, MA };

// The word for a rating in the trace: "G", "PG", "T", "MA".
std::string_view MaxAdContentRatingName(MaxAdContentRating rating);

// How the network is to treat every request of the app: as directed at a child, with ads up to a
// content rating, without personalisation. Set once on the SDK, before the first load.
struct RequestConfiguration {
    bool tagForChildDirectedTreatment = false;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::MA;
    bool nonPersonalizedAds = false;
};

// Builds ad requests; options would go here, the app sets none.
class AdRequestBuilder {
public:
    AdRequest Build() const { return {}; }
};

// What a rewarded video grants when it has been watched.
struct Reward {
    std::string type;
    double amount = 0;
};

// Banner sizes: full width, height chosen by the SDK for the device.
enum class AdSize { SmartBanner };
enum class AdPosition { Top };

// Handlers of one ad event; the SDK raises it on the main thread only.
template <class... Args> class AdEvent {
public:
    void Subscribe(std::function<void(Args...)> handler) { handlers.push_back(std::move(handler)); }
    int HandlerCount() const { return static_cast<int>(handlers.size()); }
    // Runs the handlers in subscription order; one subscribed meanwhile runs from the next raise.
    void Raise(const Args&... args) const {
        for (size_t i = 0, n = handlers.size(); i < n; ++i)
            handlers[i](args...);
    }

private:
    std::vector<std::function<void(Args...)>> handlers;
};
