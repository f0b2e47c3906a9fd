#pragma once
#include <string_view>

#include "behaviour_tree/Blackboard.h"
#include "behaviour_tree/Branch.h"
#include "ecs/ECS.h"

// What a node reaches through its tree's blackboard: the tree component, the entity's store and its
// other components, and the unit. Any step may be missing (a node outside a tree, a tree not yet
// initialised, a unit that has gone); the answer is then null, or 0 for the entity.
namespace BranchContext {

Blackboard* BoardOf(const Branch& node);
BehaviourTree* TreeOf(const Branch& node);
ECS* StoreOf(const Branch& node);
unsigned EntityOf(const Branch& node);

// The entity's component of type T, or null.
template <class T>
T* ComponentOf(const Branch& node) {
    ECS* store = StoreOf(node);
    if (store == nullptr)
        return nullptr;
    ComponentManager<T>* manager = store->FindComponentManager<T>();
    return manager != nullptr ? manager->Find(EntityOf(node)) : nullptr;
}

// Sets `out` to the entity's component of type T; true when there is one.
template <class T>
bool Need(const Branch& node, T*& out) {
    out = ComponentOf<T>(node);
    return out != nullptr;
}

// The blackboard's unit as U (a player, enemy or boss behaviour), or null when there is none or it
// is of another class.
template <class U>
U* UnitOf(const Branch& node) {
    Blackboard* board = BoardOf(node);
    return board != nullptr ? dynamic_cast<U*>(board->mUnit) : nullptr;
}

} // namespace BranchContext

// A node's note that something it needs is missing: one line the first time, silence after, so a
// node that ticks every frame does not flood the log. The node then stores and returns its safe
// result: Success for an action, Failure for a condition, unless its type names another.
class MissingNote {
public:
    // Prints "Behaviour tree: <node type> on entity <id> has no <what>; skipped" the first time.
    void Report(const Branch& node, std::string_view what);
    bool Reported() const { return mReported; }

private:
    bool mReported = false;
};
