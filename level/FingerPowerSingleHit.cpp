/*
 * Resolves a touch against the first collider under the point only, so whatever lies behind it is
 * untouched. Tags decide between body and toy, and the kind of balloon then selects score, sound
 * and timer change, much as in pierce mode. Unlike there, it shows no floating labels of its own,
 * and time balloons and bombs also score a point. Chains, releases and delayed removal are shared
 * with the other mode.
 */
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "level/Baloon.h"
#include "level/FingerPower.h"
#include "level/LevelManager.h"
#include "level/PopLayout.h"
#include "level/Timer.h"
#include "sound/SoundManager.h"

using namespace PopLayout;

void FingerPower::ClickSingleHit(LevelManager& level, Vec2 point) {
    RaycastHit2D first = GetWorld().Physics().Raycast(point, {0, 0});
    if (!first)
        return;
    // Done before the tests below, so a second touch during the removal delay does not meet the
    // same collider again.
    first.collider->SetEnabled(false);
    SceneObject& hit = first.collider->Object();
    SceneObject* baloon = hit.Parent();
    if (!baloon || (baloon->tag != tagBaloon && baloon->tag != tagInnerBaloon))
        return;
    if (hit.tag != tagPointBaloon) {
        if (hit.tag == tagPointToy) {
            // A toy scores 3 whether or not the balloon body is still there; there is no count of
            // children here as in pierce mode.
            level.ScorePoint(3);
            GetWorld().Destroy(*baloon);
        }
        return;
    }
    Baloon* kind = baloon->GetComponent<Baloon>();
    if (!kind)
        level.PlayParticleOnPosition(baloon->localPosition);
    else if (baloon->tag == tagBaloon)
        SingleHitBaloonByKind(level, *baloon, *kind, hit);
    else
        SingleHitInnerBaloon(level, *baloon, *kind);
}

void FingerPower::SingleHitBaloonByKind(LevelManager& level, SceneObject& baloon, Baloon& kind,
                                        SceneObject& body) {
    switch (kind.Kind()) {
    case BaloonKind::Plain:
        level.ScorePoint(1);
        SoundManager::PlaySound(GetWorld(), "BaloonPop");
        EndOfPop(level, &baloon, baloon);
        break;
    case BaloonKind::Toy:
        // For an outer balloon the toy is taken from child 1 and child 0 is removed. Inner
        // balloons pass these two the other way round.
        SingleHitToyDrop(level, baloon, kind, 1, 0);
        break;
    case BaloonKind::Cluster:
        if (auto* spread = ComponentOf<Animator>(ChildOf(baloon.GetChild(0), 0)))
            spread->Play("BaloonsSpread");
        level.ScorePoint(1);
        SoundManager::PlaySound(GetWorld(), "BaloonPop");
        // The release waits 0.17 s, by which time the body passed to the next line, removed after
        // 0.1 s, is gone.
        StartRelease(baloon);
        EndOfPop(level, &body, baloon);
        break;
    case BaloonKind::AddTime:
        level.ScorePoint(1);
        SoundManager::PlaySound(GetWorld(), "PlusSec");
        if (Timer* timer = level.timer.Get())
            timer->AddTime(level.addTimeAmount);
        EndOfPop(level, &baloon, baloon);
        break;
    case BaloonKind::LoseTime:
        level.ScorePoint(1);
        SoundManager::PlaySound(GetWorld(), "MinusSec");
        if (Timer* timer = level.timer.Get())
            timer->AddTime(-level.substractTimeAmount);
        EndOfPop(level, &baloon, baloon);
        break;
    case BaloonKind::Bomb:
        level.ScorePoint(1);
        SoundManager::PlaySound(GetWorld(), "BombSound");
        // False gives the chain's bombs the ordinary particle instead of the bomb one. The chain
        // has emptied its lists when it returns.
        BombChain(level, baloon, false);
        EndOfPop(level, &baloon, baloon);
        break;
    case BaloonKind::DoublePoints:
        // Scores the balloon's point itself, which is why this case alone among the known kinds
        // has no score or sound call next to it.
        OpenDoublePoints(level);
        EndOfPop(level, &baloon, baloon);
        break;
    default:
        level.PlayParticleOnPosition(baloon.localPosition);
        break;
    }
}

// The toy sits at toyChild; what the delayed destroy removes at removedChild.
void FingerPower::SingleHitToyDrop(LevelManager& level, SceneObject& baloon, Baloon& kind, int toyChild,
                                   int removedChild) {
    // Without a toy holder the balloon stays under its present parent and the drop goes on there.
    if (SceneObject* toys = level.toysHolder.Get())
        baloon.SetParent(toys, true);
    if (auto* animator = ComponentOf<Animator>(baloon.GetChild(toyChild))) {
        // The animation does the moving, so the balloon's own speed must be 0 or both motions
        // would add up.
        kind.movingSpeed = 0;
        animator->Play("FallingObjectActive", 0, 0);
    } else {
        kind.movingSpeed = level.fallingSpeed;
    }
    level.ScorePoint(1);
    SoundManager::PlaySound(GetWorld(), "BaloonPop");
    // If there is no child at that index, nothing is removed but the particle still plays.
    EndOfPop(level, baloon.GetChild(removedChild), baloon);
}

void FingerPower::SingleHitInnerBaloon(LevelManager& level, SceneObject& baloon, Baloon& kind) {
    if (kind.Kind() == BaloonKind::Toy) {
        baloon.localPosition.z = 0;
        // The toy is taken from child 0 and child 1 is removed, so the balloon keeps its toy while
        // it falls.
        SingleHitToyDrop(level, baloon, kind, 0, 1);
    } else if (kind.Kind() == BaloonKind::Plain) {
        level.ScorePoint(1);
        SoundManager::PlaySound(GetWorld(), "BaloonPop");
        EndOfPop(level, &baloon, baloon);
    } else {
        // Other kinds are not popped as inner balloons: they show a particle, score nothing and
        // stay.
        level.PlayParticleOnPosition(baloon.localPosition);
    }
}
