#pragma once

#include "engine/core/Component.h"

// What the ads manager hands a watched rewarded video to: the loaded level, which continues.
class VideoRewardReceiver : public ComponentType<VideoRewardReceiver> {
public:
    virtual void ContinueGameAfterVideoIsWatched() = 0;
};
