#pragma once

class BehaviourTree;
class BehaviourUnit;

// What the nodes of a tree share. Nodes hold it as the interface and downcast to the kind they need.
struct IBlackboard {
    virtual ~IBlackboard() {}
};

// The blackboard of one tree, embedded in its BehaviourTree component. Through mTree a node reaches
// the entity that runs the tree; mUnit is the entity's player, enemy or boss behaviour, which sets
// itself here in its Init (and takes itself out again with BehaviourTree::ClearUnit).
struct Blackboard : IBlackboard {
    BehaviourTree* mTree = nullptr;
    BehaviourUnit* mUnit = nullptr;
};
