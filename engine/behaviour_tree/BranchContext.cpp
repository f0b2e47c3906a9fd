/*
 * Walks from a node to its blackboard, then to the tree, then to the tree's store or entity id.
 * Each lookup builds on the one before and stops at the first null, so a caller tests only the
 * final answer.
 */
#include "behaviour_tree/BranchContext.h"

#include "behaviour_tree/BehaviourTree.h"
#include "core/Log.h"

namespace BranchContext {

Blackboard* BoardOf(const Branch& node) { return node.mBlackboard != nullptr ? node.mBlackboard->Board() : nullptr; }

BehaviourTree* TreeOf(const Branch& node) {
    Blackboard* board = BoardOf(node);
    return board != nullptr ? board->mTree : nullptr;
}

ECS* StoreOf(const Branch& node) {
    BehaviourTree* tree = TreeOf(node);
    return tree != nullptr ? tree->ParentECS() : nullptr;
}

unsigned EntityOf(const Branch& node) {
    BehaviourTree* tree = TreeOf(node);
    return tree != nullptr ? tree->ID() : 0;
}

} // namespace BranchContext

void MissingNote::Report(const Branch& node, std::string_view what) {
    if (mReported)
        return;
    // One flag serves the whole note, so a second missing thing reported through it stays silent
    // too.
    mReported = true;
    Log::Line() << "Behaviour tree: " << node.GetName() << " on entity " << BranchContext::EntityOf(node) << " has no "
                << what << "; skipped";
}
