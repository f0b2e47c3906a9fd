/*
 * Picks what the boss does next by drawing from weighted bins and then changing the weights. The
 * action and spell bins belong to the boss, while the bin of turns belongs to its leaf. The first
 * two leaves share DrawingBoss, which finds the boss or supplies the result to return early. A
 * drawn spell only requests its element through mNextElement and mIsTransforming; the change
 * itself is carried out elsewhere. The move direction passes from leaf to leaf through the boss,
 * its length being the patrol speed.
 */
#include "game/tree_leaves/boss/BossDraws.h"

#include <algorithm>
#include <cmath>

#include "game/tree_leaves/boss/BossNode.h"
#include "core/Random.h"
#include "ecs/ECS.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace {

using BossState = BehaviourBoss::BossState;
using SPELL = BehaviourBoss::SPELL;

constexpr float kRadiansPerDegree = 0.017453294f;
constexpr BossState kActions[] = {BossState::Spellcast, BossState::Hover, BossState::Idle};

BehaviourUnit::Elements ElementOf(SPELL spell) {
    switch (spell) {
    case SPELL::Earth:
        return BehaviourUnit::Earth;
    case SPELL::Lightning:
        return BehaviourUnit::Lightning;
    case SPELL::Fire:
        return BehaviourUnit::Fire;
    default:
        return BehaviourUnit::Powerless;
    }
}

// The boss of a drawing leaf, with its Physics. Null, with the result to give in `early`, without a
// tree's blackboard (None, nothing stored) or without the boss or its Physics (Success, one line).
BehaviourBoss* DrawingBoss(Branch& node, MissingNote& note, BranchStatus& early) {
    if (BranchContext::BoardOf(node) == nullptr) {
        early = BranchStatus::None;
        return nullptr;
    }
    BossParts parts;
    if (!BossNode::Resolve(node, BossNode::kBody, parts, note)) {
        early = node.mStatus = BranchStatus::Success;
        return nullptr;
    }
    return parts.boss;
}

} // namespace

// ---- BossAction_SetNextAction ----

bool BossAction_SetNextAction::InHistory(BossState action) const {
    return std::find(mHistory.begin(), mHistory.end(), action) != mHistory.end();
}

BranchStatus BossAction_SetNextAction::Tick() {
    BranchStatus early = BranchStatus::None;
    BehaviourBoss* found = DrawingBoss(*this, mMissing, early);
    if (found == nullptr)
        return early;
    BehaviourBoss& boss = *found;
    boss.LocatePlayer();
    boss.UpdateFacingSuffix();
    const float angle = boss.PlayerAngle() * kRadiansPerDegree;
    // The vector holds a speed as well as a direction: an angle of 0 and a patrol speed of 50 give
    // (50, 0). It is set again on each tick, also when the draw below is rejected.
    boss.SetMoveDirection(vector2D(std::cos(angle), std::sin(angle)) * boss.PatrolSpeed());

    RandomBalancedBin<BossState>& bin = boss.ActionBin();
    const BossState drawn = bin.DrawItem();
    if (!InHistory(drawn)) {
        // Added before the oldest is dropped, so the list briefly holds three: [Hover, Idle] and a
        // drawn Spellcast end as [Idle, Spellcast]. With two of the three actions in the history,
        // just the remaining one can be taken.
        mHistory.push_back(drawn);
        if (mHistory.size() > 2)
            mHistory.erase(mHistory.begin());
        boss.SetCurrentAction(drawn);
        bin.AddToItem(drawn, Random::RangeInt(-10, -5));
        return mStatus = BranchStatus::Success;
    }
    // Taken lately: make room for the others and draw again next tick.
    bin.AddToItem(drawn, -50);
    for (BossState action : kActions)
        if (!InHistory(action))
            bin.AddToItem(action, 50);
    return mStatus = BranchStatus::Running;
}

// ---- BossAction_SetNextSpell ----

void BossAction_SetNextSpell::Read(rapidjson::Value& value) { BossNode::ReadFlag(*this, value, "OneSpell", mOneSpell); }

void BossAction_SetNextSpell::WeighByPlayerGround(BehaviourBoss& boss) {
    ECS* store = BranchContext::StoreOf(*this);
    const unsigned player = store != nullptr ? mPlayer.Find(*store) : 0;
    if (player == 0)
        return;
    auto* bodies = store->FindComponentManager<Physics>();
    auto* feet = store->FindComponentManager<ColliderPlatforming>();
    Physics* body = bodies != nullptr ? bodies->Find(player) : nullptr;
    ColliderPlatforming* collider = feet != nullptr ? feet->Find(player) : nullptr;
    if (body == nullptr || collider == nullptr) {
        mPlayerMissing.Report(*this, "\"Player\" with a Physics and a ColliderPlatforming; the spell weights stay");
        return;
    }
    // Off the ground there is no tile to judge by, so the weight stays.
    if (body->GetVerticalDispalcement() != Physics::Grounded)
        return;
    const int change =
        collider->GetCollisionRecord().tile.isFloor ? Random::RangeInt(0, 25) : Random::RangeInt(-25, -10);
    boss.SpellBin().AddToItem(boss.GetCurrentSpell(), change);
}

BranchStatus BossAction_SetNextSpell::Tick() {
    BranchStatus early = BranchStatus::None;
    BehaviourBoss* found = DrawingBoss(*this, mMissing, early);
    if (found == nullptr)
        return early;
    BehaviourBoss& boss = *found;
    // Must come before SetCurrentSpell below: it adjusts the weight of the spell from the previous
    // draw, which is still the current one here.
    WeighByPlayerGround(boss);

    const SPELL drawn = boss.SpellBin().DrawItem();
    // The flag is tested after the draw, so a Failure tick discards what it drew and leaves the
    // current spell, the element and the flag for transforming alone.
    if (mOneSpell && mSpellChosen) {
        mSpellChosen = false;
        return mStatus = BranchStatus::Failure;
    }
    const BehaviourUnit::Elements element = ElementOf(drawn);
    // Only the request is stored; mElement keeps its old value until the change has played. A
    // spell of the element already worn asks for nothing.
    if (boss.mElement != element) {
        boss.mNextElement = element;
        boss.mIsTransforming = true;
    }
    boss.SetCurrentSpell(drawn);
    boss.SpellBin().AddToItem(drawn, Random::RangeInt(-10, -5));
    if (mOneSpell)
        mSpellChosen = true;
    return mStatus = BranchStatus::Success;
}

Branch* BossAction_SetNextSpell::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* node = dynamic_cast<BossAction_SetNextSpell*>(copy)) {
        node->mOneSpell = mOneSpell;
        node->mSpellChosen = mSpellChosen;
    }
    return copy;
}

// ---- BossAction_SetMoveDirection ----

void BossAction_SetMoveDirection::Init() {
    for (BossDirection direction : {TurnLeft, TurnRight, Reverse, Keep})
        mDirectionBin.SetItem(direction, 25);
    mDirectionBin.SetMaxValue(100);
}

BranchStatus BossAction_SetMoveDirection::Tick() {
    // Drawn ahead of the checks, but the weight is lowered only at the end, so a tick without a
    // boss leaves the weights to the draw alone.
    const BossDirection turn = mDirectionBin.DrawItem();
    if (BranchContext::BoardOf(*this) == nullptr)
        return mStatus = BranchStatus::Success;
    BossParts parts;
    if (!BossNode::Resolve(*this, BossNode::kBody, parts, mMissing))
        return mStatus = BranchStatus::Success;
    const vector2D d = parts.boss->GetMoveDirection();
    // Every turn keeps the vector's length, and so the patrol speed: (3, 4) becomes (-4, 3), (4,
    // -3) or (-3, -4).
    switch (turn) {
    case TurnLeft:
        parts.boss->SetMoveDirection(vector2D(-d.y, d.x));
        break;
    case TurnRight:
        parts.boss->SetMoveDirection(vector2D(d.y, -d.x));
        break;
    case Reverse:
        parts.boss->SetMoveDirection(vector2D(-d.x, -d.y));
        break;
    default:
        break;
    }
    mDirectionBin.AddToItem(turn, Random::RangeInt(-50, -10));
    return mStatus = BranchStatus::Success;
}

Branch* BossAction_SetMoveDirection::Clone() {
    Branch* copy = Branch::Clone();
    // The weights go along as they stand, so the copy continues with the same leanings until its
    // Init resets them.
    if (auto* node = dynamic_cast<BossAction_SetMoveDirection*>(copy))
        node->mDirectionBin = mDirectionBin;
    return copy;
}
