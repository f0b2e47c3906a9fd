/*
 * Gates a unit's tree on its life: the child ticks while UnitIsAlive holds, and otherwise Tick
 * steers the death. StartDeath requests the "Death" cycle and shuts down what the living unit
 * used, and Tick waits until that cycle is done. Then the player goes through AfterPlayerDeath,
 * which counts the delay and restarts the game or starts a cut-scene, while another unit goes
 * through RemoveUnit, which hands out the rewards and marks the entity for destruction.
 * mAfterDeathTimer and mDeathSoundPosted carry the state of one death from tick to tick.
 */
#include "game/tree_leaves/enemy/EntityIsAlive.h"

#include "audio/Audio.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "game/ItemDrops.h"
#include "game/QWCutsceneManager.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/StaggerPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWSceneManager.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

namespace {

// The debug key that kills the player.
constexpr int kKillKey = 76; // L

} // namespace

void EntityIsAlive::Read(rapidjson::Value& value) {
    EnemyNode::ReadString(*this, value, "DeathParticleEmitter", mDeathParticles);
    EnemyNode::ReadString(*this, value, "DeathParticleSprite", mDeathParticleSprite);
    EnemyNode::ReadFloat(*this, value, "AfterDeathDelay", mAfterDeathDelay);
    EnemyNode::ReadString(*this, value, "DeathSFX", mDeathSound);
    DecoratorBranch::Read(value);
}

BranchStatus EntityIsAlive::Tick() {
    Blackboard* board = BranchContext::BoardOf(*this);
    if (board == nullptr)
        return BranchStatus::None;
    auto* unit = dynamic_cast<BehaviourUnit*>(board->mUnit);
    if (unit == nullptr) {
        mMissing.Report(*this, "unit");
        return mStatus = BranchStatus::Failure;
    }
    const bool isPlayer = EnemyNode::HasTag(*this, "Player");
    // The key acts on its release, and only with debugOn set. The health is emptied before
    // UnitIsAlive is asked, so the death can begin in this same tick.
    if (isPlayer && Input::KeyReleased(kKillKey)) {
        QWOptions* options = QWEngine::Instance().Get<QWOptions>();
        HealthPool* health = BranchContext::ComponentOf<HealthPool>(*this);
        if (options != nullptr && options->debugOn && health != nullptr)
            health->PoolCurr() = 0.0f;
    }
    if (unit->UnitIsAlive()) {
        // Armed again while the unit lives, because a player who is restored after a restart can
        // die again.
        mDeathSoundPosted = false;
        return mStatus = TickChild(BranchStatus::Success);
    }

    // Dead.
    if (mAfterDeathTimer >= 0.0f)
        mAfterDeathTimer += Time::DeltaTime();
    Animator* animator = BranchContext::ComponentOf<Animator>(*this);
    Animation* animation = BranchContext::ComponentOf<Animation>(*this);
    if (animator == nullptr || animation == nullptr) {
        mMissing.Report(*this, animator == nullptr ? "Animator" : "Animation");
        return mStatus = BranchStatus::Failure;
    }
    EnemyNode::Tint(*this, EnemyNode::kPlain);
    // Asked on every dead tick, so StartDeath runs again for as long as the Animator has not
    // switched to the cycle.
    if (!animator->IsCurrentAnim("Death"))
        StartDeath(*unit, isPlayer);
    if (isPlayer)
        HoldFallenPlayer();

    if (!animator->IsCurrentAnim("Death") || !animation->IsDone()) {
        // A boss passes on its child's result here, so its tree goes on during the fall; other
        // units stop at Running.
        if (EnemyNode::HasTag(*this, "Boss"))
            return mStatus = TickChild(BranchStatus::Failure);
        return BranchStatus::Running;
    }

    if (isPlayer)
        AfterPlayerDeath();
    else
        RemoveUnit(*unit);
    // Also the result on the ticks in which the player's delay is still being counted.
    return mStatus = BranchStatus::Failure;
}

void EntityIsAlive::StartDeath(BehaviourUnit& unit, bool isPlayer) {
    // Must come before the death sound, which is posted on the same Audio and could be cut off
    // with the rest.
    if (Audio* audio = BranchContext::ComponentOf<Audio>(*this))
        audio->InterruptAudio();
    // Used without a test because Tick has returned already when there is no Animator; a new
    // caller has to check the same.
    Animator& animator = *BranchContext::ComponentOf<Animator>(*this);
    animator.Play("Death", false);
    animator.Play("Death", true, "Powerless");
    // Keeps the sound to one post per death even when StartDeath runs on several ticks.
    if (!mDeathSoundPosted) {
        mDeathSoundPosted = true;
        EnemyNode::PostOnAudio(*this, mDeathSound);
    }
    if (!isPlayer) {
        if (StaggerPool* stagger = BranchContext::ComponentOf<StaggerPool>(*this))
            stagger->PoolCurr() = 0.0f;
        // Only switched off, not removed: RemoveUnit still hands this component to DropItem.
        if (ColliderHurt* hurtBox = BranchContext::ComponentOf<ColliderHurt>(*this))
            hurtBox->IsActive() = false;
        return;
    }
    ParticleEmitter* emitter = BranchContext::ComponentOf<ParticleEmitter>(*this);
    if (emitter != nullptr && !mDeathParticles.empty())
        emitter->SwitchParticle(mDeathParticles, mDeathParticleSprite);
    // A slowdown held at the moment of death is let go, or it could last into the fall and the
    // restart.
    if (Time::Slowed())
        Time::HoldSlowdown() = false;
    if (auto* player = dynamic_cast<BehaviourPlayer*>(&unit))
        player->TurnOffRequested() = false;
    EnemyNode::PostByName("PLAY_PLAYER_DEATH");
    EnemyNode::StopHorizontally(*this);
}

void EntityIsAlive::HoldFallenPlayer() {
    Physics* body = BranchContext::ComponentOf<Physics>(*this);
    if (body == nullptr)
        return;
    // The knock-back of the killing hit is still waiting in the body's forces; with no drag and no
    // move leaf ticking, it would carry the dead hero along the floor, into runes and doors.
    EnemyNode::StopHorizontally(*body);
    body->NetForce().x = 0.0f;
}

void EntityIsAlive::AfterPlayerDeath() {
    QWSceneManager* scenes = QWEngine::Instance().Get<QWSceneManager>();
    QWCutsceneManager* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>();
    // True only when both modules exist, so the cut-scene call below needs no test of its own.
    const bool bossHall = scenes != nullptr && cutscenes != nullptr && scenes->GetCurrent() == "Throne Room";
    // The first call turns -1 into 0, and Tick adds the time from then on. With a delay of 2 and
    // ticks of 0.5 the calls see 0, 0.5, 1, 1.5 and 2, and the fifth restarts the game.
    if (mAfterDeathTimer < 0.0f)
        mAfterDeathTimer = 0.0f;
    // In the boss's hall the pity and the continue menu follow the fall at once.
    if (!bossHall && mAfterDeathTimer < mAfterDeathDelay)
        return;
    if (bossHall) {
        cutscenes->ActivateCutscene("BossPity");
    } else {
        // A cut-scene under way at the death ends with it: the hero is back at the checkpoint under
        // the player's control, not the cut-scene's.
        if (cutscenes != nullptr && cutscenes->CutsceneActive())
            cutscenes->DeactivateCutscene();
        // This event also reaches each subscribed RestartLeaf, whose OnRestart resets its timer.
        EventList::RestartMainGameEvent().Invoke(1);
    }
    // Stops the count in Tick and lets the next death begin again at 0.
    mAfterDeathTimer = -1.0f;
}

void EntityIsAlive::RemoveUnit(BehaviourUnit& unit) {
    ECS* ecs = BranchContext::StoreOf(*this);
    const unsigned id = BranchContext::EntityOf(*this);
    // The node may tick again before the entity is gone; this return keeps the event, the mana and
    // the drop from coming twice.
    if (ecs == nullptr || ecs->EntityIsDestroyed(id))
        return;
    unit.DeathEvent().Invoke(static_cast<int>(id));
    // Both ways act at the start of the next update: the components below are still here.
    ecs->SetToDestroyEntity(id, true);

    // The gain uses the dead unit's maximum health, not what is left of it: a maximum of 200
    // against a mana maximum of 100 adds 2.
    const HealthPool* health = BranchContext::ComponentOf<HealthPool>(*this);
    const unsigned playerId = mPlayer.Find(*ecs);
    auto* players = ecs->FindComponentManager<BehaviourPlayer>();
    auto* manas = ecs->FindComponentManager<ManaPool>();
    // Both lookups need a component manager and a player id other than 0; failing either, the mana
    // step is skipped and the drop still follows.
    BehaviourPlayer* player = players != nullptr && playerId != 0 ? players->Find(playerId) : nullptr;
    ManaPool* mana = manas != nullptr && playerId != 0 ? manas->Find(playerId) : nullptr;
    // A player without mana to fill gets none (the gain is divided by its maximum).
    if (health != nullptr && player != nullptr && mana != nullptr && player->AllElementsUnlocked() &&
        mana->PoolMax() > 0.0f)
        mana->SetCurr(mana->PoolCurr() + health->PoolMax() / mana->PoolMax());

    ItemDrops::DropItem(BranchContext::ComponentOf<ColliderHurt>(*this));
}

// Only the settings read from JSON are carried over. The timer and the sound flag belong to one
// unit's death and are not copied here.
Branch* EntityIsAlive::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* alive = dynamic_cast<EntityIsAlive*>(copy)) {
        alive->mDeathParticles = mDeathParticles;
        alive->mDeathParticleSprite = mDeathParticleSprite;
        alive->mAfterDeathDelay = mAfterDeathDelay;
        alive->mDeathSound = mDeathSound;
    }
    return copy;
}
