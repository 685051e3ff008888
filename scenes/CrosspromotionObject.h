#pragma once

class World;

// The promotion loader's persistent object "Crosspromotion", made once per app start.
void CreateCrosspromotionObject(World& world);
