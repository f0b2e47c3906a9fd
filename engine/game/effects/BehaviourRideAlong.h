#pragma once
#include <limits>
#include <string>
#include <string_view>

#include "game/Behaviour.h"

// Keeps its entity on another one, its driver: every frame the driver's position is copied to this
// entity's Transform. The ride ends when its lifetime runs out (unless it is persistent) or when the
// driver's id has been given to another entity.
class BehaviourRideAlong : public Behaviour {
public:
    static constexpr unsigned kNoDriver = std::numeric_limits<unsigned>::max();

    explicit BehaviourRideAlong(unsigned entityId) : Behaviour(entityId, BehaviourType::RideAlong) {}
    // Copies the Behaviour fields, the driver, the lifetime, the time left and both flags; the copy
    // learns its driver's name only from SetDriver.
    BehaviourRideAlong(const BehaviourRideAlong& other);
    BehaviourRideAlong& operator=(const BehaviourRideAlong& other);

    static std::string_view TypeName() { return "BehaviourRideAlong"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourRideAlong(*this); }

    // The state keys, then "LifeTime" (a number) and "IsPersistent" (true only for the boolean true).
    void Read(rapidjson::Value& object) override;
    // "type", the state keys, "LifeTime" and "IsPersistent".
    void Write(PrettyWriter& writer) const override;
    // Equal lifetimes and persistence; the driver and the time left are not compared.
    bool operator==(const Behaviour& other) const override;
    // Subscribes the collision handlers and starts the life at the lifetime.
    void Init() override;
    void Shutdown() override { UnSubscribeEvent(); }
    void onUpdate(float dt) override;
    // Contacts mean nothing to a ride-along; the tile-map response stays the base's.
    void OnEnvironmentCollide(Collider*) override {}

    // Follows `id` from now on and remembers its name; an id that names no entity is reported in one
    // line and kept.
    void SetDriver(unsigned id);
    void SetTimeLeft(float seconds) { mTimeLeft = seconds; }
    // A persistent ride lasts until its entity goes, whatever its lifetime.
    void SetPersistent(bool persistent) { mPersistent = persistent; }
    // Counts the life in real seconds while time is slowed.
    void SetUnscaledTime() { mUnscaledTime = true; }

    unsigned Driver() const { return mDriver; }
    float TimeLeft() const { return mTimeLeft; }
    float LifeTime() const { return mLifeTime; }
    bool IsPersistent() const { return mPersistent; }
    const std::string& DriverName() const { return mDriverName; }

private:
    unsigned mDriver = kNoDriver;
    float mTimeLeft = 0.0f;
    float mLifeTime = 0.0f;
    bool mPersistent = false;
    bool mUnscaledTime = false;
    std::string mDriverName;
    // The driver's serial when its name was recorded: while it stands, the id has not changed hands.
    unsigned mDriverSerial = 0;
    bool mTransformFault = false;
};
