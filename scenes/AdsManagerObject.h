#pragma once

class World;

// Builds the persistent ads manager with the app's ad identifiers, unless one exists already.
void CreateAdsManagerObject(World& world);

// Builds the persistent start interstitial, unless ads are off or one exists already.
void CreateStartInterstitialObject(World& world);
