/*
 * Runs the app's ads from the main thread: ad objects are numbered here, their commands go to the
 * sandbox network, and its answers come back to them as notices. Step drives this by delivering
 * what is due, letting a shown ad take the input, then delivering again. One full-screen ad at a
 * time is on the screen, marked by shownActive; pausePending means the app has yet to be told of
 * its pause, pausedByAd that it has been told and needs a resume. While an ad covers the app,
 * notices wait in the network or in pending.
 */
#include "engine/ads/MobileAds.h"

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedVideoAd.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

const char* EventName(AdNotice::Type type) {
    switch (type) {
    case AdNotice::Type::Loaded:
        return "loaded";
    case AdNotice::Type::FailedToLoad:
        return "failed";
    case AdNotice::Type::Opening:
        return "opening";
    case AdNotice::Type::Started:
        return "started";
    case AdNotice::Type::Rewarded:
        return "rewarded";
    case AdNotice::Type::Closed:
        return "closed";
    case AdNotice::Type::LeftApplication:
        return "left application";
    }
    // Reached only by a value outside the enumeration. With no default case above, a compiler can
    // warn when a new type is left out.
    return "?";
}

// Keys appear in the order they were added, as ordered_json keeps it. The replace handler matters
// for ids and messages that are not valid UTF-8, on which dump would otherwise throw.
void EmitAdLine(World& world, const Json& fields) {
    if (Trace* trace = world.GetTrace())
        trace->Members("ad", fields.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

std::string_view MaxAdContentRatingName(MaxAdContentRating rating) {
    switch (rating) {
    case MaxAdContentRating::G:
        return "G";
    case MaxAdContentRating::PG:
        return "PG";
    case MaxAdContentRating::T:
        return "T";
    case MaxAdContentRating::MA:
        return "MA";
    }
    return "?";
}

std::string_view AdKindName(AdKind kind) {
    switch (kind) {
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::RewardedVideo:
        return "video";
    case AdKind::Banner:
        return "banner";
    }
    return "?";
}

MobileAds::MobileAds(World& worldIn, AdMode adMode, double latencySeconds)
    : world(worldIn), mode(adMode), network(adMode, latencySeconds, worldIn.Config().workers),
      mainThread(std::this_thread::get_id()) {
    ads.reserve(8);
    pending.reserve(32);
    delivering.reserve(32);
}

// Defined here because the unique_ptr member needs the complete RewardedVideoAd to delete it, and
// the header only declares that class.
MobileAds::~MobileAds() = default;

void MobileAds::Initialize(std::string_view appId) {
    Json line{{"call", "Initialize"}, {"app", std::string(appId)}};
    EmitAdLine(world, line);
    initialized = true;
}

// Replaces the whole configuration. Until the first call, each load logs a warning and its trace
// line carries a null request.
void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    requestConfiguration = configuration;
}

// The caller owns the ad, while this object reaches it through the plain pointer in ads. The ad
// refers back here as well, so it must not outlive this object.
std::unique_ptr<InterstitialAd> MobileAds::CreateInterstitial(std::string adUnitId) {
    std::unique_ptr<InterstitialAd> ad(new InterstitialAd(*this, AdKind::Interstitial, std::move(adUnitId)));
    TraceCall("Create", ad.get(), ad->UnitId());
    return ad;
}

RewardedVideoAd& MobileAds::RewardedVideo() {
    // Created once and kept, so handlers added to the object stay attached across loads; its ad
    // unit comes with each LoadAd instead.
    if (!rewardedVideo) {
        rewardedVideo.reset(new RewardedVideoAd(*this));
        TraceCall("Create", rewardedVideo.get(), rewardedVideo->UnitId());
    }
    return *rewardedVideo;
}

// Uses plain new because the constructor is private with MobileAds as a friend, which
// std::make_unique could not reach.
std::unique_ptr<BannerView> MobileAds::CreateBanner(std::string adUnitId, AdSize size, AdPosition position) {
    std::unique_ptr<BannerView> ad(new BannerView(*this, std::move(adUnitId), size, position));
    TraceCall("Create", ad.get(), ad->UnitId());
    return ad;
}

// The id is the slot's index plus one: the third ad gets id 3 and sits in ads[2], and 0 is no ad.
// Slots are not reused, so a late notice for a destroyed ad finds null and not a newer ad.
int MobileAds::Register(AdObject& ad) {
    ads.push_back(&ad);
    return static_cast<int>(ads.size());
}

void MobileAds::Unregister(int id) {
    if (id >= 1 && id <= static_cast<int>(ads.size()))
        ads[static_cast<size_t>(id - 1)] = nullptr;
    // Its owner is going, maybe with the whole app: the screen is let go without callbacks.
    if (shownActive && shown.adId == id) {
        // Left set, these would keep CoversApp true and hold back the other ads' notices.
        shownActive = false;
        pausePending = false;
        pausedByAd = false;
    }
}

const BannerView* MobileAds::VisibleBanner() const {
    // A full-screen ad covers the banner, as the SDKs do, and owns every touch on it.
    if (shownActive)
        return nullptr;
    // Walks from the newest, so of several visible banners the one created last wins. The cast
    // relies on the kind: BannerView's constructor is what passes AdKind::Banner.
    for (auto it = ads.rbegin(); it != ads.rend(); ++it)
        if (*it && (*it)->Kind() == AdKind::Banner)
            if (auto* banner = static_cast<const BannerView*>(*it); banner->Visible())
                return banner;
    return nullptr;
}

Rect MobileAds::CloseButtonRect() const {
    // Big enough for an adult's thumb at once, and below the band a top banner takes, so no
    // finger aimed at it lands on the banner.
    float side = static_cast<float>(std::min(world.ScreenWidth(), world.ScreenHeight())) * closeButtonShare;
    // On a 1080 by 1920 screen the side is 140.4 and the margin 42.12, which puts the left edge at
    // 897.48.
    float margin = side * 0.3f;
    float top = BannerView::SmartHeightInPixels(world.ScreenWidth(), world.ScreenHeight()) + margin;
    return {static_cast<float>(world.ScreenWidth()) - side - margin, top, side, side};
}

void MobileAds::Send(AdCommand::Type type, const AdObject& ad, double delay) {
    AdCommand command;
    command.type = type;
    command.adId = ad.Id();
    command.kind = ad.Kind();
    // The delay is not waited out anywhere; it only moves the due time that the answer carries and
    // Deliver compares with the clock.
    command.due = world.time.realtimeSinceStartup + delay;
    network.Send(command);
}

// Applies to one load of the kind, since answering that load clears it. A second call before then
// replaces the first.
void MobileAds::SetNextLoad(AdKind kind, bool fill) {
    AdCommand command;
    command.type = AdCommand::Type::NextLoad;
    command.kind = kind;
    command.fill = fill;
    command.due = world.time.realtimeSinceStartup;
    network.Send(command);
}

void MobileAds::BeginShow(AdObject& ad) {
    if (shownActive) {
        world.log.Warning("Ads: an ad is on the screen already; this one is not shown");
        return;
    }
    // Only a video has a countdown; other kinds start at 0 and TakeInput leaves them alone.
    shown = ShownAd{ad.Id(), ad.Kind(), ad.Kind() == AdKind::RewardedVideo ? videoSeconds : 0, false};
    shownActive = true;
    // The pause is left to TakeInput, which gives the Deliver at the start of the next Step the
    // chance to hand out the opening first.
    pausePending = true;
    Send(AdCommand::Type::Show, ad, 0);
}

// Traced before it is sent, so whatever the app does in response comes after this line.
void MobileAds::SendPause(bool paused) {
    if (Trace* trace = world.GetTrace())
        trace->Members("app", paused ? R"({"event":"pause"})" : R"({"event":"resume"})");
    world.SendApplicationPause(paused);
}

void MobileAds::CloseShownAd() {
    if (!shownActive)
        return;
    // Cleared before the resume goes out, so the app already sees no ad on the screen while it
    // handles it.
    shownActive = false;
    AdObject* ad = Find(shown.adId);
    // A pause still pending was never sent, so it is dropped without a resume. That keeps pauses
    // and resumes in pairs.
    if (pausePending) {
        pausePending = false;
    } else if (pausedByAd) {
        pausedByAd = false;
        SendPause(false);
    }
    if (ad)
        Send(AdCommand::Type::Close, *ad, 0);
}

void MobileAds::FinishShownAd() {
    if (!shownActive)
        return;
    // The reward goes out ahead of the close with the same due time, and Deliver keeps such
    // notices in order of arrival. Setting rewarded stops a second grant for the same show.
    if (shown.kind == AdKind::RewardedVideo && !shown.rewarded)
        if (AdObject* ad = Find(shown.adId)) {
            shown.rewarded = true;
            shown.remaining = 0;
            Send(AdCommand::Type::Reward, *ad, 0);
        }
    CloseShownAd();
}

// The ad stays on the screen, so while it covers the app the notice waits until the ad is closed.
void MobileAds::LeaveFromShownAd() {
    if (!shownActive)
        return;
    if (AdObject* ad = Find(shown.adId))
        Send(AdCommand::Type::Leave, *ad, 0);
}

void MobileAds::TakeInput() {
    if (pausePending) {
        pausePending = false;
        pausedByAd = true;
        SendPause(true);
    }
    if (VisibleBanner()) {
        // The banner is a view of its own over the app: a finger landing on it never reaches the game.
        const float bottom = BannerView::SmartHeightInPixels(world.ScreenWidth(), world.ScreenHeight());
        // Only touches that begin on the banner are cancelled; one that starts below and slides
        // onto it still belongs to the game.
        for (Touch& t : world.input.EditTouches())
            if (t.phase == TouchPhase::Began && t.position.y < bottom)
                t.phase = TouchPhase::Cancelled;
    }
    if (!shownActive)
        return;
    // Read before the input is cleared below, as the game must see neither the back key nor a
    // touch while the ad is up.
    bool close = world.input.BackKeyDown();
    Rect button = CloseButtonRect();
    for (const Touch& t : world.input.Touches())
        if (t.phase == TouchPhase::Began && button.Contains(t.position))
            close = true;
    world.input.EditTouches().clear();
    world.input.SetBackKeyDown(false);
    if (shown.kind == AdKind::RewardedVideo && !shown.rewarded) {
        // Unscaled time keeps the video running when the game's time scale is 0. With frames of
        // 0.5 seconds, the 5 seconds run out on the tenth.
        shown.remaining -= world.time.unscaledDeltaTime;
        if (shown.remaining <= 0) {
            shown.remaining = 0;
            shown.rewarded = true;
            if (AdObject* ad = Find(shown.adId))
                Send(AdCommand::Type::Reward, *ad, 0);
        }
    }
    // Closing comes last, so a video that ends in the very frame it is closed still sends its
    // reward, and sends it first.
    if (close)
        CloseShownAd();
}

void MobileAds::Step() {
    // An app in the background gets its events when it comes back: an ad's opening before the
    // app leaves, its reward and close right after it returns.
    if (!CoversApp())
        Deliver();
    TakeInput();
    // Hands out in this same frame what TakeInput has just sent, such as the reward and close of
    // an ad that no longer covers the app.
    if (!CoversApp())
        Deliver();
}

void MobileAds::Deliver() {
    const double now = world.time.realtimeSinceStartup;
    size_t before = pending.size();
    network.Collect(now, pending);
    // Few arrive at once: each goes into place behind the ones due before or with it.
    for (size_t i = before; i < pending.size(); ++i)
        for (size_t j = i; j > 0 && pending[j - 1].due > pending[j].due; --j)
            std::swap(pending[j - 1], pending[j]);
    if (pending.empty() || pending.front().due > now)
        return;
    // Handlers may call the SDK again; what they cause is delivered in a later frame.
    auto due = std::find_if(pending.begin(), pending.end(), [now](const AdNotice& n) { return n.due > now; });
    delivering.assign(std::make_move_iterator(pending.begin()), std::make_move_iterator(due));
    pending.erase(pending.begin(), due);
    for (const AdNotice& n : delivering) {
        assert(OnMainThread() && "ad handlers run on the main thread only");
        // Looked up for each notice, because a handler run earlier in this loop may have destroyed
        // the ad; its remaining notices are then dropped.
        if (AdObject* ad = Find(n.adId)) {
            TraceEvent(n, *ad);
            ad->Deliver(n);
        }
    }
    delivering.clear();
}

AdObject* MobileAds::Find(int id) const {
    return id >= 1 && id <= static_cast<int>(ads.size()) ? ads[static_cast<size_t>(id - 1)] : nullptr;
}

// A null ad leaves both the kind and the unit out of the line.
void MobileAds::TraceCall(std::string_view call, const AdObject* ad, std::string_view unit) const {
    if (!world.GetTrace())
        return;
    Json line{{"call", std::string(call)}};
    if (ad) {
        line["ad"] = std::string(AdKindName(ad->Kind()));
        line["unit"] = std::string(unit);
    }
    EmitAdLine(world, line);
}

void MobileAds::TraceLoad(const AdObject& ad) const {
    // Comes before the trace check, so the warning is logged in runs without a trace too.
    if (!requestConfiguration)
        world.log.Warning("Ads: a load of the " + std::string(AdKindName(ad.Kind())) +
                          " goes out without a request configuration (child-directed treatment, content "
                          "rating, personalisation)");
    if (!world.GetTrace())
        return;
    Json line{{"call", "LoadAd"}, {"ad", std::string(AdKindName(ad.Kind()))}, {"unit", ad.UnitId()}};
    if (requestConfiguration)
        line["request"] =
            Json{{"childDirected", requestConfiguration->tagForChildDirectedTreatment},
                 {"maxAdContentRating",
                  std::string(MaxAdContentRatingName(requestConfiguration->maxAdContentRating))},
                 {"nonPersonalized", requestConfiguration->nonPersonalizedAds}};
    else
        line["request"] = nullptr;
    EmitAdLine(world, line);
}

// Deliver calls this just before the ad's handlers, so calls they make are traced after the event
// that caused them.
void MobileAds::TraceEvent(const AdNotice& n, const AdObject& ad) const {
    if (!world.GetTrace())
        return;
    Json line{{"event", EventName(n.type)}, {"ad", std::string(AdKindName(ad.Kind()))}};
    line["unit"] = ad.UnitId();
    if (n.type == AdNotice::Type::FailedToLoad)
        line["message"] = n.message;
    if (n.type == AdNotice::Type::Rewarded) {
        line["type"] = n.reward.type;
        line["amount"] = n.reward.amount;
    }
    EmitAdLine(world, line);
}
