#pragma once

#include "engine/core/Math.h"

class SceneObject;
class World;

// "CanvasPromotion" with its menu manager, the promotion interstitial and the offer wall.
SceneObject& BuildPromotionCanvas(World& world);
// The more-games button, "MoreGames" with its first child "ButtonScriptMoreGames", at a
// position of the parent's rectangle.
SceneObject& AddMoreGamesButton(SceneObject& parent, Vec2 position);
