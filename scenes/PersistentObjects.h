#pragma once

class World;

// Creates the objects that live for the whole app start (sound manager, shared settings and the
// others' managers), each once; call it before the first scene loads. Everything it creates at
// the top of the scene moves at once to the root that survives scene loads.
void CreatePersistentObjects(World& world);
