#pragma once

class BehaviourTree;
class Component;
struct Blackboard;

// What the nodes of a tree share. Nodes hold it as the interface and downcast to the kind they need.
struct IBlackboard {
    virtual ~IBlackboard() {}
    // This blackboard as a tree's own, or null when it is another kind (a cast without a type search,
    // for nodes that ask every tick).
    virtual Blackboard* Board() { return nullptr; }
};

// The blackboard of one tree, embedded in its BehaviourTree component. Through mTree a node reaches
// the entity that runs the tree; mUnit is the entity's player, enemy or boss behaviour, which sets
// itself here in its Init (and takes itself out again with BehaviourTree::ClearUnit). The tree only
// holds it: the nodes that use it cast it to the kind they need.
struct Blackboard : IBlackboard {
    Blackboard* Board() override { return this; }

    BehaviourTree* mTree = nullptr;
    Component* mUnit = nullptr;
};
