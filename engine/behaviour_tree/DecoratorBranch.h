#pragma once
#include "behaviour_tree/Branch.h"

// A node with one child, which it owns; the child may be absent. Decorator types tick their child as
// their rule says; every one of them tears the child down in its Shutdown.
struct DecoratorBranch : Branch {
    Branch* mChild = nullptr;

    // Creates the child that the node's own object names under "branchType".
    void Read(rapidjson::Value& value) override;
    void Init() override;
    void Shutdown() override;
    // A deep copy: the child cloned with its status.
    Branch* Clone() override;
    void RemoveChild(Branch* child) override;
    void SetBlackboard(IBlackboard* blackboard) override;
    void PropagateBlackboard() override;
    Branch* GetChild() override { return mChild; }
    // Replaces the child pointer (the previous child is not destroyed).
    void AddChild(Branch* child) override { mChild = child; }
    void Reset() override;

protected:
    // The child's result; `missing` when there is no child.
    BranchStatus TickChild(BranchStatus missing) { return mChild != nullptr ? mChild->Tick() : missing; }
};
