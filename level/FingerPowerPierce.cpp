/*
 * Resolves a touch against each collider under the point, in the order the physics query returns
 * them. The parent's tag tells a balloon from an inner balloon, the hit object's tag tells body
 * from toy, and the Baloon component then selects the effect by kind. Toy balloons take two
 * touches: the first removes the body and lets the toy drop, the second catches the toy. Most pops
 * end in the shared step that disables colliders, delays the removal and plays a particle.
 */
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Ui.h"
#include "level/Baloon.h"
#include "level/FingerPower.h"
#include "level/LevelManager.h"
#include "level/PopLayout.h"
#include "level/Timer.h"
#include "sound/SoundManager.h"

#include <optional>

using namespace PopLayout;

void FingerPower::ClickPierce(LevelManager& level, Vec2 point) {
    // With a zero direction the ray has no length, so it tests just the touched point.
    const std::vector<RaycastHit2D>& hits = GetWorld().Physics().RaycastAll(point, {0, 0});
    // Only the first hit is tested: a cloud in front shields what lies behind it, while a cloud
    // further back does not stop the touch.
    if (hits.empty() || hits.front().collider->Object().tag == tagCloud)
        return;
    // Nothing below queries physics again, so the shared hit buffer stays as it is.
    // A collider turned off since the query belongs to something popped by an earlier hit.
    for (size_t i = 0; i < hits.size(); ++i)
        if (hits[i].collider->Enabled())
            PierceHit(level, *hits[i].collider);
}

void FingerPower::PierceHit(LevelManager& level, Collider2D& collider) {
    SceneObject& hit = collider.Object();
    SceneObject* baloon = hit.Parent();
    if (!baloon)
        return;
    if (baloon->tag == tagBaloon) {
        if (hit.tag == tagPointToy) {
            // Two children means the body has gone and the toy is loose. The touch that pops the
            // body cannot also catch the toy, because the body is removed 0.1 s later and the
            // count is still three until then.
            if (baloon->ChildCount() == 2)
                CatchToy(level, hit, *baloon, true);
        } else if (hit.tag == tagPointBaloon) {
            // Turned off before the kind is known, so a balloon that gets only a particle below
            // does not answer a second touch either.
            collider.SetEnabled(false);
            if (Baloon* kind = baloon->GetComponent<Baloon>())
                PierceBaloonByKind(level, *baloon, *kind, hit);
            else
                level.PlayParticleOnPosition(baloon->localPosition);
        }
        return;
    }
    if (baloon->tag == tagInnerBaloon) {
        // Inner balloons still inside their cluster's group are left alone. They can be popped
        // once the release has moved them under the balloon holder.
        SceneObject* group = baloon->Parent();
        if (!group || group->name != moreBaloonsName)
            PierceInnerBaloon(level, collider, *baloon);
    }
}

// Removes the whole balloon at once, without the delay used for other pops, and scores 3.
void FingerPower::CatchToy(LevelManager& level, SceneObject& toy, SceneObject& baloon, bool disableCollider) {
    if (disableCollider)
        if (auto* collider = toy.GetComponent<Collider2D>())
            collider->SetEnabled(false);
    level.ScorePoint(3);
    SoundManager::PlaySound(GetWorld(), "ToyPop");
    // An animated toy moves inside its balloon, so its own offset is where it is seen.
    Vec3 at = baloon.localPosition;
    // With the balloon at (1, 2) and the toy offset by (0, -3), particle and label appear at (1,
    // -1).
    if (toy.GetComponent<Animator>())
        at = at + toy.localPosition;
    level.PlayParticleOnPosition(at);
    level.PlayAddPointOnPosition(at, 3);
    GetWorld().Destroy(baloon);
}

void FingerPower::PierceBaloonByKind(LevelManager& level, SceneObject& baloon, Baloon& kind,
                                     SceneObject& body) {
    switch (kind.Kind()) {
    case BaloonKind::Plain:
        level.ScorePoint(1);
        SoundManager::PlaySound(GetWorld(), "BaloonPop");
        level.PlayAddPointOnPosition(baloon.localPosition, 1);
        EndOfPop(level, &baloon, baloon);
        break;
    case BaloonKind::Toy: {
        // The change of holder comes first, so that the label and particle below use the position
        // under the toy holder.
        if (SceneObject* toys = level.toysHolder.Get())
            baloon.SetParent(toys, true);
        ToyDrop(level, baloon, kind);
        level.ScorePoint(1);
        level.PlayAddPointOnPosition(baloon.localPosition, 1);
        SoundManager::PlaySound(GetWorld(), "BaloonPop");
        // Without a toy at child 2 there is nothing to keep: the whole balloon goes.
        EndOfPop(level, baloon.ChildCount() > 2 ? baloon.GetChild(0) : &baloon, baloon);
        break;
    }
    case BaloonKind::Cluster:
        if (auto* spread = ComponentOf<Animator>(ChildOf(ChildOf(&baloon, 1), 0)))
            spread->Play("BaloonsSpread");
        level.ScorePoint(1);
        level.PlayAddPointOnPosition(baloon.localPosition, 1);
        SoundManager::PlaySound(GetWorld(), "BaloonPop");
        // The release acts after 0.17 s and the body goes after 0.1 s, so the inner group has
        // become child 0 when the release looks for it.
        StartRelease(baloon);
        EndOfPop(level, &body, baloon);
        break;
    case BaloonKind::AddTime:
        SoundManager::PlaySound(GetWorld(), "PlusSec");
        level.PlayAddTimeOnPosition(baloon.localPosition);
        // Time balloons change the clock and give no point in this mode, whereas single-hit mode
        // also scores 1.
        if (Timer* timer = level.timer.Get())
            timer->AddTime(level.addTimeAmount);
        EndOfPop(level, &baloon, baloon);
        break;
    case BaloonKind::LoseTime:
        SoundManager::PlaySound(GetWorld(), "MinusSec");
        level.PlayLoseTimeOnPosition(baloon.localPosition);
        if (Timer* timer = level.timer.Get())
            timer->AddTime(-level.substractTimeAmount);
        EndOfPop(level, &baloon, baloon);
        break;
    case BaloonKind::Bomb:
        SoundManager::PlaySound(GetWorld(), "BombSound");
        if (auto* panel = ComponentOf<Animator>(level.gamePanel.Get()))
            panel->Play("Bomb", 0, 0);
        // The flag selects the bomb particle for the bombs of the chain. The touched bomb gets the
        // ordinary particle as well from the line after it.
        BombChain(level, baloon, true);
        EndOfPop(level, &baloon, baloon);
        break;
    case BaloonKind::DoublePoints:
        // No separate score call here, since opening the window already counts this balloon's
        // point.
        OpenDoublePoints(level);
        EndOfPop(level, &baloon, baloon);
        break;
    default:
        level.PlayParticleOnPosition(baloon.localPosition);
        break;
    }
}

// Without an animator the toy falls by the balloon's own speed, set to the level's falling speed.
// With one, the speed becomes 0 and the animation does the moving, so the two never add up. A
// balloon that has no toy at all just stops.
void FingerPower::ToyDrop(LevelManager& level, SceneObject& baloon, Baloon& kind) {
    SceneObject* toy = baloon.GetChild(2);
    auto* animator = ComponentOf<Animator>(toy);
    if (baloon.ChildCount() > 2 && !animator) {
        kind.movingSpeed = level.fallingSpeed;
        if (auto* image = ComponentOf<Image>(ChildOf(toy, 0)))
            image->color = Color::White();
        return;
    }
    kind.movingSpeed = 0;
    if (animator)
        animator->Play("FallingObjectActive", 0, 0);
}

void FingerPower::PierceInnerBaloon(LevelManager& level, Collider2D& collider, SceneObject& baloon) {
    SceneObject& hit = collider.Object();
    if (hit.tag == tagPointToy) {
        if (baloon.ChildCount() == 2)
            CatchToy(level, hit, baloon, false);
        return;
    }
    if (hit.tag != tagPointBaloon)
        return;
    Baloon* kind = baloon.GetComponent<Baloon>();
    // A missing Baloon becomes an empty value that equals neither kind below, so such an object
    // gets only the particle and stays.
    std::optional<BaloonKind> type = kind ? std::optional(kind->Kind()) : std::nullopt;
    if (type == BaloonKind::Toy) {
        if (SceneObject* toys = level.toysHolder.Get())
            baloon.SetParent(toys, true);
        // Set after the change of parent, so the zero holds relative to the toy holder when there
        // is one.
        baloon.localPosition.z = 0;
        ToyDrop(level, baloon, *kind);
        level.ScorePoint(1);
        level.PlayAddPointOnPosition(baloon.localPosition, 1);
        SoundManager::PlaySound(GetWorld(), "BaloonPop");
        // With three children only the body at child 0 goes, which leaves the two that a later
        // touch on the toy requires.
        EndOfPop(level, baloon.ChildCount() > 2 ? baloon.GetChild(0) : &baloon, baloon);
    } else if (type == BaloonKind::Plain) {
        level.ScorePoint(1);
        level.PlayAddPointOnPosition(baloon.localPosition, 1);
        SoundManager::PlaySound(GetWorld(), "BaloonPop");
        EndOfPop(level, &baloon, baloon);
    } else {
        level.PlayParticleOnPosition(baloon.localPosition);
    }
}
