/*
 * Keeps the event system's target list in step with the graphics, whose flag or live state is set
 * before each report because TargetChanged reads both, and describes their fields.
 */
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"

RaycastTargetFlag& RaycastTargetFlag::operator=(bool newValue) {
    if (value == newValue)
        return *this;
    value = newValue;
    // A graphic that is not live is never listed; OnEnable reports the stored flag later.
    if (owner.live)
        owner.GetWorld().Ui().TargetChanged(owner);
    return *this;
}

Graphic::~Graphic() {
    live = false;
    // With live false this removes the entry, which would otherwise point to a destroyed graphic.
    if (targetSlot >= 0)
        GetWorld().Ui().TargetChanged(*this);
}

void Graphic::OnEnable() {
    live = true;
    GetWorld().Ui().TargetChanged(*this);
}

void Graphic::OnDisable() {
    live = false;
    GetWorld().Ui().TargetChanged(*this);
}

void Text::Describe(FieldWriter& w) const {
    w.Field("text", text);
    w.Field("color", color);
    w.Field("fontSize", fontSize);
}

void Image::Describe(FieldWriter& w) const {
    w.Field("sprite", sprite.name);
    w.Field("color", color);
    w.Field("fill", fillAmount);
    w.Field("enabled", Enabled());
}

void RawImage::Describe(FieldWriter& w) const {
    w.Field("texture", texture.name);
    w.Field("color", color);
}
