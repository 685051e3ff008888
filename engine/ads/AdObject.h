#pragma once

#include "engine/ads/AdNotice.h"

#include <string>
#include <string_view>

class MobileAds;

// What every ad of the ads SDK shares: its ad unit, whether it holds a loaded ad, and the
// network's events for it. Created by MobileAds; it must not outlive it.
class AdObject {
public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;
    virtual ~AdObject();

    AdKind Kind() const { return kind; }
    // The ad unit it loads from.
    virtual const std::string& UnitId() const { return unitId; }
    int Id() const { return id; }

protected:
    AdObject(MobileAds& sdk, AdKind kind, std::string unitId);
    // Traces the call and sends a load of this ad to the network.
    void RequestLoad();
    // Traces a call that the network does not hear of.
    void TraceCall(std::string_view call) const;

    MobileAds& sdk;
    bool loaded = false;

private:
    friend class MobileAds;
    friend class FullScreenAd;
    // Main thread, frame phase 1: the state change and the handlers of one event.
    virtual void Deliver(const AdNotice& notice) = 0;

    const AdKind kind;
    const std::string unitId;
    int id = 0;
};
