#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Text;

// Frame-rate display on an object with a text label: the average rate over each interval as
// "59.94 FPS", red below 15, yellow below 25, green from 25; the screen size once on a second
// label when one is given.
class FPS_Counter : public ComponentType<FPS_Counter> {
public:
    const char* TypeName() const override { return "FPS_Counter"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;
    void Update() override;

    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    Ref<Text> FPS_Text;
    // Optional.
    Ref<Text> screenresolution;
};
