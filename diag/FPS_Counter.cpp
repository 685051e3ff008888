#include "diag/FPS_Counter.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <cmath>
#include <cstdio>

void FPS_Counter::Describe(FieldWriter& w) const {
    w.Field("updateInterval", updateInterval);
    w.Field("accum", accum);
    w.Field("frames", frames);
    w.Field("timeleft", timeleft);
    w.Field("FPS_Text", FPS_Text);
    w.Field("screenresolution", screenresolution);
}

void FPS_Counter::Start() {
    timeleft = updateInterval;
    FPS_Text = Object().GetComponent<Text>();
    if (Text* label = screenresolution.Get()) {
        World& world = GetWorld();
        label->text = std::to_string(world.ScreenWidth()) + "      " + std::to_string(world.ScreenHeight());
    }
}

// Counted in real frame time: the game's time stands still during a pause, the frames do not.
void FPS_Counter::Update() {
    const float dt = GetWorld().time.unscaledDeltaTime;
    if (dt <= 0)
        return;
    timeleft -= dt;
    accum += 1 / dt;
    ++frames;
    if (timeleft > 0)
        return;
    // The colour follows the rate as shown, so "15.00 FPS" is never red.
    const float rate = std::round(accum / static_cast<float>(frames) * 100) / 100;
    if (Text* label = FPS_Text.Get()) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.2f FPS", static_cast<double>(rate));
        label->text = shown;
        if (rate < 15)
            label->color = Color::Red();
        else if (rate < 25)
            label->color = {1, 1, 0, 1};
        else
            label->color = {0, 1, 0, 1};
    }
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}
