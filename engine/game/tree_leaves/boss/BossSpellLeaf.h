#pragma once
#include <rapidjson/document.h>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "game/tree_leaves/boss/BossNode.h"
#include "core/vector2D.h"
#include "ecs/ECS.h"
#include "game/level/NamedEntity.h"

class NavigationGrid;
class Physics;
class Transform;

// What a spell leaf works on during one tick: the boss node's parts (Transform, Physics, Animator)
// and the boss's store.
struct BossCast : BossParts {
    ECS* ecs = nullptr;
    // Where the store's "Player" stands (for the leaves that aim).
    vector2D player;
};

// The base of the leaves that cast the boss's spells: the lookup of the boss and its components, of
// the player and of the navigation grid, and the spell entities built from their archetypes.
// Whatever is missing gives one line the first time; the leaf then casts nothing and runs on, as a
// cast does (the boss's timers end it).
struct BossSpellLeaf : Leaf {
    void Init() override {}
    void Shutdown() override {}

protected:
    // Fills `cast` and marks the boss's Transform changed. False when the unit is not a boss or its
    // Transform, Physics or Animator is missing, or, with `aims`, when the store has no "Player" with
    // a Transform.
    bool Resolve(BossCast& cast, bool aims);
    // The level's navigation grid; null without a navigation module.
    const NavigationGrid* Grid();
    // A fresh entity of the archetype in the store with its Transform and its spell behaviour T; 0
    // when the archetype gave no such entity (what it did give is destroyed again).
    template <class T>
    unsigned Spawn(ECS& ecs, const char* archetype) {
        const unsigned id = Build(ecs, archetype);
        auto* spells = ecs.FindComponentManager<T>();
        if (id != 0 && spells != nullptr && spells->Find(id) != nullptr && HasTransform(ecs, id))
            return id;
        Discard(ecs, id, archetype);
        return 0;
    }
    // The spell entity's Transform (it has one: Spawn checked).
    static Transform& TransformOf(ECS& ecs, unsigned id);
    // The spell entity's Physics, or null.
    static Physics* BodyOf(ECS& ecs, unsigned id);

private:
    static unsigned Build(ECS& ecs, const char* archetype);
    static bool HasTransform(ECS& ecs, unsigned id);
    void Discard(ECS& ecs, unsigned id, const char* archetype);

    MissingNote mMissing;
    MissingNote mNoPlayer;
    MissingNote mBadSpell;
    NamedEntity mPlayer{"Player"};
};

// A spell leaf with a "Max" (an integer): how many spells one cast makes at most, never more than
// kMostSpells (a larger "Max" is cut to it with one line).
struct CountedSpellLeaf : BossSpellLeaf {
    static constexpr int kMostSpells = 64;
    int mMax = 0;

    void Read(rapidjson::Value& value) override;
    // A new node of the same type with the same "Max".
    Branch* Clone() override;
};
