/*
 * Keeps a reference to its World, which must outlive it.
 */
#pragma once

class World;

class Audio {
public:
    explicit Audio(World& world);

private:
    World& world;
};
