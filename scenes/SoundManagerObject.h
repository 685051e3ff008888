#pragma once

class World;

// Builds the persistent sound manager with a sound source per sound, unless one exists already.
void CreateSoundManagerObject(World& world);
