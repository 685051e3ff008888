#pragma once

#include "engine/core/Backend.h"
#include "platform/headless/Script.h"

#include <array>
#include <string>
#include <vector>

class World;

// Feeds a script into the world as touches, keys and app events, frame by frame, through the
// same input path a finger takes.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Script script);
    void PollEvents(World& world) override;

    // Set when a line could not be carried out ("line 4: up of slot 2 that is not down").
    const std::string& Failure() const { return failure; }
    bool QuitRequested() const { return quit; }
    // Snapshot targets due this frame ("" for the whole scene), taken by the runner after the frame.
    std::vector<std::string> TakeSnapshots();

private:
    struct Slot {
        bool live = false;
        bool tap = false;   // ends the frame after it begins
        bool began = false; // this frame
        bool moved = false;
        bool up = false;
        bool cancelled = false;
        bool endReported = false;
        Vec2 position;
    };
    void Apply(const ScriptCommand& c, World& world);
    // The screen point of a script's point, or false with a warning when it names nothing or
    // lies off the screen (an info line for an optional touch, which expects that).
    bool Resolve(const ScriptCommand::Point& p, World& world, const ScriptCommand& c, Vec2& out);
    bool Locate(const ScriptCommand::Point& p, World& world, const ScriptCommand& c, Vec2& out);
    void ApplyAd(const ScriptCommand& c, World& world);
    void BuildTouches(World& world);

    Script script;
    // Command indices by when they fall due, each list in time order, and how far each has been
    // taken; the commands of one frame run in file order.
    std::vector<size_t> byFrame, bySeconds;
    size_t nextByFrame = 0, nextBySeconds = 0;
    std::vector<size_t> due;
    std::array<Slot, 10> slots;
    std::vector<std::string> snapshots;
    std::string failure;
    bool quit = false;
};
