/*
 * Carries each operation on a composite down to its children in list order. Read fills the list
 * through the factory and Shutdown empties it; in between, the calls recurse, so one call on the
 * root reaches the whole tree.
 */
#include "behaviour_tree/CompositeBranch.h"

#include <algorithm>

#include "behaviour_tree/QWBranchFactory.h"

void CompositeBranch::Read(rapidjson::Value& value) {
    if (!value.IsArray() || value.Empty())
        return;
    for (rapidjson::Value& entry : value.GetArray()) {
        // An entry that yields no node is skipped, so later children move up one place in the
        // list.
        if (Branch* child = QWBranchFactory::ReadNode(entry))
            Adopt(child);
    }
}

void CompositeBranch::Init() {
    for (Branch* child : mChildren)
        child->Init();
}

void CompositeBranch::Shutdown() {
    for (Branch* child : mChildren) {
        // Shutdown must come before delete: it frees the child's own children, which its
        // destructor does not.
        child->Shutdown();
        delete child;
    }
    mChildren.clear();
}

Branch* CompositeBranch::Clone() {
    Branch* copy = QWBranchFactory::CreateNode(GetName());
    if (copy == nullptr)
        return nullptr;
    copy->mStatus = mStatus;
    for (Branch* child : mChildren) {
        Branch* childCopy = child->Clone();
        if (childCopy == nullptr)
            continue;
        // A child's Clone need not copy the status, so it is set here.
        childCopy->mStatus = child->mStatus;
        copy->Adopt(childCopy);
    }
    return copy;
}

void CompositeBranch::RemoveChild(Branch* child) {
    auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found != mChildren.end())
        mChildren.erase(found);
}

void CompositeBranch::SetBlackboard(IBlackboard* blackboard) {
    if (blackboard == nullptr)
        return;
    for (Branch* child : mChildren) {
        // Set first, because PropagateBlackboard hands on the child's own pointer.
        child->mBlackboard = blackboard;
        child->PropagateBlackboard();
    }
}

void CompositeBranch::PropagateBlackboard() {
    for (Branch* child : mChildren) {
        child->mBlackboard = mBlackboard;
        child->PropagateBlackboard();
    }
}

void CompositeBranch::Reset() {
    mStatus = BranchStatus::None;
    for (Branch* child : mChildren)
        child->Reset();
}
