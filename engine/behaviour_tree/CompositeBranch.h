#pragma once
#include <vector>

#include "behaviour_tree/Branch.h"

// A node with an ordered list of children, which it owns. The list order is the order in which the
// composite ticks, initialises, resets, clones, shuts down and hands the blackboard to them.
struct CompositeBranch : Branch {
    std::vector<Branch*> mChildren;

    // Creates each child that an array of child entries describes and links it under this node.
    void Read(rapidjson::Value& value) override;
    void Init() override;
    // Shuts down and destroys every child, then empties the list.
    void Shutdown() override;
    // A deep copy: every child cloned with its status; resume marks are not copied.
    Branch* Clone() override;
    // Removes the first entry equal to `child`; the node is not destroyed.
    void RemoveChild(Branch* child) override;
    std::string_view GetName() const override { return "CompositeBranch"; }
    void SetBlackboard(IBlackboard* blackboard) override;
    void PropagateBlackboard() override;
    void AddChild(Branch* child) override { mChildren.push_back(child); }
    std::vector<Branch*>* GetChildren() override { return &mChildren; }
    void Reset() override;
};
