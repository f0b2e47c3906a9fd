#include "game/level/BehaviourExitDoor.h"

#include <cmath>

#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/QWCheckpointManager.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "graphics/Sprite.h"
#include "world/Collider.h"

namespace {

constexpr unsigned kClosedFrame = 0;
constexpr unsigned kOpenFrame = 1;

} // namespace

void BehaviourExitDoor::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    if (JsonHelper::Has(object, "OpenTime")) {
        if (JsonHelper::IsNumber(object, "OpenTime"))
            mOpenTime = JsonHelper::GetFloat(object, "OpenTime");
        else
            Log::Line() << "BehaviourExitDoor: \"OpenTime\" is not a number; it stays " << mOpenTime;
    }
    if (JsonHelper::Has(object, "LeadsToNextLevel"))
        mLeadsToNextLevel = JsonHelper::IsBool(object, "LeadsToNextLevel") && object["LeadsToNextLevel"].GetBool();
}

void BehaviourExitDoor::Write(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(TypeName().data(), static_cast<rapidjson::SizeType>(TypeName().size()));
    writer.Key("OpenTime");
    writer.Double(std::isfinite(mOpenTime) ? mOpenTime : 0.0);
    writer.Key("LeadsToNextLevel");
    writer.Bool(mLeadsToNextLevel);
    writer.EndObject();
}

void BehaviourExitDoor::OnCollide(Collider* other) {
    if (other == nullptr || other->ParentECS() == nullptr || !other->ParentECS()->EManager().EntityExists(other->ID()))
        return;
    auto* tag = other->FindComponent<Tag>();
    if (tag == nullptr || tag->ETag() != "Player")
        return;
    if (auto* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>()) {
        if (auto* health = other->FindComponent<HealthPool>())
            checkpoints->SetLastHealth(health->PoolCurr());
        if (auto* mana = other->FindComponent<ManaPool>())
            checkpoints->SetLastMana(mana->PoolCurr());
    }
    if (mOpened)
        return;
    mCountdown = mOpenTime;
    if (auto* sprite = FindComponent<Sprite>()) {
        QWSound::PostEvent("PLAY_DOOR_OPEN", QWSound::UniversalGOID());
        sprite->FrameIndex() = kOpenFrame;
    }
    mOpened = true;
}

void BehaviourExitDoor::onUpdate(float dt) {
    if (mCountdown < 0.0f)
        return;
    mCountdown -= dt;
    if (mCountdown > 0.0f)
        return;
    // Closed for good: a countdown left at exactly 0 would close the door, and finish the level,
    // again on every later frame.
    mCountdown = -1.0f;
    if (mLeadsToNextLevel)
        EventList::LevelFinishEvent().Invoke(1);
    if (auto* sprite = FindComponent<Sprite>()) {
        QWSound::PostEvent("PLAY_DOOR_CLOSE", QWSound::UniversalGOID());
        sprite->FrameIndex() = kClosedFrame;
    }
}
