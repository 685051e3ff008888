#pragma once

class World;

// Builds the persistent grown-up check, "ParentalGate", when the stored setting asks for it and
// none exists yet; without the setting the app has none and every link opens at once.
void CreateParentalGateObject(World& world);
