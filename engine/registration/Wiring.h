#pragma once
#include <span>

class IEngine;

// Joins the layers: fills every slot through which a lower folder reaches the implementation above it
// (the component, node and button tables, the map and level sides of the world, the editor's views,
// the scenes and game-flow modules the cameras and package switches ask for, the core's hooks into
// sound, cameras and items). The launcher calls it before its modules start, and the test and
// benchmark programs before their first test. Reads of `engine` happen later, when the slots are used,
// so it may still be empty.
void Wire(IEngine& engine);
// Empties every slot Wire filled. Safe to call without Wire, and twice.
void Unwire();

// One slot of the list Wire walks.
struct WiringEntry {
    // The slot as the code names it, "StoreLayer::slot".
    const char* name;
    // The slot itself (a Slot<T>).
    const void* slot;
    // What Wire installs: the object's or the function's address. Null for a port, a slot that keeps
    // its own default (the window, input or sound) and that only tests install into.
    const void* side;
    // Installs `side` or empties the slot; null for a port.
    void (*fill)(const WiringEntry& entry, bool wire);
    // What the slot answers now, as an address.
    const void* (*held)(const WiringEntry& entry);
};

// Every slot in engine/, in the order Wire fills them: the one list of what is wired where.
std::span<const WiringEntry> WiringList();
