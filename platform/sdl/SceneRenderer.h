#pragma once

#include "engine/core/Math.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureAtlas.h"
#include "platform/sdl/TurnedCopies.h"

#include <memory>
#include <vector>

class World;
class SceneObject;
class Camera;
class Canvas;
class Image;
class RawImage;
class Text;
class ParticleSystem;
struct SDL_Renderer;
struct SDL_Texture;

// Draws the world's visible objects in hierarchy order: the scene and world canvases through
// the main camera first, then overlay canvases by sorting order. Images (tint, alpha, fill,
// rotation, scale), raw images, texts and particles; canvas groups fade what they hold. A GPU
// renderer draws sprites, letters and plain rectangles from one atlas, so that the renderer
// merges a frame's quads into a few draw calls and a steady frame uploads no texture.
class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, World& world);

    // Clears with the main camera's background and draws the frame; the caller presents it.
    void Draw();
    int SpriteTextureCount() const { return sprites.TextureCount() + turned.Count(); }
    int TextCount() const { return texts.Count(); }

private:
    // An object's local frame on the screen: where its origin is and where its unit axes point.
    struct Frame {
        Vec2 origin, ax, ay;
        bool valid = false;
    };
    struct Deferred {
        SceneObject* canvas;
        float alpha;
        int sortingOrder;
    };
    // A rectangle to draw: top-left corner and size in pixels, rotation about a point.
    struct Quad {
        float x, y, w, h;
        float angle; // degrees, clockwise on the screen
        Vec2 center; // rotation point, relative to x, y
        bool flipX, flipY;
    };

    void Walk(SceneObject& object, float alpha, bool overlayPass);
    void DrawComponents(SceneObject& object, float alpha);
    void DrawImage(SceneObject& object, const Image& image, float alpha);
    void DrawRawImage(SceneObject& object, const RawImage& image, float alpha);
    void DrawPicture(SceneObject& object, const Sprite& sprite, Color color, float alpha, float fill,
                     bool preserveAspect);
    void DrawText(SceneObject& object, const Text& text, float alpha);
    void DrawParticles(SceneObject& object, const ParticleSystem& system, float alpha);
    void DrawTexture(const TextureRegion& region, const Quad& quad, Color color, float alpha, float fill);
    // A sprite's texture, through the cached turned copy when the renderer turns slowly.
    void DrawSprite(const TextureRegion& region, const Quad& quad, Color color, float alpha, float fill);
    void FillQuad(const Quad& quad, Color color, float alpha);

    bool PlaceRect(SceneObject& object, Vec2 size, Quad& out);
    Frame FrameOf(const SceneObject& object);
    Frame OverlayFrame(const SceneObject& object, const Canvas& canvas);
    Frame WorldFrame(const SceneObject& object);

    SDL_Renderer* renderer;
    World& world;
    Camera* camera = nullptr;
    // A renderer that scales and turns on the CPU draws sprites at their drawn size, leaning ones
    // from turned copies and particles unturned.
    bool software;
    std::unique_ptr<TextureAtlas> atlas; // GPU renderers only
    int atlasScene = -2;                 // the scene whose pictures the atlas holds
    SpriteCache sprites;
    TextCache texts;
    TurnedCopies turned;
    std::vector<Deferred> overlays;
};
