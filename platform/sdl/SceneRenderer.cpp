/*
 * Draws the world's objects through an SDL renderer. Draw clears to the camera's colour and walks
 * the object tree depth first, setting overlay canvases aside to be drawn on top afterwards in
 * sorting order. Each component's place is worked out as a Frame, the object's origin and axes in
 * screen pixels, and mostly from that as a Quad, an upright rectangle with an angle and a turning
 * point. A hardware renderer draws from a shared texture atlas and lets SDL scale and turn; a
 * software one prefers copies already made at the right size and angle. Draw sets the camera that
 * the placing methods read.
 */
#include "platform/sdl/SceneRenderer.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

namespace {

// Alpha this low rounds to 0 of 255 (255 / 512 is about 0.498), so drawing it would change
// nothing.
constexpr float invisible = 1.0f / 512;

// Maps 0..1 to 0..255 with rounding. Without the clamp a value of 1.2 would become 306 and wrap to
// 50 in the cast.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Texts are rendered at sizes in steps of 4 pixels above 32 and scaled the rest of the way,
// so a label that grows in an animation does not render every frame.
int RenderSize(float pixels) {
    int exact = std::max(1, static_cast<int>(std::lround(pixels)));
    // Rounds to the nearest multiple of 4: 45 becomes 44 and 46 becomes 48. DrawText makes up the
    // difference with its stretch.
    return exact <= 32 ? exact : (exact + 2) / 4 * 4;
}

// A failed query counts as not software.
bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureRegion Whole(SDL_Texture* texture, int width, int height) {
    return {texture, {0, 0, width, height}};
}

} // namespace

// Later members are built from earlier ones: the atlas needs software, and both caches need the
// atlas pointer, which is null for a software renderer. C++ initializes members in the order the
// class declares them, so that order must be kept.
SceneRenderer::SceneRenderer(SDL_Renderer* rendererIn, World& worldIn)
    : renderer(rendererIn), world(worldIn), software(IsSoftware(rendererIn)),
      atlas(software ? nullptr : std::make_unique<TextureAtlas>(rendererIn, worldIn.log)),
      sprites(rendererIn, worldIn.GetAssets(), worldIn.log, atlas.get()),
      texts(rendererIn, worldIn.log, atlas.get()), turned(rendererIn) {
    overlays.reserve(16);
}

void SceneRenderer::Draw() {
    // Nothing moves while the frame is drawn.
    World::TransformPassScope pass(world);
    // Each scene fills the atlas afresh, so that what it draws fits on one page where it can,
    // not behind what the scenes before it drew; a scene load is the time for uploads.
    if (atlas && world.scenes.ActiveIndex() != atlasScene) {
        atlasScene = world.scenes.ActiveIndex();
        // The caches drop what they hold before the atlas is emptied, so that no stored region
        // outlives the page it points into.
        texts.ForgetLetters();
        sprites.Clear();
        atlas->Clear();
    }
    // Without a camera the background is black, and WorldFrame gives no valid frame, so pictures,
    // texts and particles outside overlay canvases are skipped.
    camera = Camera::Main(world);
    Color clear = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    SDL_RenderClear(renderer);
    // FillQuad draws its plain shapes in this mode and sets none itself, so it must be on before
    // the walk starts.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    overlays.clear();
    for (SceneObject* root : world.RootObjects())
        Walk(*root, 1, false);
    // The sort is stable so that canvases with equal sorting orders keep the order of the tree,
    // the later one on top.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const Deferred& a, const Deferred& b) { return a.sortingOrder < b.sortingOrder; });
    // Walk may not add more: nested overlay canvases draw in place during this pass.
    for (const Deferred& d : overlays)
        Walk(*d.canvas, d.alpha, true);
    texts.EndFrame();
}

// Draws an object and then its children, so children cover their parent. The alpha passed in is
// the product of the groups above: a group of 0.5 inside another of 0.5 draws at 0.25. Stopping at
// an inactive object hides its whole subtree, which is why checking the object's own flag is
// enough.
void SceneRenderer::Walk(SceneObject& object, float alpha, bool overlayPass) {
    if (!object.ActiveSelf())
        return;
    if (!overlayPass)
        if (auto* canvas = object.GetComponent<Canvas>();
            canvas && canvas->Enabled() && canvas->mode == CanvasMode::Overlay) {
            // Stored with the alpha from above it, before its own CanvasGroup is applied. The
            // second pass enters Walk again with this object and applies the group then; doing it
            // here as well would count it twice.
            overlays.push_back({&object, alpha, canvas->sortingOrder});
            return;
        }
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled())
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    // Groups are clamped to 1 at most, so nothing further down could become visible again.
    if (alpha <= invisible)
        return;
    DrawComponents(object, alpha);
    for (size_t i = 0; i < object.Children().size(); ++i)
        Walk(*object.Children()[i], alpha, overlayPass);
}

void SceneRenderer::DrawComponents(SceneObject& object, float alpha) {
    // Components draw in the order they are attached, later ones over earlier ones.
    for (const auto& component : object.Components()) {
        if (!component->Enabled())
            continue;
        if (auto* image = ComponentCast<Image>(component.get()))
            DrawImage(object, *image, alpha);
        else if (auto* raw = ComponentCast<RawImage>(component.get()))
            DrawRawImage(object, *raw, alpha);
        else if (auto* text = ComponentCast<Text>(component.get()))
            DrawText(object, *text, alpha);
        else if (auto* particles = ComponentCast<ParticleSystem>(component.get()))
            DrawParticles(object, *particles, alpha);
    }
}

SceneRenderer::Frame SceneRenderer::WorldFrame(const SceneObject& object) {
    Frame f;
    if (!camera)
        return f;
    // Projects the origin and the points one unit along each local axis, so the differences hold
    // rotation, scale and zoom together. At 100 pixels per unit, an unturned object with scale 2
    // gets ax (200, 0) and ay (0, -200), as screen y grows downwards.
    f.origin = camera->WorldToScreenPoint(object.WorldPosition());
    f.ax = camera->WorldToScreenPoint(object.LocalToWorld({1, 0, 0})) - f.origin;
    f.ay = camera->WorldToScreenPoint(object.LocalToWorld({0, 1, 0})) - f.origin;
    f.valid = true;
    return f;
}

// Places an object under an overlay canvas in one of three ways: the canvas itself is the base, a
// RectTransform takes its own screen rectangle, and any other object builds on its parent's frame.
SceneRenderer::Frame SceneRenderer::OverlayFrame(const SceneObject& object, const Canvas& canvas) {
    Frame f;
    float k = canvas.ScaleFactor();
    const SceneObject& canvasObject = canvas.Object();
    if (&object == &canvasObject) {
        // Canvas units with the origin at the bottom left of the screen, y up.
        f.origin = {0, static_cast<float>(world.ScreenHeight())};
        f.ax = {k, 0};
        f.ay = {0, -k};
        f.valid = true;
        return f;
    }
    if (auto* rect = object.GetComponent<RectTransform>()) {
        Rect r = rect->ScreenRect(camera);
        // The pivot's y counts from the bottom and the rectangle's from the top: with y 100,
        // height 50 and pivot 0.2 the origin is at 140.
        f.origin = {r.x + rect->pivot.x * r.width, r.y + (1 - rect->pivot.y) * r.height};
        float sx = 1, sy = 1, degrees = 0;
        // Gathers scale and rotation up to the canvas but not of the canvas itself, for which k
        // stands in.
        for (const SceneObject* o = &object; o && o != &canvasObject; o = o->Parent()) {
            sx *= o->localScale.x;
            sy *= o->localScale.y;
            degrees += o->localRotation;
        }
        float c = std::cos(degrees * DegToRad), s = std::sin(degrees * DegToRad);
        // The minus signs turn y-up angles into y-down screen axes. At 90 degrees ax is (0, -1),
        // pointing up, and ay is (-1, 0), pointing left.
        f.ax = Vec2{c, -s} * (k * sx);
        f.ay = Vec2{-s, -c} * (k * sy);
        f.valid = true;
        return f;
    }
    const SceneObject* parent = object.Parent();
    if (!parent)
        return f;
    // Recurses until it meets the canvas or an object with a RectTransform. If the parents run out
    // first, the frame stays invalid and the object is not drawn.
    Frame p = OverlayFrame(*parent, canvas);
    if (!p.valid)
        return p;
    float c = std::cos(object.localRotation * DegToRad), s = std::sin(object.localRotation * DegToRad);
    // The position is measured along the parent's axes: with p.ax (2, 0) and p.ay (0, -2), a local
    // position of (10, 5) moves the origin by (20, -10).
    f.origin = p.origin + p.ax * object.localPosition.x + p.ay * object.localPosition.y;
    f.ax = (p.ax * c + p.ay * s) * object.localScale.x;
    f.ay = (p.ax * -s + p.ay * c) * object.localScale.y;
    f.valid = true;
    return f;
}

// Canvases in other modes are placed through the camera like any object of the world.
SceneRenderer::Frame SceneRenderer::FrameOf(const SceneObject& object) {
    const Canvas* canvas = Canvas::Of(object);
    if (canvas && canvas->mode == CanvasMode::Overlay)
        return OverlayFrame(object, *canvas);
    return WorldFrame(object);
}

// Fills q with the unturned rectangle, its angle and its turning point. It returns false, leaving
// q unfit for use, when there is no valid frame or the area is empty. The size, in local units,
// matters only for objects without a rectangle on a canvas.
bool SceneRenderer::PlaceRect(SceneObject& object, Vec2 size, Quad& q) {
    Frame f = FrameOf(object);
    if (!f.valid)
        return false;
    // With y pointing down this angle is already clockwise, as SDL_RenderCopyExF wants it.
    q.angle = std::atan2(f.ax.y, f.ax.x) / DegToRad;
    // An unmirrored frame such as ax (1, 0), ay (0, -1) gives -1; a positive result means one axis
    // is mirrored. Flipping y alone covers both cases: for ax (-1, 0) the angle is 180, and half a
    // turn plus a vertical flip equals a horizontal flip.
    bool mirrored = f.ax.x * f.ay.y - f.ax.y * f.ay.x > 0;
    q.flipX = false;
    q.flipY = mirrored;
    auto* rect = object.GetComponent<RectTransform>();
    if (rect && Canvas::Of(object)) {
        Rect r = rect->ScreenRect(camera);
        // A negative size describes the same area from its other edge, so the corner moves and the
        // size turns positive. The sum below would otherwise reject it as empty.
        if (r.width < 0) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0) {
            r.y += r.height;
            r.height = -r.height;
        }
        q.x = r.x;
        q.y = r.y;
        q.w = r.width;
        q.h = r.height;
        // The turning point is relative to the top left corner, here the pivot and in the other
        // branch the middle.
        q.center = {rect->pivot.x * r.width, (1 - rect->pivot.y) * r.height};
    } else {
        q.w = size.x * Length(f.ax);
        q.h = size.y * Length(f.ay);
        q.x = f.origin.x - q.w / 2;
        q.y = f.origin.y - q.h / 2;
        q.center = {q.w / 2, q.h / 2};
    }
    return q.w > 0 && q.h > 0;
}

void SceneRenderer::DrawImage(SceneObject& object, const Image& image, float alpha) {
    // The fill amount has no effect on the other image types.
    float fill = image.type == Image::Type::Filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
    DrawPicture(object, image.sprite, image.color, alpha, fill, image.preserveAspect);
}

void SceneRenderer::DrawRawImage(SceneObject& object, const RawImage& image, float alpha) {
    DrawPicture(object, image.texture, image.color, alpha, 1, false);
}

void SceneRenderer::DrawPicture(SceneObject& object, const Sprite& sprite, Color color, float alpha,
                                float fill, bool preserveAspect) {
    alpha *= color.a;
    if (alpha <= invisible || fill <= 0)
        return;
    Quad q;
    if (!PlaceRect(object, {static_cast<float>(sprite.width), static_cast<float>(sprite.height)}, q))
        return;
    // Fits the largest rectangle of the sprite's proportions into the middle of the quad. A 200 by
    // 100 sprite in a 100 by 100 quad becomes 100 by 50 and moves down by 25; center.y drops from
    // 50 to 25, so the turning point stays where it was on the screen.
    if (preserveAspect && sprite.width > 0 && sprite.height > 0) {
        float aspect = static_cast<float>(sprite.width) / static_cast<float>(sprite.height);
        float w = std::min(q.w, q.h * aspect), h = w / aspect;
        q.center = {q.center.x - (q.w - w) / 2, q.center.y - (q.h - h) / 2};
        q.x += (q.w - w) / 2;
        q.y += (q.h - h) / 2;
        q.w = w;
        q.h = h;
    }
    // No sprite, or one that cannot be loaded, shows as a plain rectangle of the colour.
    TextureRegion region;
    // A copy of exactly the drawn size, set on whole pixels, needs no scaling while drawing. If
    // there is none, the ordinary lookup below takes over.
    if (sprite && software) {
        int w = static_cast<int>(std::lround(q.w)), h = static_cast<int>(std::lround(q.h));
        if ((region = Whole(sprites.GetExact(sprite, w, h), w, h))) {
            q.x = std::round(q.x);
            q.y = std::round(q.y);
            q.w = static_cast<float>(w);
            q.h = static_cast<float>(h);
        }
    }
    if (sprite && !region)
        region = sprites.Get(sprite, q.w, q.h);
    if (region)
        DrawSprite(region, q, color, alpha, fill);
    else {
        // A plain rectangle fills by getting narrower, its left edge fixed, as the cropped sprite
        // does.
        q.w *= fill;
        FillQuad(q, color, alpha);
    }
}

void SceneRenderer::DrawTexture(const TextureRegion& region, const Quad& q, Color color, float alpha,
                                float fill) {
    SDL_Texture* texture = region.texture;
    SDL_Rect src = region.rect;
    SDL_FRect dst{q.x, q.y, q.w, q.h};
    if (fill < 1) {
        // Source and target lose the same share on the right, so the picture is cut and not
        // squeezed: at a fill of 0.3 a region 100 pixels wide shows its left 30. At least one
        // source pixel remains.
        src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(region.rect.w) * fill)));
        dst.w = q.w * fill;
    }
    // These settings stay on the texture, which many sprites share in the atlas, so every draw
    // sets them again.
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(alpha));
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_FPoint center{q.center.x, q.center.y};
    if (std::abs(q.angle) < 0.01f && flip == 0)
        SDL_RenderCopyF(renderer, texture, &src, &dst);
    else
        SDL_RenderCopyExF(renderer, texture, &src, &dst, q.angle, &center,
                          static_cast<SDL_RendererFlip>(flip));
}

void SceneRenderer::DrawSprite(const TextureRegion& region, const Quad& q, Color color, float alpha,
                               float fill) {
    // Turned copies serve just the software renderer, and just whole, unflipped sprites at a real
    // angle.
    if (!software || std::abs(q.angle) < 0.01f || q.flipX || q.flipY || fill < 1) {
        DrawTexture(region, q, color, alpha, fill);
        return;
    }
    // A software renderer's sprites are whole textures of their own.
    TurnedCopies::Copy copy = turned.Get(region.texture, q.angle);
    // With no turned copy to be had, SDL turns the sprite itself.
    if (!copy.texture) {
        DrawTexture(region, q, color, alpha, fill);
        return;
    }
    // The copy is turned about the sprite's centre; the quad turns about its own point.
    float cs = std::cos(q.angle * DegToRad), sn = std::sin(q.angle * DegToRad);
    // Finds where the sprite's centre ends up after the turn. With the pivot in the middle of the
    // left edge of a quad 100 wide, d is (50, 0), and 90 degrees turns it to (0, 50), straight
    // below the pivot.
    Vec2 pivot{q.x + q.center.x, q.y + q.center.y};
    Vec2 d = Vec2{q.x + q.w / 2, q.y + q.h / 2} - pivot;
    Vec2 centre{pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
    // The copy's centre point is put on that spot and its corner rounded to whole pixels. The
    // angle is 0 since the turn is already in the copy, so DrawTexture takes its plain path.
    Quad upright{std::round(centre.x - copy.centerX),
                 std::round(centre.y - copy.centerY),
                 static_cast<float>(copy.width),
                 static_cast<float>(copy.height),
                 0,
                 {0, 0},
                 false,
                 false};
    DrawTexture(Whole(copy.texture, copy.width, copy.height), upright, color, alpha, 1);
}

void SceneRenderer::FillQuad(const Quad& q, Color color, float alpha) {
    // Tinting the atlas's white region keeps fills on an atlas texture, so SDL can batch them with
    // neighbouring draws from the same page.
    if (atlas && atlas->White()) {
        DrawTexture(atlas->White(), q, color, alpha, 1);
        return;
    }
    SDL_Color c{Channel(color.r), Channel(color.g), Channel(color.b), Channel(alpha)};
    if (std::abs(q.angle) < 0.01f) {
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_FRect r{q.x, q.y, q.w, q.h};
        SDL_RenderFillRectF(renderer, &r);
        return;
    }
    // SDL has no call for a turned filled rectangle, so the corners are turned about the pivot
    // here. Flips can be ignored, as the shape has one colour.
    float cs = std::cos(q.angle * DegToRad), sn = std::sin(q.angle * DegToRad);
    Vec2 pivot{q.x + q.center.x, q.y + q.center.y};
    SDL_Vertex v[4];
    const Vec2 corners[4] = {{q.x, q.y}, {q.x + q.w, q.y}, {q.x + q.w, q.y + q.h}, {q.x, q.y + q.h}};
    for (int i = 0; i < 4; ++i) {
        Vec2 d = corners[i] - pivot;
        v[i].position = {pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
        v[i].color = c;
        v[i].tex_coord = {0, 0};
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, nullptr, v, 4, indices, 6);
}

void SceneRenderer::DrawText(SceneObject& object, const Text& text, float alpha) {
    alpha *= text.color.a;
    if (alpha <= invisible || text.text.empty())
        return;
    Frame f = FrameOf(object);
    if (!f.valid)
        return;
    float pixels = text.fontSize * Length(f.ay);
    if (pixels < 1)
        return;
    int size = RenderSize(pixels);
    // The factor from the rendered size to the wanted one: text of 45 pixels is rendered at 44 and
    // stretched by about 1.02.
    float stretch = pixels / static_cast<float>(size);
    Quad box;
    // The size of zero makes PlaceRect fail for objects without a rectangle on a canvas, so hasBox
    // is true just for those that have one.
    bool hasBox = PlaceRect(object, {0, 0}, box);
    // The cache measures at the rendered size, so the box width is converted back to it. Without a
    // box the width passed is 0.
    int maxWidth = hasBox ? static_cast<int>(box.w / stretch) : 0;
    auto align = text.alignment == Text::Align::Left    ? TextCache::Align::Left
                 : text.alignment == Text::Align::Right ? TextCache::Align::Right
                                                        : TextCache::Align::Center;
    // With an atlas the text comes as separate letters, without one as a single texture. One of
    // the two is asked, so at most one pointer is set.
    const TextCache::Laid* laid = atlas ? texts.Lay(text.text, size, maxWidth, align) : nullptr;
    const TextCache::Rendered* r = atlas ? nullptr : texts.Get(text.text, size, maxWidth, align);
    if (!laid && !r)
        return;
    float w = static_cast<float>(laid ? laid->width : r->width) * stretch;
    float h = static_cast<float>(laid ? laid->height : r->height) * stretch;
    // Without a rectangle the text is centred on its object.
    if (!hasBox)
        box = Quad{f.origin.x - w / 2,
                   f.origin.y - h / 2,
                   w,
                   h,
                   std::atan2(f.ax.y, f.ax.x) / DegToRad,
                   {w / 2, h / 2},
                   false,
                   false};
    // The cache was given the alignment for the lines within the block; this places the block
    // itself within the box.
    float x = align == TextCache::Align::Left    ? box.x
              : align == TextCache::Align::Right ? box.x + box.w - w
                                                 : box.x + (box.w - w) / 2;
    // Text taller than its box sticks out equally above and below.
    float y = box.y + (box.h - h) / 2;
    // Kept in screen coordinates, because each quad below needs the same point relative to its own
    // corner.
    const Vec2 pivot{box.x + box.center.x, box.y + box.center.y};
    if (r) {
        Quad q{x, y, w, h, box.angle, {pivot.x - x, pivot.y - y}, false, false};
        DrawTexture(Whole(r->texture, r->width, r->height), q, text.color, alpha, 1);
        return;
    }
    // Each letter turns about the text's point, as the whole text would.
    for (const TextCache::Letter& letter : laid->letters) {
        float lx = x + static_cast<float>(letter.x) * stretch,
              ly = y + static_cast<float>(letter.y) * stretch;
        Quad q{lx,
               ly,
               static_cast<float>(letter.region.rect.w) * stretch,
               static_cast<float>(letter.region.rect.h) * stretch,
               box.angle,
               {pivot.x - lx, pivot.y - ly},
               false,
               false};
        DrawTexture(letter.region, q, text.color, alpha, 1);
    }
}

void SceneRenderer::DrawParticles(SceneObject& object, const ParticleSystem& system, float alpha) {
    const auto& particles = system.Particles();
    alpha *= system.startColor.a;
    if (particles.empty() || alpha <= invisible)
        return;
    Frame f = FrameOf(object);
    if (!f.valid)
        return;
    float unit = Length(f.ay);
    float frameAngle = std::atan2(f.ax.y, f.ax.x) / DegToRad;
    // One texture, sized for the largest particle, serves all of them; smaller ones are scaled
    // down from it.
    float largest = 0;
    for (const Particle& p : particles)
        largest = std::max(largest, p.size * unit);
    int exactSide = static_cast<int>(std::lround(largest));
    TextureRegion texture =
        system.sprite && software
            ? Whole(sprites.GetExact(system.sprite, exactSide, exactSide), exactSide, exactSide)
            : TextureRegion{};
    // Noted before the fallback below, which can also fill in texture but gives no promise of the
    // exact size.
    bool exact = static_cast<bool>(texture);
    if (!texture && system.sprite)
        texture = sprites.Get(system.sprite, largest, largest);
    for (const Particle& p : particles) {
        float side = p.size * unit;
        // Falls from 1 to 0 over the lifetime: at age 1 of 4 it is 0.75. A lifetime of 0 or less
        // avoids the division and stays at full strength.
        float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 1;
        if (side < 0.5f || life * alpha <= invisible)
            continue;
        // The position runs along the frame's axes. The particle's own rotation is subtracted from
        // the frame's angle below because quad angles run clockwise.
        Vec2 at = f.origin + f.ax * p.position.x + f.ay * p.position.y;
        // Particles fade out over their life.
        Quad q{at.x - side / 2,         at.y - side / 2,      side,  side,
               frameAngle - p.rotation, {side / 2, side / 2}, false, false};
        // The software renderer draws particles unturned, which keeps them on the plain copy path.
        // Those that round to the exact side are also set on whole pixels, so the copy is drawn
        // unscaled.
        if (software) {
            q.angle = 0;
            if (exact && std::lround(side) == exactSide) {
                q.x = std::round(q.x);
                q.y = std::round(q.y);
                q.w = q.h = static_cast<float>(exactSide);
            }
        }
        // Without a usable sprite each particle is a square of the start colour.
        if (texture)
            DrawTexture(texture, q, system.startColor, alpha * life, 1);
        else
            FillQuad(q, system.startColor, alpha * life);
    }
}
