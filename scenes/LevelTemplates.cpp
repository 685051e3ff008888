/*
 * Describes the balloons and toys as templates: each holds a lambda that fills in the root object
 * it is given, so nothing is built until a template is used. A balloon's root carries the Baloon
 * component, with a body that has picture and collider as its first child and an icon after it.
 * Inner balloons are not built with the template; it only gives Baloon the function that adds
 * them. A toy hangs its picture and its collider below its root, by the same offset.
 */
#include "scenes/LevelTemplates.h"

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Ui.h"
#include "level/Baloon.h"
#include "level/BaloonImageChanger.h"
#include "scenes/SceneBuilding.h"

namespace {

constexpr Vec2 bodySize{120, 180};
constexpr Vec2 innerBodySize{64, 96};
constexpr float toyDrop = -135; // the toy hangs below the balloon
constexpr Vec2 toySize{96, 96};

// The picture that touches and edge triggers meet; the circle covers the round part.
void AddBody(SceneObject& baloon, Vec2 size) {
    SceneObject& body = WorldUiObject(baloon, "Body", {0, 0}, size);
    // Every body has this tag, the inner and double-points balloons' too. What kind of balloon it
    // is shows in the tag of its parent.
    body.tag = "PointBaloon";
    AddImage(body, "BaloonRed");
    body.AddComponent<BaloonImageChanger>();
    auto& collider = body.AddComponent<CircleCollider2D>();
    // Radius and offset follow the size, so large and small bodies keep the same proportions: 120
    // by 180 gives a radius of 57.6 raised by 18, and 64 by 96 gives 30.72 raised by 9.6.
    collider.radius = size.x * 0.48f;
    collider.offset = {0, size.y * 0.1f};
}

// Empty and clear until a kind puts its icon there.
void AddIcon(SceneObject& baloon) {
    SceneObject& icon = WorldUiObject(baloon, "Icon", {0, bodySize.y * 0.1f}, {72, 72});
    Image& image = icon.AddComponent<Image>();
    image.color = {1, 1, 1, 0};
    image.raycastTarget = false;
}

// Where each inner balloon starts and, in the next array, where it ends up. Both are indexed by
// the loop in AddInnerBaloons, so each needs at least Baloon::innerBaloonCount entries.
const Vec2 innerStart[] = {{-32, 30}, {32, 30}, {0, -20}};
const Vec2 innerSpread[] = {{-120, 60}, {120, 60}, {0, -90}};

// Child 1, between the body and the icon.
void AddInnerBaloons(SceneObject& baloon) {
    World& world = baloon.GetWorld();
    SceneObject& group = world.CreateObject("InnerBaloons", &baloon);
    group.SetSiblingIndex(1);
    SceneObject& more = world.CreateObject("MoreBaloons", &group);
    std::vector<AnimationTrack> tracks;
    for (int i = 0; i < Baloon::innerBaloonCount; ++i) {
        std::string name = "InnerBaloon" + std::to_string(i);
        SceneObject& inner = world.CreateObject(name, &more);
        inner.tag = "InnerBaloon";
        inner.localPosition = {innerStart[i].x, innerStart[i].y, 0};
        inner.AddComponent<Baloon>();
        AddBody(inner, innerBodySize);
        world.CreateObject("Knot", &inner);
        // The track finds its balloon by name, so it must use the same name as the object. Its
        // first key repeats the starting position, so the balloons do not jump when the spread
        // begins.
        tracks.push_back(Track(name, AnimatedProperty::Position,
                               {{0, {innerStart[i].x, innerStart[i].y, 0, 0}},
                                {0.17f, {innerSpread[i].x, innerSpread[i].y, 0, 0}}}));
    }
    more.AddComponent<Animator>().states.push_back(State("BaloonsSpread", 0.17f, std::move(tracks)));
}

struct ToyLook {
    const char* name;
    const char* sprite;
    bool animated;
};

const ToyLook toys[] = {
    {"ToyBear", "ToyBear", false}, {"ToyDuck", "ToyDuck", false}, {"ToyStar", "ToyStar", false},
    {"ToyCar", "ToyCar", true},    {"ToyBall", "ToyBall", true},
};

// Falls out of the picture while the emptied balloon stands.
AnimatorState FallingState(bool bounce) {
    // The bouncing fall reaches -420, comes back up to -300, drops again and leaves at -1900 after
    // 2.2 seconds. The plain one goes straight there in 2.
    std::vector<Keyframe> fall = bounce ? std::vector<Keyframe>{{0, {0, 0, 0, 0}},
                                                                {0.45f, {0, -420, 0, 0}},
                                                                {0.7f, {0, -300, 0, 0}},
                                                                {0.95f, {0, -420, 0, 0}},
                                                                {2.2f, {0, -1900, 0, 0}}}
                                        : std::vector<Keyframe>{{0, {0, 0, 0, 0}}, {2.0f, {0, -1900, 0, 0}}};
    // The last track keeps the picture fully opaque from the first moment of the fall, in place of
    // the 0.85 it has while it is carried.
    return State("FallingObjectActive", bounce ? 2.2f : 2.0f,
                 {Track("", AnimatedProperty::Position, std::move(fall)),
                  Track("Image", AnimatedProperty::Rotation,
                        {{0, {0, 0, 0, 0}}, {2.0f, {bounce ? 720.0f : 90.0f, 0, 0, 0}}}),
                  Track("Image", AnimatedProperty::Color, {{0, {1, 1, 1, 1}}, {0.1f, {1, 1, 1, 1}}})});
}

Template ToyTemplate(const ToyLook& look) {
    // The look is captured by value, so the template does not depend on the reference it was made
    // from.
    return Template{
        look.name, 0, [look](SceneObject& root) {
            root.tag = "PointToy";
            auto& collider = root.AddComponent<BoxCollider2D>();
            collider.size = toySize;
            collider.offset = {0, toyDrop};
            // Of the toys listed, the car and the ball get an animator, and only the ball bounces.
            // The other three have none.
            if (look.animated)
                root.AddComponent<Animator>().states.push_back(
                    FallingState(std::string_view(look.name) == "ToyBall"));
            // Seen through the balloon until it drops.
            AddImage(WorldUiObject(root, "Image", {0, toyDrop}, toySize), look.sprite, {1, 1, 1, 0.85f});
        }};
}

} // namespace

Vec2 BaloonBodySize() {
    return bodySize;
}

Template BaloonTemplate() {
    return Template{"Baloon", 0, [](SceneObject& root) {
                        root.tag = "Baloon";
                        // The function is only stored here; Baloon decides whether to call it. It
                        // expects the body to be there already, since it puts its group at child
                        // index 1.
                        root.AddComponent<Baloon>().addInnerBaloons = AddInnerBaloons;
                        AddBody(root, bodySize);
                        AddIcon(root);
                    }};
}

std::vector<Template> ToyTemplates() {
    std::vector<Template> out;
    for (const ToyLook& look : toys)
        out.push_back(ToyTemplate(look));
    return out;
}

Template DoublePointsBaloonTemplate() {
    return Template{"DoublePointsBaloon", 0, [](SceneObject& root) {
                        root.tag = "DoublePointsBaloon";
                        // The kind is fixed by the template, and no function for inner balloons is
                        // given, unlike in BaloonTemplate.
                        root.AddComponent<Baloon>().SetKind(BaloonKind::DoublePoints);
                        AddBody(root, bodySize);
                        AddIcon(root);
                    }};
}
