#pragma once

#include "engine/core/Template.h"

// The best-scores board's popup, "PopUpLeaderboard": a cup, ten rows of big digits and a ×, over
// a dim backing that closes it when tapped.
Template LeaderboardPopUpTemplate();
