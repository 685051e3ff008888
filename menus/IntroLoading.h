#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// The plain start-up of the intro scene: after a short wait it goes on to "Splash".
class IntroLoading : public ComponentType<IntroLoading> {
public:
    const char* TypeName() const override { return "IntroLoading"; }
    void Start() override;

    // Kept for buttons bound to it; the intro moves on by itself.
    void LoadSpashScreen();

private:
    Routine StartUp();
};
