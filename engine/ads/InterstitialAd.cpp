/*
 * Starts an interstitial's load; the request's contents are not read.
 */
#include "engine/ads/InterstitialAd.h"

void InterstitialAd::LoadAd(const AdRequest&) {
    RequestLoad();
}
