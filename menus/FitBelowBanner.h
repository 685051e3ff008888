#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Sizes a panel centred on its overlay canvas to the screen's free area, the area below a shown
// banner: it grows up to maxScale where the canvas has room to spare (a landscape screen), shrinks
// where it has too little, and stays in the middle unless that would put its top under the
// banner, so the panel and its words stay whole and readable at every screen shape.
class FitBelowBanner : public ComponentType<FitBelowBanner> {
public:
    const char* TypeName() const override { return "FitBelowBanner"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;
    void Update() override;

    // Largest scale; the fraction of the free area's width and height the panel may take.
    float maxScale = 1.5f;
    float fill = 0.94f;
    // The panel's size in canvas units when its rectangle stretches over a parent's; otherwise
    // its rectangle's size is used.
    Vec2 size{0, 0};

    // Scale and place the panel for the screen and banner now.
    void Fit();
};
