#pragma once

// Frame clock of the world. Written only by World::Step.
struct Time {
    float timeScale = 1;
    float deltaTime = 0;         // scaled seconds since the last frame
    float unscaledDeltaTime = 0; // real seconds since the last frame
    double time = 0;             // game clock: sum of scaled frame times
    double realtimeSinceStartup = 0;
    unsigned long long frameCount = 0; // the first frame is 0
    // Longest frame the clock accepts; a stall beyond it counts as this much.
    float maximumDeltaTime = 1.0f / 3.0f;
};
