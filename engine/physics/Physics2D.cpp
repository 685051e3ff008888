#include "engine/physics/Physics2D.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Where a point query starts looking; the exact test then decides.
b2AABB PointBox(Vec2 p) {
    constexpr float pad = 1e-4f;
    b2AABB box;
    box.lowerBound = {p.x - pad, p.y - pad};
    box.upperBound = {p.x + pad, p.y + pad};
    return box;
}

} // namespace

// Each collider keeps the loose box Box2D's broad phase would give it, with the same rule for when
// a moved box is made anew, so contacts with triggers begin in the frames and the order they
// always have. What is left out is the pair finding among colliders without a trigger, whose
// pairs the contact filter always threw away; the tree is for queries only and catches up with
// the loose boxes when a query needs it.
struct Physics2D::Impl {
    struct Enter {
        Ref<Collider2D> trigger;
        Ref<Collider2D> other;
    };
    // What the per-frame sync reads, side by side, so it follows fewer pointers; placed is the
    // pose as last set, which only the sync sets. A collider taken out leaves its entry empty
    // (collider null) until the next sync closes the gap, so the list keeps the order the
    // colliders came in: the order their objects were made, which is the order they lie in memory.
    struct Entry {
        Collider2D* collider = nullptr;
        const SceneObject* object = nullptr;
        b2Vec2 placed{0, 0};
        float placedAngle = 0;
        bool turned = false; // aimed anew with a new angle
        bool circle = true;
        bool stale = false;   // moved since the tree last saw it
        bool trigger = false; // isTrigger as the contact filter last saw it
        int proxyId = -1;
        b2AABB fat;      // the loose box
        b2Rot rotation;  // of placedAngle
        b2Vec2 extent{}; // the circle's radius (x) or the box's half extents, as fitted
    };
    // Per tree proxy.
    struct Proxy {
        bool moved = false; // in this step's moved list
    };
    // A pair with a trigger whose loose boxes overlap; a and b in Box2D's order for the pair.
    struct Contact {
        Collider2D* a;
        Collider2D* b;
        bool touching = false;
        bool recheck = false; // a trigger flag changed: does the pair still count
    };

    b2DynamicTree tree;
    std::vector<Entry> colliders;
    size_t gaps = 0;               // entries left empty since the last sync
    std::vector<int> slotOfProxy;  // proxy id to index in colliders, -1 for none
    std::vector<Proxy> proxies;    // by proxy id
    std::vector<int> movedProxies; // in the order they moved, -1 for one since removed
    // What the sync moved, in the order its walk came (the list's, reversed), with the loose box
    // and trigger flag the pair step reads after the moves before it: that step then need not come
    // back to entries a large crowd has pushed out of the cache since the sync walked them.
    struct Moved {
        int proxyId;
        bool trigger;
        b2AABB fat;
    };
    std::vector<Moved> syncMoved;
    std::vector<int> syncStale;    // the same for the tree's stale list
    std::vector<int> staleProxies; // whose tree boxes are behind
    // Out of the physics but still in the tree until the tree is next used, so a frame of many pops
    // does not rebalance it once per pop; in the same order, so the ids and the tree come out as
    // they would have.
    std::vector<int> removedProxies;
    std::vector<Collider2D*> triggers;
    std::vector<size_t> flippedTriggers; // entries whose trigger flag the sync found changed
    std::vector<Contact> contacts;       // oldest first
    std::vector<Enter> enters;
    Vec2 queryPoint;
    int queryProxy = -1;
    // The colliders side by side, for a point query among few colliders: one pass over them costs
    // less than the tree's walk and needs no catch-up of the tree. A circle is tested exactly from
    // its centre and squared radius, a box by its loose box and then from its entry. Gathered again
    // at the first query after a collider was placed; a collider gone since is skipped by its
    // proxy, and a proxy id taken anew places a collider, so a copied pointer whose proxy is still
    // registered is the live collider.
    struct Circles {
        std::vector<float> x, y, radiusSquared;
        std::vector<int> proxyIds;
        std::vector<Collider2D*> colliders;
        std::vector<unsigned char> holds;
    } circles;
    struct LooseBoxes {
        std::vector<float> lowX, lowY, highX, highY;
        std::vector<int> proxyIds;
        std::vector<unsigned char> holds;
    } loose;
    bool looseStale = true;
    std::vector<Collider2D*> found;
    // A found collider with its object's draw key: packed, or a run of drawKeys when it does not fit.
    struct FoundKey {
        Collider2D* collider;
        SceneObject::PackedDrawKey packed;
        size_t from;
        size_t length;
    };
    std::vector<FoundKey> foundKeys;
    std::vector<int> drawKeys;
    std::vector<RaycastHit2D> hits;
    bool warnedDirection = false;

    Impl() {
        colliders.reserve(256);
        movedProxies.reserve(256);
        syncMoved.reserve(256);
        syncStale.reserve(256);
        triggers.reserve(8);
        flippedTriggers.reserve(8);
        contacts.reserve(64);
        enters.reserve(64);
        found.reserve(32);
        foundKeys.reserve(32);
        drawKeys.reserve(256);
        hits.reserve(32);
    }

    Entry& EntryOf(int proxyId) {
        return colliders[static_cast<size_t>(slotOfProxy[static_cast<size_t>(proxyId)])];
    }
    const Entry& EntryOf(int proxyId) const {
        return colliders[static_cast<size_t>(slotOfProxy[static_cast<size_t>(proxyId)])];
    }
    // A registered collider's entry, found by its proxy so that moving entries never writes to the
    // colliders themselves.
    Entry& EntryOf(const Collider2D& c) { return EntryOf(c.proxy); }
    const Entry& EntryOf(const Collider2D& c) const { return EntryOf(c.proxy); }

    // A box collider's shape as fitted, made when a test needs it: a crowd's colliders are circles,
    // and a stored shape for each would outweigh the rest of its entry.
    static b2PolygonShape BoxShapeOf(const Entry& e) {
        b2PolygonShape box;
        box.SetAsBox(e.extent.x, e.extent.y);
        return box;
    }

    // What b2PolygonShape::TestPoint answers for SetAsBox(extent) at the entry's pose, by the same
    // arithmetic (its normals are the axes, so each side's test is one subtraction), without
    // making the shape.
    static bool BoxHolds(const Entry& e, b2Vec2 p) {
        const b2Vec2 local = b2MulT(e.rotation, p - e.placed);
        return !(local.x - e.extent.x > 0) && !(local.y - e.extent.y > 0) && !(-(local.x + e.extent.x) > 0) &&
               !(-(local.y + e.extent.y) > 0);
    }

    b2Transform TransformOf(const Entry& e) const {
        b2Transform xf;
        xf.p = e.placed;
        xf.q = e.rotation;
        return xf;
    }

    // What b2PolygonShape::ComputeAABB answers for SetAsBox(half) at xf, by the same arithmetic,
    // without reading the shape.
    static b2AABB BoxAABB(b2Vec2 half, const b2Transform& xf) {
        const b2Vec2 corners[4] = {
            {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        b2Vec2 lower = b2Mul(xf, corners[0]);
        b2Vec2 upper = lower;
        for (int i = 1; i < 4; ++i) {
            b2Vec2 v = b2Mul(xf, corners[i]);
            lower = b2Min(lower, v);
            upper = b2Max(upper, v);
        }
        const b2Vec2 r(b2_polygonRadius, b2_polygonRadius);
        b2AABB box;
        box.lowerBound = lower - r;
        box.upperBound = upper + r;
        return box;
    }

    // The shape's box at the pose, computed as the shape itself computes it.
    b2AABB BoxOf(const Entry& e) const {
        b2AABB box;
        if (e.circle) {
            box.lowerBound = {e.placed.x - e.extent.x, e.placed.y - e.extent.x};
            box.upperBound = {e.placed.x + e.extent.x, e.placed.y + e.extent.x};
        } else {
            box = BoxAABB(e.extent, TransformOf(e));
        }
        return box;
    }

    void MarkMoved(int proxyId) {
        movedProxies.push_back(proxyId);
        proxies[static_cast<size_t>(proxyId)].moved = true;
    }

    // A changed trigger flag: its pairs are looked at again, without the proxy counting as moved.
    void Touch(int proxyId) {
        movedProxies.push_back(proxyId);
        for (Contact& c : contacts)
            if (c.a->proxy == proxyId || c.b->proxy == proxyId)
                c.recheck = true;
    }

    // Box2D's rule: a box still inside its loose box, which is not too large for it, stays.
    static bool Refit(b2AABB& fat, const b2AABB& box) {
        const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
        b2AABB fresh;
        fresh.lowerBound = box.lowerBound - r;
        fresh.upperBound = box.upperBound + r;
        if (fat.Contains(box)) {
            b2AABB huge;
            huge.lowerBound = fresh.lowerBound - 4.0f * r;
            huge.upperBound = fresh.upperBound + 4.0f * r;
            if (huge.Contains(fat))
                return false;
        }
        fat = fresh;
        return true;
    }

    void Place(Entry& e) {
        looseStale = true;
        if (e.turned)
            e.rotation.Set(e.placedAngle);
        if (Refit(e.fat, BoxOf(e)))
            MarkMoved(e.proxyId);
        if (!e.stale) {
            e.stale = true;
            AddStale(e.proxyId);
        }
    }

    void AddStale(int proxyId) {
        staleProxies.push_back(proxyId);
        // Without queries the list would only grow with the colliders that come and go.
        if (staleProxies.size() > 2 * colliders.size() + 64)
            CatchUp();
    }

    // Place for the sync's walk, which comes to the entries in reverse: what it moves is noted
    // for the pair step, and what goes stale handed on in the list's order by EndSyncPlacing.
    void PlaceInSync(Entry& e) {
        looseStale = true;
        if (e.turned)
            e.rotation.Set(e.placedAngle);
        if (Refit(e.fat, BoxOf(e))) {
            syncMoved.push_back({e.proxyId, e.trigger, e.fat});
            proxies[static_cast<size_t>(e.proxyId)].moved = true;
        }
        if (!e.stale) {
            e.stale = true;
            syncStale.push_back(e.proxyId);
        }
    }

    void EndSyncPlacing() {
        for (size_t k = syncStale.size(); k-- > 0;)
            AddStale(syncStale[k]);
        syncStale.clear();
    }

    // Before a query: the tree takes the colliders that moved since the last one, by Box2D's own
    // rule, so its boxes hold every collider where it is now.
    void CatchUp() {
        FlushRemovals();
        // A proxy gone since is skipped; one made anew under the same id takes its own box again.
        for (int proxyId : staleProxies)
            if (slotOfProxy[static_cast<size_t>(proxyId)] >= 0) {
                Entry& e = EntryOf(proxyId);
                e.stale = false;
                tree.MoveProxy(proxyId, BoxOf(e), b2Vec2_zero);
            }
        staleProxies.clear();
    }

    void FlushRemovals() {
        for (int proxyId : removedProxies)
            tree.DestroyProxy(proxyId);
        removedProxies.clear();
    }

    bool Touching(const Entry& a, const Entry& b) const {
        b2CircleShape circleA, circleB;
        b2PolygonShape boxA, boxB;
        const b2Shape* shapeA = &circleA;
        const b2Shape* shapeB = &circleB;
        if (a.circle) {
            circleA.m_radius = a.extent.x;
        } else {
            boxA = BoxShapeOf(a);
            shapeA = &boxA;
        }
        if (b.circle) {
            circleB.m_radius = b.extent.x;
        } else {
            boxB = BoxShapeOf(b);
            shapeB = &boxB;
        }
        return b2TestOverlap(shapeA, 0, shapeB, 0, TransformOf(a), TransformOf(b));
    }

    bool HasContact(const Collider2D* a, const Collider2D* b) const {
        for (const Contact& c : contacts)
            if ((c.a == a && c.b == b) || (c.a == b && c.b == a))
                return true;
        return false;
    }

    // A new pair of proxies whose loose boxes overlap, as Box2D's pair step adds it.
    void AddPair(int proxyA, int proxyB) {
        if (proxyA > proxyB)
            std::swap(proxyA, proxyB);
        const Entry& ea = EntryOf(proxyA);
        const Entry& eb = EntryOf(proxyB);
        if (!ea.trigger && !eb.trigger)
            return;
        if (HasContact(ea.collider, eb.collider))
            return;
        // A box and a circle make their contact box first.
        if (ea.circle && !eb.circle)
            contacts.push_back({eb.collider, ea.collider});
        else
            contacts.push_back({ea.collider, eb.collider});
    }

    // Called by the tree for each proxy that may overlap the moved one's loose box.
    bool QueryCallback(int32 proxyId) {
        if (proxyId == queryProxy)
            return true;
        // Both moved: the pair is added once, from the later proxy.
        if (proxies[static_cast<size_t>(proxyId)].moved && proxyId > queryProxy)
            return true;
        if (b2TestOverlap(EntryOf(proxyId).fat, EntryOf(queryProxy).fat))
            AddPair(proxyId, queryProxy);
        return true;
    }

    // The pair step: each moved collider meets what its loose box overlaps. Only a trigger needs
    // the tree; any other collider only needs the triggers.
    void FindNewContacts() {
        for (int proxyId : movedProxies)
            if (proxyId >= 0) {
                const Entry& e = EntryOf(proxyId);
                MeetMoved(proxyId, e.trigger, e.fat);
            }
        // After what moved before the sync, what it moved, in the list's order.
        for (size_t k = syncMoved.size(); k-- > 0;)
            MeetMoved(syncMoved[k].proxyId, syncMoved[k].trigger, syncMoved[k].fat);
        for (int proxyId : movedProxies)
            if (proxyId >= 0)
                proxies[static_cast<size_t>(proxyId)].moved = false;
        for (const Moved& m : syncMoved)
            proxies[static_cast<size_t>(m.proxyId)].moved = false;
        movedProxies.clear();
        syncMoved.clear();
    }

    void MeetMoved(int proxyId, bool isTrigger, const b2AABB& box) {
        if (isTrigger) {
            // A loose box lies at most two margins beyond the tree's box of the same collider.
            CatchUp();
            queryProxy = proxyId;
            const b2Vec2 reach(2 * b2_aabbExtension, 2 * b2_aabbExtension);
            b2AABB wide;
            wide.lowerBound = box.lowerBound - reach;
            wide.upperBound = box.upperBound + reach;
            tree.Query(this, wide);
            return;
        }
        for (Collider2D* trigger : triggers) {
            const int other = trigger->proxy;
            if (proxies[static_cast<size_t>(other)].moved && other > proxyId)
                continue;
            if (b2TestOverlap(box, EntryOf(other).fat))
                AddPair(proxyId, other);
        }
    }

    // The contact update, newest contact first: pairs whose loose boxes parted go, and the ones
    // that start to touch queue their enters.
    void Collide() {
        for (size_t i = contacts.size(); i-- > 0;) {
            Contact& c = contacts[i];
            bool keep = true;
            if (c.recheck) {
                c.recheck = false;
                keep = c.a->isTrigger || c.b->isTrigger;
            }
            const Entry& ea = EntryOf(*c.a);
            const Entry& eb = EntryOf(*c.b);
            if (keep && !b2TestOverlap(ea.fat, eb.fat))
                keep = false;
            if (!keep) {
                contacts.erase(contacts.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const bool was = c.touching;
            c.touching = Touching(ea, eb);
            if (was || !c.touching)
                continue;
            if (c.a->isTrigger)
                enters.push_back({Ref<Collider2D>(c.a), Ref<Collider2D>(c.b)});
            if (c.b->isTrigger)
                enters.push_back({Ref<Collider2D>(c.b), Ref<Collider2D>(c.a)});
        }
    }

    // Called by the tree for each proxy whose box holds the query point; each is answered from
    // its entry.
    bool QueryPoint(int32 proxyId) {
        const Entry& e = EntryOf(proxyId);
        bool inside;
        if (e.circle) {
            b2Vec2 d{queryPoint.x - e.placed.x, queryPoint.y - e.placed.y};
            inside = b2Dot(d, d) <= e.extent.x * e.extent.x;
        } else {
            inside = BoxHolds(e, {queryPoint.x, queryPoint.y});
        }
        // A collider on an inactive object is hit by nothing, also while it is still registered.
        if (inside && e.collider->IsActiveAndEnabled())
            found.push_back(e.collider);
        return true;
    }

    struct PointQuery {
        Impl& impl;
        bool QueryCallback(int32 proxyId) { return impl.QueryPoint(proxyId); }
    };

    // Beyond this many colliders the tree's walk is the cheaper one.
    static constexpr size_t passLimit = 512;

    void GatherLooseBoxes() {
        // Sized for all first and cut to what came after, so the walk is one and its stores go
        // through local pointers the compiler need not reload after each.
        const size_t most = colliders.size();
        for (auto* v : {&circles.x, &circles.y, &circles.radiusSquared, &loose.lowX, &loose.lowY,
                        &loose.highX, &loose.highY})
            v->resize(most);
        circles.proxyIds.resize(most);
        circles.colliders.resize(most);
        loose.proxyIds.resize(most);
        float* cx = circles.x.data();
        float* cy = circles.y.data();
        float* cr2 = circles.radiusSquared.data();
        int* cid = circles.proxyIds.data();
        Collider2D** cc = circles.colliders.data();
        float* lowX = loose.lowX.data();
        float* lowY = loose.lowY.data();
        float* highX = loose.highX.data();
        float* highY = loose.highY.data();
        int* bid = loose.proxyIds.data();
        size_t c = 0, b = 0;
        // A gap's proxy id may be a newer collider's by now.
        for (const Entry& e : colliders) {
            if (!e.collider)
                continue;
            if (e.circle) {
                cx[c] = e.placed.x;
                cy[c] = e.placed.y;
                cr2[c] = e.extent.x * e.extent.x;
                cid[c] = e.proxyId;
                cc[c] = e.collider;
                ++c;
            } else {
                lowX[b] = e.fat.lowerBound.x;
                lowY[b] = e.fat.lowerBound.y;
                highX[b] = e.fat.upperBound.x;
                highY[b] = e.fat.upperBound.y;
                bid[b] = e.proxyId;
                ++b;
            }
        }
        for (auto* v : {&circles.x, &circles.y, &circles.radiusSquared})
            v->resize(c);
        circles.proxyIds.resize(c);
        circles.colliders.resize(c);
        for (auto* v : {&loose.lowX, &loose.lowY, &loose.highX, &loose.highY})
            v->resize(b);
        loose.proxyIds.resize(b);
        // Whole words, the tail never holds.
        circles.holds.assign((c + 7) / 8 * 8, 0);
        loose.holds.assign((b + 7) / 8 * 8, 0);
        looseStale = false;
    }

    // Calls visit with the index of each result that holds, eight results skipped at a time when
    // none does, and the ones that do picked out of a word bit by bit rather than by a branch on
    // every byte: most miss.
    template <class Visit> static void EachHolding(const std::vector<unsigned char>& holds, Visit visit) {
        for (size_t at = 0; at < holds.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, holds.data() + at, sizeof word);
            for (; word; word &= word - 1)
                visit(at + static_cast<size_t>(std::countr_zero(word) / 8));
        }
    }

    // A loose box holds the collider's shape as placed, so every box hit is among the boxes that
    // hold the point. Each test is branch-free, so the passes run in vector steps.
    void PassQuery(Vec2 p) {
        if (looseStale)
            GatherLooseBoxes();
        {
            const size_t n = circles.proxyIds.size();
            const float* x = circles.x.data();
            const float* y = circles.y.data();
            const float* r2 = circles.radiusSquared.data();
            unsigned char* holds = circles.holds.data();
            for (size_t i = 0; i < n; ++i) {
                const float dx = p.x - x[i];
                const float dy = p.y - y[i];
                holds[i] = static_cast<unsigned char>(dx * dx + dy * dy <= r2[i]);
            }
        }
        EachHolding(circles.holds, [&](size_t i) {
            if (slotOfProxy[static_cast<size_t>(circles.proxyIds[i])] < 0)
                return;
            // A collider on an inactive object is hit by nothing, also while it is still registered.
            if (Collider2D* c = circles.colliders[i]; c->IsActiveAndEnabled())
                found.push_back(c);
        });
        {
            const size_t n = loose.proxyIds.size();
            const float* lowX = loose.lowX.data();
            const float* lowY = loose.lowY.data();
            const float* highX = loose.highX.data();
            const float* highY = loose.highY.data();
            unsigned char* holds = loose.holds.data();
            for (size_t i = 0; i < n; ++i)
                holds[i] = static_cast<unsigned char>((lowX[i] <= p.x) & (p.x <= highX[i]) &
                                                      (lowY[i] <= p.y) & (p.y <= highY[i]));
        }
        EachHolding(loose.holds, [&](size_t i) {
            const int proxyId = loose.proxyIds[i];
            if (slotOfProxy[static_cast<size_t>(proxyId)] >= 0)
                QueryPoint(proxyId);
        });
    }

    // Where the collider belongs now; one that has not moved keeps its tree entry untouched unless
    // forced, so only a changed one is due to be placed (true).
    static bool Aim(Entry& e, const SceneObject::WorldPose& pose, bool force) {
        b2Vec2 position{pose.point.x, pose.point.y};
        float angle = pose.rotation * DegToRad;
        const bool turned = force || angle != e.placedAngle;
        if (!turned && position == e.placed)
            return false;
        e.placed = position;
        e.placedAngle = angle;
        e.turned = turned;
        return true;
    }

    static int ComponentIndex(const Collider2D& c) {
        const auto& list = c.Object().Components();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == &c)
                return static_cast<int>(i);
        return 0;
    }

    // True when a is drawn after b: later in the hierarchy, or later on the same object.
    bool DrawnAfter(const FoundKey& a, const FoundKey& b, bool packed) const {
        if (packed) {
            // Word by word: the library's array comparison calls memcmp.
            for (size_t i = 0; i < a.packed.size(); ++i)
                if (a.packed[i] != b.packed[i])
                    return a.packed[i] > b.packed[i];
            return ComponentIndex(*a.collider) > ComponentIndex(*b.collider);
        }
        const int* ka = drawKeys.data() + a.from;
        const int* kb = drawKeys.data() + b.from;
        for (size_t i = 0, n = std::min(a.length, b.length); i < n; ++i)
            if (ka[i] != kb[i])
                return ka[i] > kb[i];
        if (a.length != b.length) // a parent is drawn before what it holds
            return a.length > b.length;
        return ComponentIndex(*a.collider) > ComponentIndex(*b.collider);
    }

    void SortFound(Vec2 point) {
        hits.clear();
        if (found.size() < 2) {
            for (Collider2D* c : found)
                hits.push_back({c, point});
            return;
        }
        // Each hit's place in drawing order is worked out once, not at every comparison, and packed
        // into three words where it fits, so that a comparison is a few.
        foundKeys.clear();
        bool packed = true;
        for (Collider2D* c : found) {
            FoundKey& k = foundKeys.emplace_back(FoundKey{c, {}, 0, 0});
            packed = packed && c->Object().PackDrawKey(k.packed);
        }
        if (!packed) {
            drawKeys.clear();
            for (FoundKey& k : foundKeys) {
                k.from = drawKeys.size();
                k.collider->Object().AppendDrawKey(drawKeys);
                k.length = drawKeys.size() - k.from;
            }
        }
        // Hits are few; insertion keeps it cheap and stable. They were found in the order the
        // colliders came, mostly the order they are drawn in, so turned round they are mostly in
        // place already. Two colliders never tie, so the order found does not change the result.
        std::reverse(foundKeys.begin(), foundKeys.end());
        for (size_t i = 1; i < foundKeys.size(); ++i)
            for (size_t j = i; j > 0 && DrawnAfter(foundKeys[j], foundKeys[j - 1], packed); --j)
                std::swap(foundKeys[j], foundKeys[j - 1]);
        for (const FoundKey& k : foundKeys)
            hits.push_back({k.collider, point});
    }
};

Physics2D::Physics2D(World& owner) : world(owner), impl(std::make_unique<Impl>()) {}

Physics2D::~Physics2D() {
    for (const Impl::Entry& e : impl->colliders)
        if (e.collider)
            e.collider->proxy = -1;
}

void Physics2D::Register(Collider2D& collider) {
    if (collider.Registered())
        return;
    collider.fitted = collider.Extent(collider.Object().WorldScale());
    collider.filteredTrigger = collider.isTrigger;
    const size_t slot = impl->colliders.size();
    const bool circle = collider.shape == Collider2D::Shape::Circle;
    Impl::Entry& entry = impl->colliders.emplace_back();
    entry.collider = &collider;
    entry.object = &collider.Object();
    entry.circle = circle;
    entry.trigger = collider.isTrigger;
    // Made at the origin, then placed, as a new body is: its first loose box is the same.
    b2PolygonShape box;
    if (!circle)
        box.SetAsBox(collider.fitted.x, collider.fitted.y);
    entry.rotation.SetIdentity();
    entry.extent = {collider.fitted.x, collider.fitted.y};
    b2AABB atOrigin;
    if (circle) {
        atOrigin.lowerBound = {-entry.extent.x, -entry.extent.x};
        atOrigin.upperBound = {entry.extent.x, entry.extent.x};
    } else {
        box.ComputeAABB(&atOrigin, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
    }
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    entry.fat.lowerBound = atOrigin.lowerBound - r;
    entry.fat.upperBound = atOrigin.upperBound + r;
    impl->FlushRemovals(); // a new proxy takes the id a removed one gave back
    entry.proxyId = impl->tree.CreateProxy(atOrigin, nullptr);
    collider.proxy = entry.proxyId;
    auto id = static_cast<size_t>(entry.proxyId);
    if (id >= impl->slotOfProxy.size()) {
        impl->slotOfProxy.resize(id + 1, -1);
        impl->proxies.resize(id + 1);
    }
    impl->slotOfProxy[id] = static_cast<int>(slot);
    impl->proxies[id] = {};
    impl->MarkMoved(entry.proxyId);
    if (collider.isTrigger)
        impl->triggers.push_back(&collider);
    Impl::Aim(entry, collider.Object().PoseOf({collider.offset.x, collider.offset.y, 0}), true);
    impl->Place(entry);
    // A new collider goes into the tree where it is, not at the next query.
    if (entry.stale) {
        entry.stale = false;
        impl->staleProxies.pop_back();
        impl->tree.MoveProxy(entry.proxyId, impl->BoxOf(entry), b2Vec2_zero);
    }
}

void Physics2D::Unregister(Collider2D& collider) {
    if (!collider.Registered())
        return;
    const int gone = collider.proxy;
    std::erase_if(impl->contacts,
                  [&](const Impl::Contact& c) { return c.a == &collider || c.b == &collider; });
    std::replace(impl->movedProxies.begin(), impl->movedProxies.end(), gone, -1);
    impl->proxies[static_cast<size_t>(gone)].moved = false;
    if (collider.filteredTrigger)
        std::erase(impl->triggers, &collider);
    impl->removedProxies.push_back(gone);
    impl->EntryOf(collider).collider = nullptr; // a gap, closed at the next sync
    collider.proxy = -1;
    impl->slotOfProxy[static_cast<size_t>(gone)] = -1;
    ++impl->gaps;
}

void Physics2D::Step() {
    {
        // No callback runs while the colliders follow their objects.
        World::TransformPassScope pass(world);
        SyncColliders();
    }
    impl->FindNewContacts();
    impl->Collide();
    DeliverEnters();
}

void Physics2D::CloseGaps() {
    auto& list = impl->colliders;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].collider)
            continue;
        if (kept != i) {
            list[kept] = list[i];
            impl->slotOfProxy[static_cast<size_t>(list[kept].proxyId)] = static_cast<int>(kept);
        }
        ++kept;
    }
    list.resize(kept);
    impl->gaps = 0;
}

namespace {

// What the sync reads of a collider comes after the component's own fields: the trigger flag, the
// offset, the fitted size and the shape's own size, up to the end of the larger shape.
void PrefetchShape(const Collider2D& c) {
    constexpr size_t shapeEnd = std::max(sizeof(CircleCollider2D), sizeof(BoxCollider2D));
    __builtin_prefetch(&c.isTrigger);
    __builtin_prefetch(reinterpret_cast<const char*>(&c) + shapeEnd - 1);
}

} // namespace

void Physics2D::SyncColliders() {
    if (impl->gaps > 0)
        CloseGaps();
    // One walk, backwards: the frame's after-frame callbacks last walked these objects forwards, so
    // the last of them are still in the core's cache. Each collider is placed as the walk reaches
    // it, while its entry is at hand; the lists that keep an order get their share afterwards.
    auto& list = impl->colliders;
    auto& flipped = impl->flippedTriggers;
    for (size_t i = list.size(); i-- > 0;) {
        // The walk is bound by memory, not arithmetic: ask early for what the next ones will read,
        // far enough ahead to cover a crowd that has outgrown the core's own cache.
        if (i >= 16) {
            const Impl::Entry& ahead = list[i - 16];
            ahead.object->PrefetchTransform();
            PrefetchShape(*ahead.collider);
        }
        if (i >= 8)
            list[i - 8].object->PrefetchParentTransform();
        Impl::Entry& e = list[i];
        Collider2D* c = e.collider;
        const SceneObject::WorldPose pose = e.object->PoseOf({c->offset.x, c->offset.y, 0});
        Vec2 extent = c->Extent(pose.scale);
        bool changed = !(extent == c->fitted);
        if (changed) {
            c->fitted = extent;
            e.extent = {extent.x, extent.y};
        }
        if (c->isTrigger != c->filteredTrigger) {
            c->filteredTrigger = c->isTrigger;
            e.trigger = c->isTrigger;
            flipped.push_back(i);
            changed = true; // placing it again is what makes the step look for its new pairs
        }
        if (Impl::Aim(e, pose, changed))
            impl->PlaceInSync(e);
    }
    // A changed trigger flag reorders the triggers and the moved list, so those follow the list's
    // own order, as a forward walk would have left them.
    for (size_t k = flipped.size(); k-- > 0;) {
        Impl::Entry& e = list[flipped[k]];
        Collider2D* c = e.collider;
        if (c->isTrigger)
            impl->triggers.push_back(c);
        else
            std::erase(impl->triggers, c);
        impl->Touch(e.proxyId);
    }
    flipped.clear();
    impl->EndSyncPlacing();
}

void Physics2D::DeliverEnters() {
    // Callbacks may destroy or disable anything, so each event is checked right before it goes.
    for (size_t i = 0; i < impl->enters.size(); ++i) {
        Impl::Enter event = impl->enters[i];
        Collider2D* trigger = event.trigger.Get();
        Collider2D* other = event.other.Get();
        if (!trigger || !other || !trigger->IsActiveAndEnabled() || !other->IsActiveAndEnabled())
            continue;
        Ref<SceneObject> object(&trigger->Object());
        size_t count = object->Components().size();
        for (size_t k = 0; k < count; ++k) {
            SceneObject* target = object.Get();
            other = event.other.Get();
            if (!target || !other || k >= target->Components().size())
                break;
            Component& receiver = *target->Components()[k];
            if (receiver.IsActiveAndEnabled())
                receiver.OnTriggerEnter2D(*other);
        }
    }
    impl->enters.clear();
}

const std::vector<RaycastHit2D>& Physics2D::RaycastAll(Vec2 origin, Vec2 direction) {
    if ((direction.x != 0 || direction.y != 0) && !impl->warnedDirection) {
        impl->warnedDirection = true;
        world.log.Warning("Physics2D: rays with a direction are not supported, using a point query");
    }
    impl->found.clear();
    impl->queryPoint = origin;
    if (impl->colliders.size() <= Impl::passLimit) {
        impl->PassQuery(origin);
    } else {
        impl->CatchUp();
        Impl::PointQuery query{*impl};
        impl->tree.Query(&query, PointBox(origin));
    }
    impl->SortFound(origin);
    return impl->hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction) {
    const auto& all = RaycastAll(origin, direction);
    return all.empty() ? RaycastHit2D{} : all.front();
}

bool Physics2D::OverlapPoint(const Collider2D& collider, Vec2 point) const {
    if (!collider.Registered())
        return false;
    const Impl::Entry& e = impl->EntryOf(collider);
    if (e.circle) {
        b2Vec2 d{point.x - e.placed.x, point.y - e.placed.y};
        return b2Dot(d, d) <= e.extent.x * e.extent.x;
    }
    return Impl::BoxHolds(e, {point.x, point.y});
}

Collider2D::~Collider2D() {
    if (Registered())
        GetWorld().Physics().Unregister(*this);
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    return Registered() && GetWorld().Physics().OverlapPoint(*this, point);
}

void Collider2D::OnEnable() {
    GetWorld().Physics().Register(*this);
}

void Collider2D::OnDisable() {
    GetWorld().Physics().Unregister(*this);
}

void Collider2D::OnDestroy() {
    GetWorld().Physics().Unregister(*this);
}

void Collider2D::DescribeCollider(FieldWriter& w) const {
    w.Field("enabled", Enabled());
    w.Field("isTrigger", isTrigger);
}

Vec2 Collider2D::Extent(Vec2 scale) const {
    if (shape == Shape::Circle) {
        float r = std::fabs(static_cast<const CircleCollider2D*>(this)->radius) *
                  std::max(std::fabs(scale.x), std::fabs(scale.y));
        return {r, r};
    }
    Vec2 size = static_cast<const BoxCollider2D*>(this)->size;
    return {std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2};
}

void CircleCollider2D::Describe(FieldWriter& w) const {
    DescribeCollider(w);
    w.Field("radius", radius);
    w.Field("offset", offset);
}

void BoxCollider2D::Describe(FieldWriter& w) const {
    DescribeCollider(w);
    w.Field("size", size);
    w.Field("offset", offset);
}
