/*
 * Keeps one entity at the x and y of another, its driver, and asks the ECS to destroy the follower
 * when its time is up. Init loads the countdown from the lifetime, and SetDriver records the
 * driver's id with its name and serial. onUpdate copies the position, uses serial and name to
 * notice that the id now belongs to another entity, and counts the time down last. Read and Write
 * carry only the settings, not the driver or the running countdown.
 */
#include "game/effects/BehaviourRideAlong.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/effects/EffectKeys.h"
#include "game/enemy/EnemyLookup.h"
#include "world/MapFault.h"

BehaviourRideAlong::BehaviourRideAlong(const BehaviourRideAlong& other) : Behaviour(other) { *this = other; }

BehaviourRideAlong& BehaviourRideAlong::operator=(const BehaviourRideAlong& other) {
    if (this == &other)
        return *this;
    Behaviour::operator=(other);
    // mDriverName and mDriverSerial are left as they are, so a copy needs its own SetDriver call
    // before onUpdate has a name to compare with.
    mDriver = other.mDriver;
    mLifeTime = other.mLifeTime;
    mTimeLeft = other.mTimeLeft;
    mPersistent = other.mPersistent;
    mUnscaledTime = other.mUnscaledTime;
    return *this;
}

bool BehaviourRideAlong::operator==(const Behaviour& other) const {
    const auto* ride = dynamic_cast<const BehaviourRideAlong*>(&other);
    // The driver and the time left belong to the run.
    return ride != nullptr && mLifeTime == ride->mLifeTime && mPersistent == ride->mPersistent &&
           Behaviour::operator==(other);
}

void BehaviourRideAlong::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    if (JsonHelper::Has(object, "LifeTime")) {
        if (JsonHelper::IsNumber(object, "LifeTime"))
            mLifeTime = JsonHelper::GetFloat(object, "LifeTime", mLifeTime);
        else
            Log::Line() << Name() << " of entity " << ID() << ": \"LifeTime\" is not a number; it keeps " << mLifeTime;
    }
    // A value other than the boolean true, such as 1 or "true", turns persistence off; a missing
    // key leaves it as it was.
    if (JsonHelper::Has(object, "IsPersistent"))
        mPersistent = JsonHelper::IsBool(object, "IsPersistent") && object["IsPersistent"].IsTrue();
}

void BehaviourRideAlong::Write(PrettyWriter& writer) const {
    WriteEffectHead(writer, *this);
    writer.Key("LifeTime");
    SaveFile::Double(writer, mLifeTime, "BehaviourRideAlong.LifeTime");
    writer.Key("IsPersistent");
    writer.Bool(mPersistent);
    writer.EndObject();
}

void BehaviourRideAlong::Init() {
    SubscribeEvent();
    mTimeLeft = mLifeTime;
}

void BehaviourRideAlong::SetDriver(unsigned id) {
    mDriver = id;
    ECS* ecs = ParentECS();
    if (ecs == nullptr)
        return;
    const EntityManager& entities = ecs->EManager();
    std::string name = entities.GetNameByID(id);
    if (!name.empty())
        mDriverName = std::move(name);
    mDriverSerial = entities.Serial(id);
    if (!entities.EntityExists(id))
        Log::Line() << "Tried to set the driver of the ride along behaviour for entity " << ID() << " to invalid ID "
                    << id;
}

void BehaviourRideAlong::onUpdate(float) {
    ECS* ecs = ParentECS();
    if (ecs == nullptr)
        return;
    const EntityManager& entities = ecs->EManager();
    if (mDriver != kNoDriver && entities.EntityExists(mDriver)) {
        if (Transform* driver = FindOn<Transform>(*ecs, mDriver)) {
            if (Transform* own = FindComponent<Transform>()) {
                own->Translation().x = driver->Translation().x;
                own->Translation().y = driver->Translation().y;
                // The driver counts as moved as well.
                driver->Translation();
            } else {
                ReportMapFaultOnce(mTransformFault, Name(), ID(), "has no Transform; it cannot follow its driver");
            }
        }
    }

    // The name is looked at only once the id may have changed hands (its serial moved on).
    if (mDriver != kNoDriver && entities.Serial(mDriver) != mDriverSerial) {
        const std::string name = entities.GetNameByID(mDriver);
        // A different name means the id was reused, so the ride ends. An empty name decides
        // nothing, and the test runs again next update.
        if (!name.empty() && name != mDriverName) {
            ecs->SetToDestroyEntity(ID(), true);
            return;
        }
        // The same name under a new serial still counts as the driver; storing the serial stops
        // the name lookup from repeating.
        if (!name.empty())
            mDriverSerial = entities.Serial(mDriver);
    }

    if (mPersistent)
        return;
    mTimeLeft -= mUnscaledTime && Time::Slowed() ? Time::UnscaledDt() : Time::DeltaTime();
    // Zero is still alive: a lifetime of 0.5 with frames of 0.25 goes 0.25, 0, -0.25 and ends at
    // the third update.
    if (mTimeLeft < 0.0f)
        ecs->SetToDestroyEntity(ID(), true);
}
