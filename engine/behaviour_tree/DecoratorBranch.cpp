/*
 * Passes each operation on to the single child and does nothing where there is none. The child
 * comes from Read, Clone or AddChild and lives until Shutdown, which destroys it.
 */
#include "behaviour_tree/DecoratorBranch.h"

#include "behaviour_tree/QWBranchFactory.h"

void DecoratorBranch::Read(rapidjson::Value& value) {
    if (!value.IsObject())
        return;
    // The child is described in the same object as the decorator's own parameters, so derived
    // types read theirs from `value` as well.
    if (Branch* child = QWBranchFactory::ReadNode(value))
        Adopt(child);
}

void DecoratorBranch::Init() {
    if (mChild != nullptr)
        mChild->Init();
}

void DecoratorBranch::Shutdown() {
    if (mChild == nullptr)
        return;
    mChild->Shutdown();
    delete mChild;
    // Cleared so that a second Shutdown, or a Reset after it, finds no child to touch.
    mChild = nullptr;
}

Branch* DecoratorBranch::Clone() {
    Branch* copy = QWBranchFactory::CreateNode(GetName());
    if (copy == nullptr)
        return nullptr;
    copy->mStatus = mStatus;
    if (mChild != nullptr) {
        if (Branch* childCopy = mChild->Clone()) {
            childCopy->mStatus = mChild->mStatus;
            copy->Adopt(childCopy);
        }
    }
    return copy;
}

void DecoratorBranch::RemoveChild(Branch* child) {
    if (child == mChild)
        mChild = nullptr;
}

void DecoratorBranch::SetBlackboard(IBlackboard* blackboard) {
    if (blackboard == nullptr || mChild == nullptr)
        return;
    mChild->mBlackboard = blackboard;
    mChild->PropagateBlackboard();
}

void DecoratorBranch::PropagateBlackboard() {
    if (mChild == nullptr)
        return;
    // Unlike SetBlackboard, this hands on a null blackboard too.
    mChild->mBlackboard = mBlackboard;
    mChild->PropagateBlackboard();
}

void DecoratorBranch::Reset() {
    mStatus = BranchStatus::None;
    if (mChild != nullptr)
        mChild->Reset();
}
