/*
 * Carries out the pops that no touch hits directly, and the delayed work that follows a pop. A
 * bomb chain first collects its bombs and targets, then pops the targets by kind, and removes the
 * bombs last. A popped cluster is finished by a routine that frees its inner balloons once the
 * body is gone. The two member lists are working storage that is emptied again after use, so they
 * carry nothing from one chain to the next.
 */
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "level/Baloon.h"
#include "level/FingerPower.h"
#include "level/LevelManager.h"
#include "level/PopLayout.h"
#include "level/Timer.h"

#include <algorithm>
#include <vector>

using namespace PopLayout;

namespace {

// An entry whose object is gone resolves to null and so cannot match a live object.
bool Holds(const std::vector<Ref<SceneObject>>& list, const SceneObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const Ref<SceneObject>& r) { return r.Get() == object; });
}

bool IsBomb(const SceneObject& object) {
    const Baloon* kind = object.GetComponent<Baloon>();
    return kind && kind->Kind() == BaloonKind::Bomb;
}

} // namespace

// Works in separate passes because popping a toy balloon moves it to the toy holder, which would
// change the child lists while they are being walked.
void FingerPower::BombChain(LevelManager& level, SceneObject& bomb, bool pierceMode) {
    SceneObject* balloons = level.baloonsHolder.Get();
    SceneObject* toys = level.toysHolder.Get();
    World& world = GetWorld();

    // The touched bomb goes in first, followed by the bombs within its range. The list does not
    // grow after that, so a bomb reached only by the second one adds no blast of its own.
    listOfBombs.emplace_back(&bomb);
    if (balloons)
        for (const auto& child : balloons->Children())
            if (child.get() != &bomb && InBlastRange(*child, bomb) && IsBomb(*child))
                listOfBombs.emplace_back(child.get());

    // Only balloons become targets: a holder child without a Baloon has nothing to pop.
    for (size_t b = 0; b < listOfBombs.size(); ++b) {
        SceneObject* source = listOfBombs[b].Get();
        for (SceneObject* holder : {balloons, toys}) {
            if (!source || !holder)
                continue;
            for (const auto& child : holder->Children()) {
                SceneObject* x = child.get();
                // A balloon in range of two bombs passes this test for the first and is found in
                // the list for the second, so it is popped and scored once. Bombs already in the
                // chain are kept out of the targets.
                if (InBlastRange(*x, *source) && x->GetComponent<Baloon>() && !Holds(listOfBombs, x) &&
                    !Holds(listOfObjectsThatNeedCallingClickOn, x))
                    listOfObjectsThatNeedCallingClickOn.emplace_back(x);
            }
        }
    }

    for (size_t i = 0; i < listOfObjectsThatNeedCallingClickOn.size(); ++i)
        if (SceneObject* target = listOfObjectsThatNeedCallingClickOn[i].Get()) {
            // Played here because the pop without a hit plays no particle, and before it because
            // that pop may move the target to another holder.
            level.PlayParticleOnPosition(target->localPosition);
            ClickOnBaloonWithoutRaycast(*target);
        }

    for (const auto& entry : listOfBombs)
        if (SceneObject* removed = entry.Get()) {
            // Only the look differs between the modes; the removal is the same.
            if (pierceMode)
                level.PlayBombParticleOnPosition(removed->localPosition);
            else
                level.PlayParticleOnPosition(removed->localPosition);
            world.Destroy(*removed);
        }

    ClearAdditionalLists();
}

// Needs both a Baloon on the object and a level, and otherwise does nothing. Time and
// double-points balloons get the same effects as after a pierce touch, but without the sound.
void FingerPower::ClickOnBaloonWithoutRaycast(SceneObject& baloon) {
    Baloon* kind = baloon.GetComponent<Baloon>();
    LevelManager* level = LevelManager::Instance(GetWorld());
    if (!kind || !level)
        return;
    // A balloon whose body is already off was popped and waits for its removal.
    if (auto* body = ComponentOf<Collider2D>(ChildOf(&baloon, 0)); body && !body->Enabled())
        return;
    World& world = GetWorld();
    switch (kind->Kind()) {
    case BaloonKind::Plain:
        level->ScorePoint(1);
        level->PlayAddPointOnPosition(baloon.localPosition, 1);
        StartDelayedDestroy(&baloon);
        break;
    case BaloonKind::Toy:
        // Moved before the position is read below, so the label is placed by the position under
        // the toy holder.
        if (SceneObject* toys = level->toysHolder.Get())
            baloon.SetParent(toys, true);
        // More than two children means the balloon body is still there with the toy at child 2.
        // With three children the pop scores 1 and removes child 0, leaving two; the next pop then
        // takes the other branch, scores 3 and removes the rest.
        if (baloon.ChildCount() > 2) {
            ToyDrop(*level, baloon, *kind);
            world.log.Info("Samo balon kod igrackice");
            level->ScorePoint(1);
            level->PlayAddPointOnPosition(baloon.localPosition, 1);
            StartDelayedDestroy(baloon.GetChild(0));
        } else {
            world.log.Info("Igrackica");
            level->ScorePoint(3);
            level->PlayAddPointOnPosition(baloon.localPosition, 3);
            StartDelayedDestroy(&baloon);
        }
        break;
    case BaloonKind::Cluster:
        // Without its body at child 0 the cluster was popped already and its release is under way.
        if (!ComponentOf<Collider2D>(ChildOf(&baloon, 0)))
            return;
        // The body still occupies child 0 at this moment, so the inner group is found at child 1.
        if (auto* spread = ComponentOf<Animator>(ChildOf(baloon.GetChild(1), 0)))
            spread->Play("BaloonsSpread");
        level->ScorePoint(1);
        level->PlayAddPointOnPosition(baloon.localPosition, 1);
        StartRelease(baloon);
        // The body goes, as after a touch, so that the release finds the group at child 0.
        if (baloon.ChildCount() >= 2)
            StartDelayedDestroy(baloon.GetChild(0));
        break;
    case BaloonKind::AddTime:
        level->PlayAddTimeOnPosition(baloon.localPosition);
        if (Timer* timer = level->timer.Get())
            timer->AddTime(level->addTimeAmount);
        StartDelayedDestroy(&baloon);
        break;
    case BaloonKind::LoseTime:
        level->PlayLoseTimeOnPosition(baloon.localPosition);
        if (Timer* timer = level->timer.Get())
            timer->AddTime(-level->substractTimeAmount);
        StartDelayedDestroy(&baloon);
        break;
    case BaloonKind::DoublePoints:
        OpenDoublePoints(*level);
        StartDelayedDestroy(&baloon);
        break;
    // Bombs end up here and are neither scored nor removed: a chain destroys the bombs it has
    // listed by itself.
    default:
        break;
    }
}

Routine FingerPower::ChangeParentForInnerBallonsToBaloonsHolder(Ref<SceneObject> baloon) {
    // Longer than the 0.1 s after which the body is destroyed, so by now the inner group has moved
    // up from child 1 to child 0. Shortening this wait below that delay would make the lookup
    // below find the body instead.
    co_await WaitForSeconds(0.17f);
    SceneObject* cluster = baloon.Get();
    if (!cluster)
        co_return;
    World& world = GetWorld();
    SceneObject* moreBaloons = ChildOf(cluster->GetChild(0), 0);
    if (auto* spread = ComponentOf<Animator>(moreBaloons)) {
        spread->StopPlayback();
        spread->SetEnabled(false);
    }
    if (moreBaloons) {
        // Sorted into separate lists first, because changing a child's parent alters the list
        // being walked.
        std::vector<SceneObject*> inner;
        std::vector<SceneObject*> others;
        for (const auto& child : moreBaloons->Children())
            (child->GetComponent<Baloon>() ? inner : others).push_back(child.get());
        LevelManager* level = LevelManager::Instance(world);
        SceneObject* holder = level ? level->baloonsHolder.Get() : nullptr;
        // Without a holder to go to, the inner balloons go with the cluster.
        if (holder)
            for (SceneObject* released : inner) {
                released->SetParent(holder, true);
                // Each released balloon draws its own speed from the level's range, so they drift
                // apart instead of rising as a block.
                released->GetComponent<Baloon>()->movingSpeed =
                    world.random.Range(level->minBaloonSpeed, level->maxBaloonSpeed);
            }
        for (SceneObject* rest : others)
            world.Destroy(*rest);
    }
    // Comes last, since whatever is still below the cluster goes with it; the released balloons
    // must have left by then.
    world.Destroy(*cluster);
}

Routine FingerPower::CallDestroyBaloonsWithBombAfterDelay(Ref<SceneObject> bombBaloon) {
    co_await WaitForSeconds(0.05f);
    // Bomb and level are both looked up after the wait, and the blast is dropped if either is
    // gone. The range test needs the bomb as its centre.
    SceneObject* bomb = bombBaloon.Get();
    LevelManager* level = LevelManager::Instance(GetWorld());
    if (!bomb || !level)
        co_return;
    // Collected first: a popped toy moves between the holders while they are walked.
    for (SceneObject* holder : {level->toysHolder.Get(), level->baloonsHolder.Get()})
        if (holder)
            for (const auto& child : holder->Children())
                if (InBlastRange(*child, *bomb))
                    listOfObjectsThatNeedCallingClickOn.emplace_back(child.get());
    for (size_t i = 0; i < listOfObjectsThatNeedCallingClickOn.size(); ++i)
        if (SceneObject* target = listOfObjectsThatNeedCallingClickOn[i].Get())
            ClickOnBaloonWithoutRaycast(*target);
    // Emptied at the end so that the next blast or chain does not meet these targets again.
    listOfObjectsThatNeedCallingClickOn.clear();
}
