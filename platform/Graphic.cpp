/*
 * Writes the fields of three graphic types to a field writer; sprites and textures go out by name,
 * without their contents.
 */
#include "platform/FieldWriter.h"
#include "platform/Ui.h"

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
