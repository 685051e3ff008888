/*
 * Starts an interstitial's load through RequestLoad; the request itself is not read.
 */
#include "platform/InterstitialAd.h"

void InterstitialAd::LoadAd(const AdRequest&) {
    RequestLoad();
}
