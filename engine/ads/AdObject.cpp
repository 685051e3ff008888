/*
 * Keeps an ad registered with the SDK for its lifetime and sends its loads there.
 */
#include "engine/ads/AdObject.h"

#include "engine/ads/MobileAds.h"

AdObject::AdObject(MobileAds& sdkIn, AdKind adKind, std::string adUnitId)
    : sdk(sdkIn), kind(adKind), unitId(std::move(adUnitId)) {
    // No derived part exists yet: a virtual call from Register would miss its overrides.
    id = sdk.Register(*this);
}

AdObject::~AdObject() {
    sdk.Unregister(id);
}

void AdObject::RequestLoad() {
    sdk.TraceLoad(*this);
    sdk.Send(AdCommand::Type::Load, *this, sdk.network.Latency());
}

void AdObject::TraceCall(std::string_view call) const {
    sdk.TraceCall(call, this, UnitId());
}
