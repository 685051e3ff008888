#pragma once

class World;

// Builds the persistent shared-settings object, unless one exists already.
void CreateGlobalVariablesObject(World& world);
