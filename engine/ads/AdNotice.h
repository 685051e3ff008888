#pragma once

#include "engine/ads/AdTypes.h"

#include <cstdint>
#include <string>

// What the ads SDK asks of its network, in the order it asks.
struct AdCommand {
    enum class Type { Load, Show, Reward, Close, Leave, NextLoad };
    Type type = Type::Load;
    std::uint64_t sequence = 0;
    int adId = 0;
    AdKind kind = AdKind::Interstitial;
    double due = 0;   // real seconds since start at which the answer is delivered
    bool fill = true; // NextLoad: the next load of the kind fills or fails
};

// An event the network produced for one ad, delivered on the main thread once it is due.
struct AdNotice {
    enum class Type { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication };
    Type type = Type::Loaded;
    std::uint64_t sequence = 0; // of the command it answers
    int adId = 0;
    double due = 0;
    std::string message;
    Reward reward;
};
