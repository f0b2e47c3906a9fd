#pragma once
#include "core/RandomBin.h"

class Collider;

// The drop table of broken props, defeated enemies and the downed boss: a health flask, a mana flask
// or nothing, drawn from a balanced bin whose weights shift after every draw and lean towards health
// while the player is below half health. The bin lives for the whole run.
class ItemDrops {
public:
    enum Chance : int { HealthFlask = 0, ManaFlask = 1, NoDrop = 2 };

    // Drops never happen while this many entities tagged "Drop" lie in the layer.
    static constexpr int kDropLimit = 3;

    static ItemDrops& Instance();
    // Sets the start weights: health flask 10, mana flask 10, nothing 80 (maximum 100).
    static void Init();
    // Back to the start weights, whatever earlier draws did (tests start every run from here).
    static void ResetForTests();
    // The table as the process starts, before Init: no weights, so every draw falls on a health flask.
    static void ClearForTests();

    // Draws what the source's entity leaves and builds it in the source's layer, at the source's
    // position. A null source, or one of no layer, drops nothing.
    static void DropItem(Collider* source);

    static RandomBalancedBin<Chance> mDropChance;

private:
    ItemDrops() = default;
    ~ItemDrops() = default;
};
