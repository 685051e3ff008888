#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>

// An element of an effect pool: plays one particle burst or floating label and is busy
// meanwhile.
class BaloonParticle : public ComponentType<BaloonParticle> {
public:
    const char* TypeName() const override { return "BaloonParticle"; }
    void Describe(FieldWriter& w) const override;

    // Set by the element's own routines only: busy while one plays.
    bool active = false;

    // Counts the elements of a world that have become free (made, or done playing), so that a pool
    // found all busy is known to be busy still until the count moves.
    struct Shared {
        unsigned long long freed = 0;
    };
    static Shared& In(World& world);

    void Awake() override;

    // Plays the particle system on this object for 1.4 s.
    void PlayBaloonParticle();
    // Plays the floating label on child 0 for 0.35 s.
    void PlayAddTimeAnimation();
    void PlayLoseTimeAnimation();
    // The same, with "+points" on the label at child 0 of child 0.
    void PlayAddPointAnimation(int points);
    // Writes the label at child 0 of child 0, for elements whose text follows the game.
    void ShowLabelText(std::string text);

private:
    Routine BaloonParticleCoroutine();
    Routine AddTimeCoroutine();
    Routine LoseTimeCoroutine();
    Routine AddPointCoroutine(int points);
    void PlayLabel();
    void Done();
};
