/*
 * Gives popups their shared open and close motion and their fit under a banner. The animator
 * carries two states, chosen by the value of "IsOpen", and each moves the panel and the popup's
 * own colour together.
 */
#include "scenes/PopupBuilding.h"

#include "engine/core/SceneObject.h"
#include "menus/FitBelowBanner.h"
#include "scenes/SceneBuilding.h"

void AddPopupAnimator(SceneObject& popup, const std::string& panelPath) {
    auto& animator = popup.AddComponent<Animator>();
    animator.unscaledTime = true;
    animator.states.push_back(
        State("Open", 0.3f,
              {Track(panelPath, AnimatedProperty::Scale,
                     {{0, {0.4f, 0.4f, 1, 0}}, {0.2f, {1.08f, 1.08f, 1, 0}}, {0.3f, {1, 1, 1, 0}}}),
               Track("", AnimatedProperty::Color, {{0, {0, 0, 0, 0}}, {0.2f, {0, 0, 0, 0.5f}}})}));
    // Close starts from the values Open ends on, scale 1 and alpha 0.5, so changing one state's
    // end means changing the other's start.
    animator.states.push_back(
        State("Close", 0.15f,
              {Track(panelPath, AnimatedProperty::Scale, {{0, {1, 1, 1, 0}}, {0.15f, {0.2f, 0.2f, 1, 0}}}),
               Track("", AnimatedProperty::Color, {{0, {0, 0, 0, 0.5f}}, {0.15f, {0, 0, 0, 0}}})}));
    animator.transitions.push_back({"IsOpen", true, "Open"});
    animator.transitions.push_back({"IsOpen", false, "Close"});
}

void FitUnderBanner(SceneObject& panel, Vec2 size) {
    auto& fit = panel.AddComponent<FitBelowBanner>();
    fit.maxScale = 1;
    fit.size = size;
}
