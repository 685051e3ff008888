/*
 * Keeps a tree of named objects in which each object owns its children and components. Local
 * position, rotation and scale are the stored state, and world values are computed from them on
 * each call by climbing the parents. The active-in-hierarchy flag is cached instead: SetActive and
 * SetParent refresh it over the whole subtree, then report the change to the World for the
 * components concerned. Containers own objects and pass activity down, but Parent hides them, so
 * they count in neither coordinates nor paths.
 */
#include "platform/SceneObject.h"

#include "platform/World.h"

#include <algorithm>
#include <cmath>

// 2D affine map with a z offset; enough for a portrait game with rotations about z.
struct SceneObject::Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    // Applies o first and this map second, so a parent's map goes on the left.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, o.tz + tz};
    }
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Vec3 ApplyInverse(Vec3 p) const {
        float det = a * d - b * c;
        // A zero scale on one axis leaves no inverse, so x and y become 0 instead of a division by
        // zero. With scale 2 and offset 10, world x 14 gives det 4 and local x 2 * 4 / 4 = 2.
        if (std::fabs(det) < 1e-12f)
            return {0, 0, p.z - tz};
        float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det, p.z - tz};
    }
};

SceneObject::SceneObject(World& owner, std::string objectName) : name(std::move(objectName)), world(&owner) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    return activeInHierarchy;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active)
        return;
    bool before = activeInHierarchy;
    activeSelf = active;
    if (Trace* trace = world->GetTrace(); trace && !world->Building())
        trace->Object(active ? "show" : "hide", Path());
    bool after = active && (!parent || parent->activeInHierarchy);
    if (before != after)
        RunEnableChange(after);
}

void SceneObject::CacheActive(bool nowActive) {
    activeInHierarchy = nowActive;
    for (auto& child : children)
        if (child->activeSelf) // an inactive child's subtree stays inactive
            child->CacheActive(nowActive);
}

void SceneObject::RunEnableChange(bool nowActive) {
    // Every flag of the subtree is right before the first callback runs.
    CacheActive(nowActive);
    RunEnableCallbacks(nowActive);
}

void SceneObject::RunEnableCallbacks(bool nowActive) {
    // Indexes checked against the current size let callbacks add components or children during the
    // loops. A component that has awoken and is disabled is skipped; one not yet awoken is
    // reported whatever its enabled flag.
    for (size_t i = 0; i < components.size(); ++i)
        if (Component* c = components[i].get(); !c->awoken || c->enabled)
            world->ComponentEnabledChanged(*c, nowActive);
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->activeSelf)
            children[i]->RunEnableCallbacks(nowActive);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component, int order) {
    component->owner = this;
    component->order = order;
    // Taken before the move empties the pointer; the component itself stays where it is on the
    // heap.
    Component& c = *component;
    components.push_back(std::move(component));
    world->RegisterComponent(c);
}

SceneObject::Affine SceneObject::LocalMatrix() const {
    // Scale acts before rotation: at 90 degrees with scale (2, 1), the point (1, 0) lands on (0,
    // 2).
    float r = localRotation * DegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * localScale.x, sn * localScale.x, -sn * localScale.y, cs * localScale.y,
            localPosition.x,   localPosition.y,   localPosition.z};
}

SceneObject::Affine SceneObject::WorldMatrix() const {
    Affine m = LocalMatrix();
    for (const SceneObject* p = Parent(); p; p = p->Parent())
        m = p->LocalMatrix() * m;
    return m;
}

Vec3 SceneObject::WorldPosition() const {
    Affine m = WorldMatrix();
    return {m.tx, m.ty, m.tz};
}

float SceneObject::WorldRotation() const {
    // Angles add up without wrapping, so 200 under 200 gives 400.
    float r = localRotation;
    for (const SceneObject* p = Parent(); p; p = p->Parent())
        r += p->localRotation;
    return r;
}

Vec2 SceneObject::WorldScale() const {
    Vec2 s{localScale.x, localScale.y};
    for (const SceneObject* p = Parent(); p; p = p->Parent()) {
        s.x *= p->localScale.x;
        s.y *= p->localScale.y;
    }
    return s;
}

Vec3 SceneObject::LocalToWorld(Vec3 local) const {
    return WorldMatrix().Apply(local);
}

Vec3 SceneObject::WorldToLocal(Vec3 worldPoint) const {
    return WorldMatrix().ApplyInverse(worldPoint);
}

void SceneObject::SetWorldPosition(Vec3 position) {
    SceneObject* p = Parent();
    localPosition = p ? p->WorldMatrix().ApplyInverse(position) : position;
}

SceneObject* SceneObject::Parent() const {
    return parent && !parent->isContainer ? parent : nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == this)
        return;
    for (SceneObject* p = newParent; p; p = p->parent)
        if (p == this)
            return; // would make a cycle
    // Read before the move, because these climb the old parent chain.
    Vec3 worldPos = WorldPosition();
    float worldRot = WorldRotation();
    Vec2 worldScale = WorldScale();
    bool wasActive = activeInHierarchy;

    SceneObject* target = newParent;
    if (!newParent) {
        // Moving to the top keeps the object in the root it already belongs to.
        SceneObject* top = this;
        // Stops at the object directly below a container, and that container becomes the target.
        while (top->parent && !top->parent->isContainer)
            top = top->parent;
        target = top->parent;
    }
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Holding the pointer here keeps the object alive between the two child lists; it joins the
    // new list at the end.
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent = target;
    target->children.push_back(std::move(self));

    if (keepWorld) {
        SceneObject* p = Parent();
        // Takes out the new parent's share: world rotation 90 under 30 stores 60, and world scale
        // 3 under 2 stores 1.5. A parent scale of 0 cannot be divided out, so that axis keeps its
        // local scale.
        localRotation = worldRot - (p ? p->WorldRotation() : 0);
        Vec2 ps = p ? p->WorldScale() : Vec2{1, 1};
        localScale.x = ps.x != 0 ? worldScale.x / ps.x : localScale.x;
        localScale.y = ps.y != 0 ? worldScale.y / ps.y : localScale.y;
        SetWorldPosition(worldPos);
    }
    bool nowActive = activeSelf && parent->activeInHierarchy;
    if (wasActive != nowActive)
        RunEnableChange(nowActive);
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children[static_cast<size_t>(index)].get();
}

int SceneObject::SiblingIndex() const {
    if (!parent)
        return 0;
    auto& s = parent->children;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent)
        return;
    auto& s = parent->children;
    int from = SiblingIndex();
    // The index is the final place, clamped to the list: moving A to 2 in A B C D gives B C A D.
    int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == to)
        return;
    auto self = std::move(s[static_cast<size_t>(from)]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + to, std::move(self));
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        // The first child of that name is taken and its later namesakes are not tried, even if the
        // rest of the path fails below it.
        const SceneObject* next = nullptr;
        for (auto& c : at->children)
            if (c->name == segment) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and gives null.
    return const_cast<SceneObject*>(at == this ? nullptr : at);
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* p = Parent(); p; p = p->Parent())
        path = p->name + "/" + path;
    return path;
}
