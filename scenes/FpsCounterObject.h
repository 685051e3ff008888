#pragma once

class World;

// Builds the persistent frame-rate display in the bottom-left corner, hidden, unless one exists.
void CreateFpsCounterObject(World& world);
// Shows or hides the frame-rate display, building it first when needed.
void ShowFpsCounter(World& world, bool shown);
// Shows a hidden frame-rate display and hides a shown one.
void ToggleFpsCounter(World& world);
