#pragma once
#include <cstdint>
#include <string_view>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"

class Collider;
class Physics;
class Transform;

// The kind of a behaviour, fixed by each behaviour class's constructor.
enum class BehaviourType : std::int32_t {
    Untyped = 0,
    BackgroundAudio = 4,
    Fade = 5,
    Speaker = 6,
    Camera = 7,
    // Units, abilities, arrow, wisps, boss spells, trap barrier, cut-scene machine, tutorial,
    // shadow and stub.
    Unit = 9,
    Cursor = 10,
    RadialForce = 11,
    ExitDoor = 14,
    SplashScreen = 16,
    // Screen shake, parallax and backdrop.
    ScreenEffect = 20,
    MapModifier = 21,
    RideAlong = 22,
    Credits = 25,
    AudioTrigger = 26,
    SettingView = 27,
    Checkpoint = 28,
    // Pickups and props.
    Pickup = 29,
};

// Base of every game behaviour: a two-value state machine with entry, update and exit hooks, and
// four collision handlers that a behaviour connects to the collider events of its own entity. The
// two tile-map handlers have default responses: a push-out from environment cells and the
// platforming response (landing, ceilings, walls).
class Behaviour : public Component {
public:
    using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    explicit Behaviour(unsigned entityId) : Component(entityId) {}
    Behaviour(unsigned entityId, BehaviourType type) : Component(entityId), mType(type) {}
    Behaviour(const Behaviour&) = default;
    Behaviour& operator=(const Behaviour&) = default;

    static std::string_view TypeName() { return "Behaviour"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Behaviour(*this); }

    // Reads "Curr" and "Next" when present (integers; anything else is reported and ignored).
    void Read(rapidjson::Value& object) override;
    // A pending state change runs the old state's exit hook and the new state's entry hook, then
    // the update hook runs.
    void Update(float dt) override;
    void Init() override {}
    void Shutdown() override {}
    // Equal when both are of the same kind and write the same JSON, so a layer entity whose
    // behaviour differs from its archetype's in any stored value is still saved.
    virtual bool operator==(const Behaviour& other) const;
    // {"type": Name(), "Curr": -1, "Next": 0}: a behaviour read back always enters state 0. Each
    // behaviour with stored values of its own writes its whole object instead.
    virtual void Write(PrettyWriter& writer) const;

    // Connects the handlers to the colliders the entity has; subscribing again adds nothing.
    void SubscribeEvent();
    // Removes this behaviour's handlers (and no other subscriber's) from the entity's colliders.
    void UnSubscribeEvent();

    BehaviourType& GetType() { return mType; }
    int& StateCurr() { return mStateCurr; }
    int& StateNext() { return mStateNext; }

    virtual void onInit() {}
    virtual void onUpdate(float dt) { (void)dt; }
    virtual void onExit() {}
    // Pairwise contacts, with the other collider (main thread).
    virtual void OnCollide(Collider* other) { (void)other; }
    virtual void OnHurtBoxCollide(Collider* other) { (void)other; }
    // Tile-map contacts, with the entity's own collider (collision workers): these may touch only
    // this entity's collider, Transform and Physics, and never throw.
    virtual void OnEnvironmentCollide(Collider* collider);
    virtual void OnPlatformCollide(Collider* collider);

private:
    // The entity's Transform and Physics; without both, one log line for this behaviour and false.
    bool FindBody(Transform*& transform, Physics*& physics);

    int mStateCurr = 0;
    int mStateNext = 0;
    BehaviourType mType = BehaviourType::Untyped;
    bool mFaultReported = false;
};
