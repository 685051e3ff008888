#pragma once

#include "engine/core/Component.h"

#include <string_view>

// The app's loading overlay as the start-up ad flow drives it; menus/FakeLoading is the one.
class LoadingOverlay : public ComponentType<LoadingOverlay> {
public:
    // Turns the overlay on for the app's pauses from now on.
    virtual void ShowOnPauses() = 0;
    // Turns the overlay on for pauses; a showing one goes at once for an empty message, or after
    // the seconds the message holds.
    virtual void SetShowFakeLoading(std::string_view message) = 0;
};
