#include "game/player/BehaviourPlayer.h"

#include <algorithm>

#include "audio/Audio.h"
#include "behaviour_tree/BehaviourTree.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/QWCheckpointManager.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/tree_leaves/player/PlayerLeaf.h"
#include "graphics/Animator.h"
#include "graphics/TileLight.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWEntityFactory.h"
#include "world/ColliderPlatforming.h"
#include "world/MapFault.h"
#include "world/Physics.h"

namespace {

constexpr std::string_view kResetCallback = "ResetPlayer";
constexpr int kKeySlash = 47;
constexpr int kKeyBackslash = 92;

void ReadText(rapidjson::Value& object, const char* key, std::string& field) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsString(object, key))
        field = JsonHelper::GetString(object, key);
    else
        Log::Line() << "BehaviourPlayer: \"" << key << "\" is not a string; it keeps \"" << field << "\"";
}

void ReadNumber(rapidjson::Value& object, const char* key, float& field) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key))
        field = JsonHelper::GetFloat(object, key, field);
    else
        Log::Line() << "BehaviourPlayer: \"" << key << "\" is not a number; it keeps " << field;
}

void WriteText(Behaviour::PrettyWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void WriteNumber(Behaviour::PrettyWriter& writer, const char* key, float value) {
    writer.Key(key);
    SaveFile::Double(writer, value, std::string("BehaviourPlayer.") + key);
}

bool IsElement(BehaviourUnit::Elements element) {
    return element > BehaviourUnit::Powerless && element <= BehaviourUnit::Flare;
}

QWCheckpointManager* Checkpoints() { return QWEngine::Instance().Get<QWCheckpointManager>(); }

} // namespace

BehaviourPlayer::BehaviourPlayer(unsigned entityId) : BehaviourUnit(entityId) {}

BehaviourPlayer::~BehaviourPlayer() {
    if (Time::Slowed())
        Time::HoldSlowdown() = false;
}

void BehaviourPlayer::Read(rapidjson::Value& object) {
    BehaviourUnit::Read(object);
    ReadText(object, "EarthActiveParticleEmitter", mEarthActiveEmitter);
    ReadText(object, "EarthActiveParticleSprite", mEarthActiveSprite);
    ReadText(object, "FireActiveParticleEmitter", mFireActiveEmitter);
    ReadText(object, "FireActiveParticleSprite", mFireActiveSprite);
    ReadText(object, "LightningActiveParticleEmitter", mLightningActiveEmitter);
    ReadText(object, "LightningActiveParticleSprite", mLightningActiveSprite);
    ReadText(object, "PowerlessActiveParticleEmitter", mPowerlessActiveEmitter);
    ReadText(object, "PowerlessActiveParticleSprite", mPowerlessActiveSprite);
    ReadText(object, "FireTransformationEmitter", mFireTransformationEmitter);
    ReadText(object, "EarthTransformationEmitter", mEarthTransformationEmitter);
    ReadText(object, "LightningTransformationEmitter", mLightningTransformationEmitter);
    ReadNumber(object, "damage", mDamage);
    ReadNumber(object, "stagger", mStagger);
    ReadNumber(object, "ManaGain", mManaGain);
    ReadNumber(object, "invulnerabilityTimer", mInvulnerabilityTimer);
}

void BehaviourPlayer::Write(PrettyWriter& writer) const {
    writer.StartObject();
    WriteText(writer, "type", std::string(Name()));
    WriteSpeed(writer);
    WriteText(writer, "EarthActiveParticleEmitter", mEarthActiveEmitter);
    WriteText(writer, "EarthActiveParticleSprite", mEarthActiveSprite);
    WriteText(writer, "FireActiveParticleEmitter", mFireActiveEmitter);
    WriteText(writer, "FireActiveParticleSprite", mFireActiveSprite);
    WriteText(writer, "LightningActiveParticleEmitter", mLightningActiveEmitter);
    WriteText(writer, "LightningActiveParticleSprite", mLightningActiveSprite);
    WriteText(writer, "PowerlessActiveParticleEmitter", mPowerlessActiveEmitter);
    WriteText(writer, "PowerlessActiveParticleSprite", mPowerlessActiveSprite);
    WriteText(writer, "FireTransformationEmitter", mFireTransformationEmitter);
    WriteText(writer, "EarthTransformationEmitter", mEarthTransformationEmitter);
    WriteText(writer, "LightningTransformationEmitter", mLightningTransformationEmitter);
    WriteNumber(writer, "damage", mDamage);
    WriteNumber(writer, "stagger", mStagger);
    WriteNumber(writer, "invulnerabilityTimer", mInvulnerabilityTimer);
    WriteNumber(writer, "ManaGain", mManaGain);
    writer.EndObject();
}

void BehaviourPlayer::Init() {
    SubscribeEvent();
    if (ColliderPlatforming* platforming = FindComponent<ColliderPlatforming>()) {
        mDefaultColliderScale = platforming->Scale();
        mDefaultColliderOffset = platforming->Offset();
    } else {
        ReportMapFaultOnce(mColliderFault, Name(), ID(), "has no ColliderPlatforming; its default collider size is 0");
    }

    QWCheckpointManager* checkpoints = Checkpoints();
    if (checkpoints != nullptr) {
        const auto carried = static_cast<Elements>(checkpoints->GetLastElement());
        if (IsElement(carried) && IsElementUnlocked(carried))
            mElement = carried;
        if (checkpoints->AllElementsUnlocked())
            for (Elements element : {Earth, Fire, Lightning, Flare})
                SetElementUnlocked(element, true);
    }
    // The aura follows the element, whatever emitter the layer gave the player.
    WearAura();

    HealthPool* health = FindComponent<HealthPool>();
    ManaPool* mana = FindComponent<ManaPool>();
    if (health == nullptr || mana == nullptr) {
        Log::Line() << "BehaviourPlayer of entity " << ID()
                    << ": without a HealthPool and a ManaPool it registers no checkpoint, tree unit or restart";
        return;
    }
    if (checkpoints != nullptr) {
        // A hero who fell in the door's last moments arrives as a restart would bring it back: with
        // the pool's start value, not dead on the new level's first frame.
        const float carried = checkpoints->GetLastHealth();
        if (carried != -1.0f)
            health->PoolCurr() = carried > 0.0f ? carried : health->PoolStart();
        if (checkpoints->GetLastMana() != -1.0f)
            mana->PoolCurr() = checkpoints->GetLastMana();
    }
    if (BehaviourTree* tree = FindComponent<BehaviourTree>()) {
        if (tree->GetBTBlackboard().mUnit == nullptr)
            tree->GetBTBlackboard().mUnit = this;
    }
    Transform* transform = FindComponent<Transform>();
    if (transform != nullptr)
        mFacing = transform->Scale().x <= 0.0f ? 1 : 0;
    SetIsHurtFlag(false);
    if (checkpoints != nullptr && transform != nullptr)
        checkpoints->AddDefaultCheckpoint(transform->Translation().glm());
    // Entities built at run time are initialised twice: one handler is enough.
    if (!EventList::RestartMainGameEvent().HasCallback(kResetCallback, this))
        EventList::RestartMainGameEvent().SubscribeMethod<&BehaviourPlayer::ResetPlayerHandler>(this, kResetCallback);
}

void BehaviourPlayer::Shutdown() {
    BehaviourUnit::Shutdown();
    EventList::RestartMainGameEvent().Unsubscribe(kResetCallback, this);
}

void BehaviourPlayer::ResetPlayerHandler(int) {
    if (HealthPool* health = FindComponent<HealthPool>())
        health->PoolCurr() = health->PoolStart();
    // A key still held from the fall would walk the hero off the stone, into the pit he fell in.
    PlayerControls::HoldOverMoves(*this);
}

void BehaviourPlayer::NoteLockedElement(Elements element) {
    constexpr float kLockedNoteSeconds = 2.0f;
    mLockedNote = element;
    mLockedNoteLeft = kLockedNoteSeconds;
}

void BehaviourPlayer::onUpdate(float dt) {
    mLockedNoteLeft = std::max(0.0f, mLockedNoteLeft - dt);
    if (QWCheckpointManager* checkpoints = Checkpoints()) {
        if (!checkpoints->AllElementsUnlocked())
            checkpoints->SetElementsUnlocked(EveryElementUnlocked());
        checkpoints->SetLastElement(mElement);
    }

    if (ManaPool* mana = FindComponent<ManaPool>()) {
        Animator* animator = FindComponent<Animator>();
        if (animator == nullptr) {
            ReportMapFaultOnce(mAnimationFault, Name(), ID(), "has a ManaPool but no Animator; the Flare cannot end");
        } else if (mElement == Flare && mana->PoolCurr() == 0.0f && !animator->IsCurrentAnim("Attack_Windup") &&
                   !animator->IsCurrentAnim("Attack_Hold") && !animator->IsCurrentAnim("Attack_Charged")) {
            // Out of mana: the Flare ends once no Flare attack is under way.
            mElement = Powerless;
            if (Physics* physics = FindComponent<Physics>())
                physics->HasGravity() = true;
            mTurnOffRequested = true;
        }
    }

    DebugKeys();
    PlayerControls::ForgetLetGoMoves(*this);
    if (mElement != Fire && mElement != Flare)
        mDoubleJumpUsed = false;
    CountDownInvulnerability();
}

void BehaviourPlayer::DebugKeys() {
    QWOptions* options = QWEngine::Instance().Get<QWOptions>();
    if (options == nullptr || !options->debugOn)
        return;
    if (Input::KeyPressed(kKeySlash, -1))
        for (Elements element : {Earth, Fire, Lightning, Flare})
            SetElementUnlocked(element, true);
    if (Input::KeyPressed(kKeyBackslash, -1))
        for (Elements element : {Earth, Fire, Lightning})
            SetElementUnlocked(element, false);
}

void BehaviourPlayer::CountDownInvulnerability() {
    // Whatever is left, or was left, at 0 or below (or not a number) is exactly 0, so that the
    // tests "no invulnerability left" can compare with 0.
    if (mInvulnerableTime > 0.0f)
        mInvulnerableTime -= Time::DeltaTime();
    if (!(mInvulnerableTime > 0.0f))
        mInvulnerableTime = 0.0f;
}

BehaviourPlayer::Aura BehaviourPlayer::AuraOf(Elements element) const {
    switch (element) {
    case Earth:
        return {mEarthActiveEmitter, mEarthActiveSprite, "Earth"};
    case Fire:
        return {mFireActiveEmitter, mFireActiveSprite, "Fire"};
    case Lightning:
        return {mLightningActiveEmitter, mLightningActiveSprite, "Lightning"};
    case Flare:
        // The Flare wears the Lightning particles under a light of its own.
        return {mLightningActiveEmitter, mLightningActiveSprite, "Flare"};
    default:
        return {mPowerlessActiveEmitter, mPowerlessActiveSprite, "Powerless"};
    }
}

void BehaviourPlayer::WearAura() {
    ParticleEmitter* emitter = FindComponent<ParticleEmitter>();
    const Aura aura = AuraOf(mElement);
    if (emitter != nullptr && !aura.particle.empty() && emitter->GetParticleFilename() != aura.particle)
        emitter->SwitchParticle(aura.particle, aura.sprite);
}

void BehaviourPlayer::SetElement(Elements element) {
    mElement = element;
    ParticleEmitter* emitter = FindComponent<ParticleEmitter>();
    TileLight* light = FindComponent<TileLight>();
    if (emitter != nullptr && light != nullptr) {
        const Aura aura = AuraOf(element);
        emitter->SwitchParticle(aura.particle, aura.sprite);
        if (element == Fire && !mFireTransformationEmitter.empty())
            QWEntityFactory::SpawnParticleEffectOnMe(*this, mFireTransformationEmitter);
        light->UpdateLightData(aura.light);
    }
    if (Audio* audio = FindComponent<Audio>())
        audio->InterruptAudio();
}

void BehaviourPlayer::SetElementUnlocked(Elements element, bool unlocked) {
    if (!IsElement(element))
        return;
    mLastUnlockedElement = element;
    mUnlockedElements[element] = unlocked;
}

bool BehaviourPlayer::IsElementUnlocked(Elements element) const {
    if (!IsElement(element))
        return false;
    auto found = mUnlockedElements.find(element);
    return found != mUnlockedElements.end() && found->second;
}

bool BehaviourPlayer::AllElementsUnlocked() const {
    return IsElementUnlocked(Fire) && IsElementUnlocked(Earth) && IsElementUnlocked(Lightning);
}

bool BehaviourPlayer::EveryElementUnlocked() const {
    for (const auto& [element, unlocked] : mUnlockedElements)
        if (!unlocked)
            return false;
    return true;
}

void BehaviourPlayer::OnCollide(Collider* other) {
    ECS* ecs = other != nullptr ? other->ParentECS() : nullptr;
    if (ecs == nullptr)
        return;
    auto* tags = ecs->FindComponentManager<Tag>();
    Tag* tag = tags != nullptr ? tags->Find(other->ID()) : nullptr;
    if (tag == nullptr || !tag->HasTag("CameraTrigger"))
        return;
    mCameraTrigger = true;
    auto* transforms = ecs->FindComponentManager<Transform>();
    if (Transform* trigger = transforms != nullptr ? transforms->Find(other->ID()) : nullptr)
        mCameraTriggerPosition = trigger->Translation();
}
