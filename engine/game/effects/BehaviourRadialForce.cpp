/*
 * Drives a growing circular hurt box that throws enemies outwards and then removes its own entity.
 * onInit subscribes and starts the animation, onUpdate widens the ColliderHurt, and its contacts
 * come back through OnHurtBoxCollide. Growth and animation are timed separately: the first follows
 * mMaxRange and mRate, the second mTime, and only the radius decides when the entity goes.
 */
#include "game/effects/BehaviourRadialForce.h"

#include <string>

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/effects/EffectKeys.h"
#include "game/enemy/EnemyLookup.h"
#include "graphics/Animation.h"
#include "world/ColliderHurt.h"
#include "world/MapFault.h"
#include "world/Physics.h"

namespace {

// An absent key keeps the field silently; one of the wrong type keeps it too, but logs the entity
// and the kept value.
void ReadFloat(BehaviourRadialForce& wave, rapidjson::Value& object, const char* key, float& field) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key))
        field = JsonHelper::GetFloat(object, key, field);
    else
        Log::Line() << wave.Name() << " of entity " << wave.ID() << ": \"" << key << "\" is not a number; it keeps "
                    << field;
}

void WriteFloat(Behaviour::PrettyWriter& writer, const char* key, float value) {
    writer.Key(key);
    SaveFile::Double(writer, value, std::string("BehaviourRadialForce.") + key);
}

} // namespace

void BehaviourRadialForce::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    ReadFloat(*this, object, "MaxRange", mMaxRange);
    ReadFloat(*this, object, "Magnitude", mMagnitude);
    ReadFloat(*this, object, "Radius", mRadius);
    ReadFloat(*this, object, "Time", mTime);
    if (JsonHelper::Has(object, "Frame")) {
        // RapidJSON parses 12 as an int but 12.0 as a double, so the latter is reported and the
        // old count stays.
        if (JsonHelper::IsNumber(object, "Frame") && object["Frame"].IsInt())
            mFrameCount = object["Frame"].GetInt();
        else
            Log::Line() << Name() << " of entity " << ID() << ": \"Frame\" is not an integer; it keeps " << mFrameCount;
    }
    ReadFloat(*this, object, "Rate", mRate);
}

void BehaviourRadialForce::Write(PrettyWriter& writer) const {
    // Opens the object that EndObject closes below.
    WriteEffectHead(writer, *this);
    WriteFloat(writer, "MaxRange", mMaxRange);
    WriteFloat(writer, "Magnitude", mMagnitude);
    WriteFloat(writer, "Radius", mRadius);
    WriteFloat(writer, "Time", mTime);
    writer.Key("Frame");
    writer.Int(mFrameCount);
    WriteFloat(writer, "Rate", mRate);
    writer.EndObject();
}

void BehaviourRadialForce::onInit() {
    SubscribeEvent();
    Animation* animation = FindComponent<Animation>();
    if (animation == nullptr)
        return;
    // Without frames there is nothing to spread the time over.
    if (mFrameCount <= 0) {
        ReportMapFaultOnce(mFrameFault, Name(), ID(), "has no \"Frame\" count above 0; its animation is not played");
        return;
    }
    // A time of 0.5 over 10 frames gives 0.05 seconds a frame.
    animation->Play(mFrameCount, mTime / static_cast<float>(mFrameCount), false, 0, false, false);
}

void BehaviourRadialForce::onUpdate(float) {
    ColliderHurt* hurt = FindComponent<ColliderHurt>();
    if (hurt == nullptr) {
        ReportMapFaultOnce(mColliderFault, Name(), ID(), "has no ColliderHurt; the wave neither grows nor ends");
        return;
    }
    hurt->Type() = ColliderType::Circle;
    // With a max range of 200, rate 2 and a frame of 0.016 seconds this adds 6.4. The last step
    // may pass the max range; the radius is not cut back to it.
    if (!(mRadius > mMaxRange))
        mRadius += mMaxRange * mRate * Time::DeltaTime();
    hurt->SetCollisionscale(vector2D(mRadius, mRadius));
    // Tested in the same update as the growth, so a wave with max range 0 and radius 0 ends at its
    // first update.
    if (mRadius >= mMaxRange)
        ParentECS()->SetToDestroyEntity(ID(), true);
}

void BehaviourRadialForce::OnHurtBoxCollide(Collider* other) {
    ECS* ecs = other != nullptr ? other->ParentECS() : nullptr;
    if (ecs == nullptr || !ecs->EManager().EntityExists(other->ID()))
        return;
    Tag* tag = FindOn<Tag>(*ecs, other->ID());
    if (tag == nullptr || tag->ETag() != "Enemy")
        return;
    BehaviourEnemy* enemy = FindOn<BehaviourEnemy>(*ecs, other->ID());
    if (enemy == nullptr)
        return;
    Physics* physics = FindOn<Physics>(*ecs, other->ID());
    Transform* centre = FindComponent<Transform>();
    if (physics == nullptr || centre == nullptr) {
        ReportMapFaultOnce(mContactFault, Name(), ID(),
                           "needs its own Transform and the enemy's Physics to push; the enemy is not pushed");
        return;
    }
    // The push is given the max range, not the current radius, and nothing records who was hit, so
    // each further contact call pushes again.
    physics->AddBlastForce(*centre, mMaxRange, mMagnitude);
    enemy->SetIsHurtFlag(true);
}
