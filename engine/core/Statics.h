#pragma once

// The static members of the game's classes start afresh with each World. A class lists its
// statics with their first values once, in a Statics entry beside their definitions, and each
// World made runs every entry before anything else, so no state of an earlier world (or test)
// reaches the next. One game world lives at a time; a world made while another lives takes the
// statics over from it.
class Statics {
public:
    // Registers start for every World made from now on; for entries at namespace scope only.
    explicit Statics(void (*start)());
    Statics(const Statics&) = delete;
    Statics& operator=(const Statics&) = delete;

    // Runs every entry's start, in the order they registered.
    static void StartAll();

private:
    void (*const start)();
    Statics* next = nullptr;
    // The registry: constant-initialised, so entries may register during static initialisation.
    static constinit Statics* first;
    static constinit Statics* last;
};
