/*
 * Plays the ending by stepping a BlockSequence and looking up each block's name in a fixed table.
 * Tick hands Enter to the sequence, which calls it with the current block until Enter reports the
 * name as known. Enter then carries out the parts its table row asks for, through WispSays,
 * PlayerSays, the Animator or the entity factory. When the timeline has run out, Tick switches to
 * the credits, deactivates the cut-scene and resets the sequence.
 */
#include "game/tree_leaves/sequence/Action_TakeOver.h"

#include "audio/QWSound.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "game/GameCodePackages.h"
#include "game/QWCutsceneManager.h"
#include "game/ability/BehaviourWisp.h"
#include "graphics/Animator.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "ui/TextManager.h"

namespace {

// What a block does as it becomes current: the wisp's line and the player's text (null: untouched),
// the transformation, the camera's move to the end room.
struct BlockAction {
    const char* block;
    const char* wispLine;
    const char* playerLine;
    bool transform;
    bool camera;
};

// The names must equal the "BlockName" values of the timeline exactly. "Begin Silence" has nothing
// to do, but its row makes the name known, so the block is marked entered instead of being offered
// on each tick.
constexpr BlockAction kBlocks[] = {
    {"Begin Silence", nullptr, nullptr, false, false},
    {"Wisp Line 1", "At long last, we defeated the corrupted king!", nullptr, false, false},
    {"Wisp Line 2", "Now we can save the village!", nullptr, false, false},
    {"Wisp Line 3", "Let us go and tell the villagers.", nullptr, false, false},
    {"Take over line 1", "", "No.", false, false},
    {"Take over transform", nullptr, "", true, false},
    {"Take over last line", nullptr, "Let them come...", false, false},
    {"Take over end lines", "...", "", false, false},
    {"Camera Reposition", "", "", false, true},
};

template <class T>
T* ComponentIn(ECS& store, unsigned id) {
    auto* manager = store.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

} // namespace

void Action_TakeOver::Read(rapidjson::Value& value) {
    if (const rapidjson::Value* blocks = value.IsObject() ? JsonHelper::Find(value, "SequenceBlocks") : nullptr)
        mSequence.Read(*blocks);
}

// The wisp is looked up by name for every line, so no pointer to it is kept between blocks. An id
// of 0 counts as no wisp. The same line serves as both the normal and the gamepad text.
void Action_TakeOver::WispSays(ECS& store, const char* line) {
    const unsigned wisp = store.EManager().GetIDByName("Wisp");
    auto* behaviour = wisp != 0 ? ComponentIn<BehaviourWisp>(store, wisp) : nullptr;
    if (behaviour == nullptr || ComponentIn<TextManager>(store, wisp) == nullptr) {
        mMissingWisp.Report(*this, "\"Wisp\" entity with a BehaviourWisp and a TextManager; its lines");
        return;
    }
    behaviour->Speak(line, line);
}

void Action_TakeOver::PlayerSays(std::string_view line) {
    if (auto* text = BranchContext::ComponentOf<TextManager>(*this))
        text->UpdateText(line);
    else
        mMissing.Report(*this, "TextManager on the player; its lines");
}

// The answer says whether the name is known, not whether the actions worked. A block with a
// missing wisp, animator or text is therefore still marked entered and is not tried again.
bool Action_TakeOver::Enter(const std::string& block) {
    const BlockAction* action = nullptr;
    for (const BlockAction& known : kBlocks)
        if (block == known.block)
            action = &known;
    if (action == nullptr)
        return false;
    ECS* store = BranchContext::StoreOf(*this);
    if (store == nullptr) {
        mMissing.Report(*this, "tree");
        return true;
    }
    if (action->wispLine != nullptr)
        WispSays(*store, action->wispLine);
    if (action->playerLine != nullptr)
        PlayerSays(action->playerLine);
    if (action->transform) {
        if (auto* animator = BranchContext::ComponentOf<Animator>(*this))
            animator->Play("TakeOver", false, "TakeOver");
        else
            mMissing.Report(*this, "Animator on the player; its transformation");
    }
    if (action->camera) {
        QWEntityFactory::Build(store, "CameraTriggerEndRoom");
        QWSound::PostEvent("TO_BATTLE_BGM", QWSound::UniversalGOID());
    }
    return true;
}

BranchStatus Action_TakeOver::Tick() {
    if (!mSequence.Step([this](const std::string& block) { return Enter(block); }))
        return mStatus = BranchStatus::Running;
    // The credits roll in a package of their own, with no game camera: the lines rise up the window and
    // the last one hands over to the title screen.
    if (auto* scenes = QWEngine::Instance().Get<QWSceneManager>())
        scenes->SwitchScene(gamepackages::kCredits, false, -1.0f);
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->DeactivateCutscene();
    // Without this the sequence would still count as running with nothing pending, and another
    // tick would switch scenes at once instead of starting from the first block.
    mSequence.Stop();
    return mStatus = BranchStatus::Success;
}

Branch* Action_TakeOver::Clone() {
    Branch* copy = Branch::Clone();
    // The sequence holds its blocks by value, so after the copy the two timelines advance
    // independently.
    if (auto* takeOver = dynamic_cast<Action_TakeOver*>(copy))
        takeOver->mSequence = mSequence;
    return copy;
}
