#pragma once

class World;

// Builds the persistent loading overlay, hidden, unless one exists already.
void CreateFakeLoadingObject(World& world);
