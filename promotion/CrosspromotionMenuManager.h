#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class Button;
class CrosspromotionMenu;
class SceneObject;

// Opens and closes the promotion panels on "CanvasPromotion".
class CrosspromotionMenuManager : public ComponentType<CrosspromotionMenuManager> {
public:
    static constexpr ScriptOrder scriptOrder{-100};
    const char* TypeName() const override { return "CrosspromotionMenuManager"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;

    Ref<CrosspromotionMenu> currentMenu;
    std::vector<Ref<SceneObject>> disabledObjects;
    Ref<Button> exitOfferwall;
    Ref<Button> exitInterstitial;

    // Closes the open panel and opens this one (an object carrying a CrosspromotionMenu).
    void ShowMenu(SceneObject* menu);
    // Closes the panel and hides it at once.
    void CloseMenu(SceneObject* menu);
    void EnableObject(SceneObject* object);
    void DisableObject(SceneObject* object);
};
