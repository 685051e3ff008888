/*
 * Runs the intro's wait as a routine begun in Start, so frames go on during the three seconds.
 */
#include "menus/IntroLoading.h"

#include "engine/core/World.h"

namespace {
constexpr float introSeconds = 3.0f;
} // namespace

void IntroLoading::Start() {
    StartRoutine("StartUp", StartUp());
}

void IntroLoading::LoadSpashScreen() {}

Routine IntroLoading::StartUp() {
    co_await WaitForSeconds(introSeconds);
    GetWorld().scenes.LoadScene("Splash");
}
