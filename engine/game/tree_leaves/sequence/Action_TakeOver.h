#pragma once
#include <string_view>

#include "game/tree_leaves/player/PlayerLeaf.h"
#include "game/tree_leaves/sequence/BlockSequence.h"

class BehaviourWisp;
class ECS;
class TextManager;

// The game's ending after the boss: a timeline of the wisp's and the player's lines, the player's
// transformation and the camera's move to the end room, then the credits package. Each named block
// acts once as it becomes current; the others only take their time. A missing wisp (or one without
// its BehaviourWisp or TextManager) skips the wisp's lines, a player without its TextManager or
// Animator skips its own parts, each with one line; the timeline still runs to the credits.
struct Action_TakeOver : PlayerLeaf {
    BlockSequence mSequence;

    // "SequenceBlocks": the timeline.
    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    // Copies the whole timeline, its progress included.
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_TakeOver"; }

private:
    // The block's entry action; false for a name the ending does not know.
    bool Enter(const std::string& block);
    void WispSays(ECS& store, const char* line);
    void PlayerSays(std::string_view line);

    MissingNote mMissingWisp;
};
