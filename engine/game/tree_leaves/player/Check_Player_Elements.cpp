/*
 * Gates a subtree on the player's current element: the wanted element is read from the tree's data
 * and compared on each tick, and the child is ticked only on a match.
 */
#include "game/tree_leaves/player/Check_Player_Elements.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "game/player/BehaviourPlayer.h"

void Check_Player_Elements::Read(rapidjson::Value& value) {
    if (JsonHelper::Has(value, "Element")) {
        if (JsonHelper::IsNumber(value, "Element"))
            mElement = static_cast<BehaviourUnit::Elements>(JsonHelper::GetInt(value, "Element", mElement));
        else
            Log::Line() << "Behaviour tree: Check_Player_Elements \"Element\" is not a number; it is ignored";
    }
    DecoratorBranch::Read(value);
}

BranchStatus Check_Player_Elements::Tick() {
    BehaviourPlayer* player = BranchContext::UnitOf<BehaviourPlayer>(*this);
    if (player == nullptr) {
        mMissing.Report(*this, "BehaviourPlayer unit");
        return mStatus = BranchStatus::Failure;
    }
    if (player->mElement != mElement)
        return mStatus = BranchStatus::Failure;
    return mStatus = TickChild(BranchStatus::Failure);
}

Branch* Check_Player_Elements::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    // The base clone comes back as a plain Branch pointer, so the cast is needed to reach
    // mElement; without this copy the clone would not carry the element read from the data.
    if (auto* check = dynamic_cast<Check_Player_Elements*>(copy))
        check->mElement = mElement;
    return copy;
}
