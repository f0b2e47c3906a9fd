/*
 * Exercises the Behaviour base class: its switch from a current to a next state, its JSON form,
 * its subscription to collider events, its equality and its default collision handlers. Small
 * subclasses stand in for game behaviours; the recording one turns hooks and contacts into a log
 * and counters that a test can compare. Tests add components to entities through the fixture, then
 * drive them through the store's Init, Update and Shutdown, by invoking a collider's event, or by
 * calling a handler directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/Behaviour.h"
#include "game/QWLevelManager.h"
#include "support/LogCapture.h"
#include "support/StoreTest.h"
#include "world/Collider.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderHurt.h"
#include "world/ColliderInteractive.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace {

// Records its hooks as "exit 0", "init 2", "update 2" and counts its collision handlers.
class HookRecorder : public Behaviour {
public:
    explicit HookRecorder(unsigned id) : Behaviour(id, BehaviourType::Unit) {}
    static std::string_view TypeName() { return "HookRecorder"; }
    std::string_view Name() const override { return TypeName(); }
    // Subscribing here lets ecs.Init() connect the handlers, and Shutdown below lets
    // ecs.Shutdown() take them off again.
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }
    // The state is read when the hook runs, so the log also shows when the current state changes:
    // between onExit, which sees the old one, and onInit, which sees the new one.
    void onInit() override { log.push_back("init " + std::to_string(StateCurr())); }
    void onExit() override { log.push_back("exit " + std::to_string(StateCurr())); }
    void onUpdate(float) override {
        log.push_back("update " + std::to_string(StateCurr()));
        // A request is used once: it is cleared after being passed on, so later updates don't ask
        // again. The test is >= 0 because 0 is a state that can be requested.
        if (requested >= 0) {
            StateNext() = requested;
            requested = -1;
        }
    }
    void OnCollide(Collider*) override { ++collide; }
    void OnHurtBoxCollide(Collider*) override { ++hurt; }
    void OnEnvironmentCollide(Collider*) override { ++environment; }
    void OnPlatformCollide(Collider*) override { ++platform; }

    std::vector<std::string> log;
    int requested = -1;
    int collide = 0;
    int hurt = 0;
    int environment = 0;
    int platform = 0;
};

// A second behaviour class on the same entity, subscribing under the same names.
class Listener : public HookRecorder {
public:
    using HookRecorder::HookRecorder;
    static std::string_view TypeName() { return "Listener"; }
    // Needed again although the body is the same: the inherited Name() would return HookRecorder's
    // static TypeName(), since static functions aren't virtual.
    std::string_view Name() const override { return TypeName(); }
};

// A behaviour with a stored value of its own.
class Speedy : public Behaviour {
public:
    explicit Speedy(unsigned id) : Behaviour(id, BehaviourType::Unit) {}
    static std::string_view TypeName() { return "Speedy"; }
    std::string_view Name() const override { return TypeName(); }
    // Writes neither the states nor the behaviour's kind, so two objects with equal speed write
    // the same text. The equality test relies on that.
    void Write(PrettyWriter& writer) const override {
        writer.StartObject();
        writer.Key("type");
        writer.String("Speedy");
        writer.Key("speed");
        writer.Double(speed);
        writer.EndObject();
    }
    float speed = 100.0f;
};

using BehaviourTest = qwtest::StoreTest;

// Parse errors are not checked, so the text must be valid JSON. The document is returned by move,
// as rapidjson documents can't be copied.
rapidjson::Document Parse(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    return doc;
}

TEST_F(BehaviourTest, StateChangeAppliesAtTheNextUpdate) {
    const unsigned id = Entity();
    HookRecorder& behaviour = Add<HookRecorder>(id);
    behaviour.requested = 2;

    ecs.Update(); // asks for state 2 during its update
    EXPECT_EQ(behaviour.StateCurr(), 0);
    // This update carries out the change and adds three entries, "exit 0", "init 2" and "update
    // 2"; the one after it adds just "update 2".
    ecs.Update();
    ecs.Update();

    EXPECT_EQ(behaviour.log, (std::vector<std::string>{"update 0", "exit 0", "init 2", "update 2", "update 2"}));
}

TEST_F(BehaviourTest, RequestingTheCurrentStateRunsNoHooks) {
    const unsigned id = Entity();
    HookRecorder& behaviour = Add<HookRecorder>(id);
    behaviour.requested = 0;
    ecs.Update();
    ecs.Update();
    // A request equal to the current state is no change, so neither exit nor init appears between
    // the two updates.
    EXPECT_EQ(behaviour.log, (std::vector<std::string>{"update 0", "update 0"}));
}

TEST_F(BehaviourTest, ReadStatesAndTheWrittenObject) {
    const unsigned id = Entity();
    HookRecorder& behaviour = Add<HookRecorder>(id);
    // Set to a value other than the default, so that a Read that reset a missing "Next" to 0 would
    // show.
    behaviour.StateNext() = 5;
    auto onlyCurrent = Parse(R"({"Curr": 2})");
    behaviour.Read(onlyCurrent);
    EXPECT_EQ(behaviour.StateCurr(), 2);
    EXPECT_EQ(behaviour.StateNext(), 5);

    // What Write stores starts the behaviour over: exit -1, enter 0, update.
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    behaviour.Behaviour::Write(writer);
    auto written = Parse(buffer.GetString());
    EXPECT_EQ(std::string(written["type"].GetString()), "HookRecorder");
    // The live states are 2 and 5 at this point, yet the stored ones are -1 and 0: a saved
    // behaviour doesn't resume in the state it was in.
    EXPECT_EQ(written["Curr"].GetInt(), -1);
    EXPECT_EQ(written["Next"].GetInt(), 0);

    const unsigned fresh = Entity();
    HookRecorder& readBack = Add<HookRecorder>(fresh);
    readBack.Read(written);
    ecs.Update();
    EXPECT_EQ(readBack.log, (std::vector<std::string>{"exit -1", "init 0", "update 0"}));

    // A state of the wrong type is reported and ignored.
    auto wrong = Parse(R"({"Curr": "two", "Next": 1.5})");
    // Both values fail in their own way: a string, and a number that is not an integer. The states
    // stay at the 0 reached by the update above.
    readBack.Read(wrong);
    EXPECT_EQ(readBack.StateCurr(), 0);
    EXPECT_EQ(readBack.StateNext(), 0);
}

TEST_F(BehaviourTest, SubscribingTwiceConnectsEachHandlerOnce) {
    const unsigned id = Entity();
    Add<Transform>(id);
    Collider& plain = Add<Collider>(id);
    ColliderInteractive& interactive = Add<ColliderInteractive>(id);
    ColliderHurt& hurt = Add<ColliderHurt>(id);
    ColliderEnvironment& environment = Add<ColliderEnvironment>(id);
    ColliderPlatforming& platforming = Add<ColliderPlatforming>(id);
    HookRecorder& behaviour = Add<HookRecorder>(id);

    // Entities made by Build get two Inits.
    ecs.Init();
    ecs.Init();
    // The handler that runs depends on whose event is invoked, not on the collider passed in. A
    // handler connected twice by the two Inits would count 2 here.
    plain.CollisionEvent().Invoke(&hurt);
    hurt.CollisionEvent().Invoke(&plain);
    environment.CollisionEvent().Invoke(&environment);
    platforming.CollisionEvent().Invoke(&platforming);

    EXPECT_EQ(behaviour.collide, 1);
    EXPECT_EQ(behaviour.hurt, 1);
    EXPECT_EQ(behaviour.environment, 1);
    EXPECT_EQ(behaviour.platform, 1);
    // With a Collider, the interaction volume is not subscribed.
    EXPECT_FALSE(interactive.CollisionEvent().HasActions());

    // One Shutdown has to undo two Inits, which works because the second Init added no further
    // entries.
    ecs.Shutdown();
    EXPECT_FALSE(plain.CollisionEvent().HasActions());
    EXPECT_FALSE(hurt.CollisionEvent().HasActions());
    EXPECT_FALSE(environment.CollisionEvent().HasActions());
    EXPECT_FALSE(platforming.CollisionEvent().HasActions());
}

TEST_F(BehaviourTest, InteractionVolumeIsUsedWithoutACollider) {
    const unsigned id = Entity();
    ColliderInteractive& interactive = Add<ColliderInteractive>(id);
    HookRecorder& behaviour = Add<HookRecorder>(id);
    behaviour.Init();
    interactive.CollisionEvent().Invoke(&interactive);
    EXPECT_EQ(behaviour.collide, 1);
    // An entry is looked up by name and owner together; the name must match the subscribed string
    // letter for letter.
    EXPECT_TRUE(interactive.CollisionEvent().HasCallback("InterativeCollider", &behaviour));
}

TEST_F(BehaviourTest, UnsubscribingRemovesOnlyItsOwnHandlers) {
    const unsigned id = Entity();
    ColliderPlatforming& platforming = Add<ColliderPlatforming>(id);
    HookRecorder& first = Add<HookRecorder>(id);
    // Inherits the same handlers, so both behaviours put an entry called "PlatformCollider" on the
    // one collider and differ just by owner.
    Listener& second = Add<Listener>(id);
    ecs.Init();

    // The first subscribed first, so removal by name alone would take its entry.
    second.UnSubscribeEvent();
    platforming.CollisionEvent().Invoke(&platforming);

    EXPECT_EQ(first.platform, 1);
    EXPECT_EQ(second.platform, 0);
    EXPECT_TRUE(platforming.CollisionEvent().HasCallback("PlatformCollider", &first));
}

TEST_F(BehaviourTest, EqualityComparesTheWrittenValues) {
    Speedy a(1);
    Speedy b(2);
    // The ids differ, so this also shows that the id takes no part in equality.
    EXPECT_TRUE(a == b);
    b.speed = 250.0f;
    EXPECT_FALSE(a == b);
    // Same kind, other class: the written type differs.
    HookRecorder recorder(3);
    EXPECT_FALSE(static_cast<const Behaviour&>(recorder) == static_cast<const Behaviour&>(a));
    // Same written object, other kind.
    Speedy c(4);
    // The kind is not in the written object, so equality has to compare it separately.
    c.GetType() = BehaviourType::Camera;
    EXPECT_FALSE(a == c);
}

TEST_F(BehaviourTest, HandlersIgnoreAnotherEntitysCollider) {
    const unsigned id = Entity();
    Add<Transform>(id).Translation() = vector2D(10, 10);
    // With its own physics and colliders present, the entity lacks nothing the handlers need; the
    // foreign owner is what must stop them.
    Add<Physics>(id);
    Add<ColliderPlatforming>(id);
    Add<ColliderEnvironment>(id);
    Behaviour& behaviour = Add<HookRecorder>(id);
    const unsigned other = Entity();
    ColliderPlatforming& foreign = Add<ColliderPlatforming>(other);
    foreign.GetCollisionRecord().vertical = ColliderPlatforming::kFloor;
    foreign.GetCollisionRecord().absPenetration = vector2D(5, 5);
    ColliderEnvironment& foreignEnvironment = Add<ColliderEnvironment>(other);

    // The qualified call bypasses virtual dispatch; a plain call would run the recorder's
    // override, which just counts.
    behaviour.Behaviour::OnPlatformCollide(&foreign);
    behaviour.Behaviour::OnEnvironmentCollide(&foreignEnvironment);

    EXPECT_EQ(ecs.GetComponent<Transform>(id).Translation(), vector2D(10, 10));
}

TEST_F(BehaviourTest, EnvironmentContactOnTheCentreMovesNothing) {
    const unsigned id = Entity();
    Add<Transform>(id).Translation() = vector2D(10, 10);
    Physics& physics = Add<Physics>(id);
    physics.Velocity() = vector2D(3, 4);
    ColliderEnvironment& environment = Add<ColliderEnvironment>(id);
    environment.SetCollisionscale(vector2D(10, 10));
    environment.Update(0.0f);
    // Puts the contact exactly on the box's centre. The offset between the two is then zero and
    // has no direction to push along.
    environment.ClosestPoint() = environment.Translation();
    environment.isCollidingWithMap() = true;
    Behaviour& behaviour = Add<HookRecorder>(id);

    behaviour.Behaviour::OnEnvironmentCollide(&environment);

    EXPECT_EQ(ecs.GetComponent<Transform>(id).Translation(), vector2D(10, 10));
    // The contact still counts as handled: vertical speed goes from 4 to 0, horizontal speed stays
    // 3 and the map flag is cleared.
    EXPECT_EQ(physics.Velocity(), vector2D(3, 0));
    EXPECT_FALSE(environment.isCollidingWithMap());
}

TEST_F(BehaviourTest, PlatformHandlerWithoutPhysicsReportsOnceAndMovesNothing) {
    const unsigned id = Entity();
    Add<Transform>(id).Translation() = vector2D(10, 10);
    ColliderPlatforming& platforming = Add<ColliderPlatforming>(id);
    platforming.GetCollisionRecord().vertical = ColliderPlatforming::kFloor;
    // A floor contact 5 deep, so a handler that went ahead without Physics would have a
    // penetration to act on.
    platforming.GetCollisionRecord().absPenetration = vector2D(5, 5);
    Behaviour& behaviour = Add<HookRecorder>(id);

    qwtest::LogCapture logCapture;
    behaviour.Behaviour::OnPlatformCollide(&platforming);
    behaviour.Behaviour::OnPlatformCollide(&platforming);
    const std::string log = logCapture.Take();

    EXPECT_EQ(ecs.GetComponent<Transform>(id).Translation(), vector2D(10, 10));
    // Equal first and last positions mean at most one report from the two calls. They are also
    // equal when nothing is found, which the next check rules out.
    EXPECT_EQ(log.find("HookRecorder of entity"), log.rfind("HookRecorder of entity")) << log;
    EXPECT_NE(log.find("HookRecorder of entity"), std::string::npos) << log;
}

} // namespace
