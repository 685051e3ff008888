/*
 * Keeps a tree of nodes in which each node owns its children and components. World transforms are
 * pulled: a read refreshes the parents first, then recomputes only where the local fields or the
 * parent's stamp differ from the cached ones. Active flags and collider counts are pushed at the
 * moment they change, the flags down the tree and the counts up it. Sibling indices may go stale
 * after a release, so the drawing order reads them through Index, which renumbers when needed.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Bit for bit: cheaper than comparing floats, and a NaN that stays counts as unchanged.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// The result applies o first and this map second, so a parent's world map stands on the left of a
// child's local one.
SceneObject::Affine SceneObject::Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, o.tz + tz};
}

// Takes off the offset, then applies the inverse of the 2x2 part. A map with a determinant near
// zero, such as one with a zero scale, has no inverse: x and y come back as 0 and only z is
// mapped.
Vec3 SceneObject::Affine::ApplyInverse(Vec3 p) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f)
        return {0, 0, p.z - tz};
    float x = p.x - tx, y = p.y - ty;
    return {(d * x - c * y) / det, (-b * x + a * y) / det, p.z - tz};
}

SceneObject::SceneObject(World& owner, std::string objectName)
    : name(std::move(objectName)), world(&owner), openPass(&owner.OpenTransformPass()) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf == active)
        return;
    bool before = activeInHierarchy;
    activeSelf = active;
    if (Trace* trace = world->GetTrace(); trace && !world->Building())
        trace->Object(active ? "show" : "hide", Path());
    // Under an inactive parent both before and after are false, so only the own flag changes and
    // no callback runs.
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
    // Both loops go by index and read the size again each time, so they hold up when a callback
    // adds a component or child and the vector moves its storage. A component that has not awoken
    // is reported even when disabled.
    for (size_t i = 0; i < components.size(); ++i)
        if (Component* c = components[i].get(); !c->awoken || c->enabled)
            world->ComponentEnabledChanged(*c, nowActive);
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->activeSelf)
            children[i]->RunEnableCallbacks(nowActive);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component, int order,
                                  const ComponentTypeInfo& type, bool hasUpdate, bool hasLateUpdate) {
    component->owner = this;
    component->order = order;
    component->type = &type;
    component->hasUpdate = hasUpdate;
    component->hasLateUpdate = hasLateUpdate;
    // Taken before the move below, which leaves the pointer empty. The fields are all set by the
    // time the world registers the component.
    Component& c = *component;
    if (IsOfType(c, world->Types().collider)) {
        ++colliderCount;
        c.isCollider = true;
        if (c.enabled)
            CountEnabledColliders(1);
    }
    components.push_back(std::move(component));
    world->RegisterComponent(c);
}

// Brings the cache up to date, parents first, so that the parent's stamp is final when compared.
// If only the parent moved, its new stamp makes this object multiply its unchanged local map again
// and take a new stamp itself, which in turn makes its children follow.
const SceneObject::TransformCache& SceneObject::RefreshTransform(unsigned long long pass) const {
    TransformCache& t = transform;
    const SceneObject* p = Parent();
    const TransformCache* above = p ? &p->TransformIn(pass) : nullptr;
    // Stamp 0 means nothing was computed yet, so the first read builds the map whatever the cached
    // fields hold.
    bool turned = t.stamp == 0 || !SameBits(t.rotation, localRotation) ||
                  std::memcmp(&t.scale, &localScale, sizeof localScale) != 0;
    // A turn counts as a move because rebuilding the map below sets its offsets to 0.
    bool moved = turned || !SameBits(t.local.tx, localPosition.x) || !SameBits(t.local.ty, localPosition.y) ||
                 !SameBits(t.local.tz, localPosition.z);
    if (turned) {
        float r = localRotation * DegToRad;
        float cs = std::cos(r), sn = std::sin(r);
        // The columns are the turned x and y axes, each times its scale: 90 degrees with scale (2,
        // 1) gives about a = 0, b = 2, c = -1, d = 0.
        t.local = {cs * localScale.x, sn * localScale.x, -sn * localScale.y, cs * localScale.y, 0, 0, 0};
        t.rotation = localRotation;
        t.scale = localScale;
    }
    if (moved) {
        t.local.tx = localPosition.x;
        t.local.ty = localPosition.y;
        t.local.tz = localPosition.z;
    }
    // The stamp differs when the parent changed, when there is a new parent, and when the object
    // went to the top, where 0 is expected.
    if (moved || t.parentStamp != (above ? above->stamp : 0)) {
        if (above) {
            t.world = above->world * t.local;
            t.worldRotation = above->worldRotation + localRotation;
            t.worldScale = {above->worldScale.x * localScale.x, above->worldScale.y * localScale.y};
            t.parentStamp = above->stamp;
        } else {
            t.world = t.local;
            t.worldRotation = localRotation;
            t.worldScale = {localScale.x, localScale.y};
            t.parentStamp = 0;
        }
        t.stamp = world->NextTransformStamp();
    }
    // Noted even when nothing changed, so that later reads in this pass return at once from
    // TransformIn. Pass 0 never takes that shortcut and compares every time.
    t.checkedPass = pass;
    return t;
}

Vec3 SceneObject::WorldToLocal(Vec3 worldPoint) const {
    return Transform().world.ApplyInverse(worldPoint);
}

void SceneObject::SetWorldPosition(Vec3 position) {
    SceneObject* p = Parent();
    localPosition = p ? p->Transform().world.ApplyInverse(position) : position;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == this)
        return;
    for (SceneObject* p = newParent; p; p = p->parent)
        if (p == this)
            return; // would make a cycle
    // Read before the move, while the old chain of parents still defines them.
    Vec3 worldPos = WorldPosition();
    float worldRot = WorldRotation();
    Vec2 worldScale = WorldScale();
    bool wasActive = activeInHierarchy;

    SceneObject* target = newParent;
    if (!newParent) {
        // Moving to the top keeps the object in the root it already belongs to.
        SceneObject* top = this;
        while (top->parent && !top->parent->isContainer)
            top = top->parent;
        target = top->parent;
    }
    // Ownership passes straight from the old parent to the new one, and the collider counts go
    // with it. Moving to the current parent makes the object its last child.
    target->AdoptChild(parent->ReleaseChild(*this));
    world->HierarchyChanged();

    if (keepWorld) {
        SceneObject* p = Parent();
        // World rotation 90 under a parent at 30 leaves 60 as the local one; world scale 6 under a
        // parent scale of 2 leaves 3. A parent scale of 0 cannot be divided out, so that axis
        // keeps its local scale.
        localRotation = worldRot - (p ? p->WorldRotation() : 0);
        Vec2 ps = p ? p->WorldScale() : Vec2{1, 1};
        localScale.x = ps.x != 0 ? worldScale.x / ps.x : localScale.x;
        localScale.y = ps.y != 0 ? worldScale.y / ps.y : localScale.y;
        SetWorldPosition(worldPos);
    }
    // Comes last, so the callbacks see the new place and transform.
    bool nowActive = activeSelf && parent->activeInHierarchy;
    if (wasActive != nowActive)
        RunEnableChange(nowActive);
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children[static_cast<size_t>(index)].get();
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent)
        return;
    auto& s = parent->children;
    int from = Index();
    // Clamping is what lets SetAsLastSibling pass a huge index.
    int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == to)
        return;
    auto self = std::move(s[static_cast<size_t>(from)]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + to, std::move(self));
    // Only the places between the two have shifted. Moving B from 1 to 3 in A B C D gives A C D B,
    // and places 1 to 3 are numbered again.
    parent->RenumberChildren(static_cast<size_t>(std::min(from, to)),
                             static_cast<size_t>(std::max(from, to)) + 1);
}

SceneObject& SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    child->parent = this;
    // Below a container Parent() is null, so transforms and paths start there.
    child->parentObject = isContainer ? nullptr : this;
    child->siblingIndex = static_cast<int>(children.size());
    // The child's count covers its whole subtree, so one walk up brings all the ancestors up to
    // date.
    if (child->enabledColliders != 0)
        CountEnabledColliders(child->enabledColliders);
    children.push_back(std::move(child));
    return *children.back();
}

void SceneObject::CountEnabledColliders(int change) {
    for (SceneObject* o = this; o; o = o->parent)
        o->enabledColliders += change;
}

std::unique_ptr<SceneObject> SceneObject::ReleaseChild(SceneObject& child) {
    auto at = static_cast<size_t>(child.siblingIndex);
    // A stale index is too large by the releases since the last renumbering, so the child is
    // at most that many places before it.
    if (at >= staleFrom) {
        // After A is released from A B C D, the others still hold 1, 2 and 3. Releasing B then
        // starts at place 1, finds C there and steps back to 0. The child must belong to this
        // object, or the search would run past the front.
        at = std::min(at, children.size() - 1);
        while (children[at].get() != &child)
            --at;
    }
    std::unique_ptr<SceneObject> released = std::move(children[at]);
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
    if (child.enabledColliders != 0)
        CountEnabledColliders(-child.enabledColliders);
    // The next sibling now holds this place with an index one too large. Keeping only the lowest
    // such place lets a run of releases share one renumbering.
    staleFrom = std::min(staleFrom, at);
    return released;
}

void SceneObject::RenumberChildren(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        children[i]->siblingIndex = static_cast<int>(i);
}

void SceneObject::Renumber() {
    if (staleFrom == SIZE_MAX)
        return;
    RenumberChildren(std::min(staleFrom, children.size()), children.size());
    staleFrom = SIZE_MAX;
}

// Reading may renumber the parent's children; an index below staleFrom is already right.
int SceneObject::Index() const {
    if (parent && static_cast<size_t>(siblingIndex) >= parent->staleFrom)
        parent->Renumber();
    return siblingIndex;
}

// Lifts the deeper object to the other's depth, then both together until they share a parent,
// where the sibling indices decide. Meeting the other object on the way up means that it is the
// ancestor.
bool SceneObject::DrawnBefore(const SceneObject& a, const SceneObject& b) {
    auto depth = [](const SceneObject* o) {
        int n = 0;
        for (; o->parent; o = o->parent)
            ++n;
        return n;
    };
    const SceneObject* x = &a;
    const SceneObject* y = &b;
    int dx = depth(x), dy = depth(y);
    // A parent is drawn before what it holds.
    for (; dx > dy; --dx)
        if ((x = x->parent) == y)
            return false;
    for (; dy > dx; --dy)
        if ((y = y->parent) == x)
            return true;
    if (x == y)
        return false;
    while (x->parent != y->parent) {
        x = x->parent;
        y = y->parent;
    }
    // Below the two containers: the scene's objects are drawn before the persistent ones.
    if (!x->parent)
        return !x->persistent && y->persistent;
    return x->Index() < y->Index();
}

void SceneObject::AppendDrawKey(std::vector<int>& out) const {
    const size_t from = out.size();
    const SceneObject* o = this;
    for (; o->parent; o = o->parent)
        out.push_back(o->Index());
    out.push_back(o->persistent ? 1 : 0);
    // The walk gathers numbers from the bottom up, so only the part added here is turned round.
    // The third child of the scene's second top object gives 0, 1, 2.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}

bool SceneObject::PackDrawKey(PackedDrawKey& packed) const {
    constexpr int levels = 4 * static_cast<int>(std::tuple_size_v<PackedDrawKey>);
    constexpr int widest = 0xfffe;
    // Numbers go in at the top and push the ones before them down, so the walk up from this object
    // leaves the top's number first without knowing the depth ahead.
    PackedDrawKey words{};
    // For the third child of the scene's second top object the pushes are 3, 2, 1, and the first
    // word ends as 0x0001000200030000. Unused places stay 0, below any real number, which puts a
    // parent before its children.
    auto push = [&words](std::uint64_t number) {
        for (size_t i = words.size() - 1; i > 0; --i)
            words[i] = (words[i] >> 16) | (words[i - 1] << 48);
        words[0] = (words[0] >> 16) | (number << 48);
    };
    int depth = 0;
    const SceneObject* o = this;
    for (; o->parent; o = o->parent) {
        const int index = o->Index();
        // Stops at the twelfth step, since the root needs the last of the twelve places.
        if (++depth == levels || index >= widest)
            return false;
        push(static_cast<std::uint64_t>(index) + 1);
    }
    push(o->persistent ? 2 : 1);
    packed = words;
    return true;
}

// Follows the first child of each name without going back to try a later namesake. An empty path
// gives null, and a slash at the end is ignored.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : at->children)
            if (c->name == segment) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at == this ? nullptr : at);
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* p = Parent(); p; p = p->Parent())
        path = p->name + "/" + path;
    return path;
}
