/*
 * Exercises the factory that creates and writes components by type name, along with the archetype
 * store it consults. The fixture registers Crate before each test, then drives creation into a
 * live store and writing against a template entity in an archetype store. Written output is
 * compared as compacted JSON, so a component that was left out shows up as an empty array.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ecs/ECSArchetype.h"
#include "ecs/QWComponentFactory.h"

namespace {

struct Crate : Component {
    explicit Crate(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Crate"; }
    std::string_view Name() const override { return TypeName(); }
    void Update(float) override {}
    // Ignores the ids, so a live Crate and its template counterpart compare equal whenever their
    // sizes match.
    bool operator==(const Crate& other) const { return size == other.size; }
    void Write(PrettyWriter& json) const {
        json.StartObject();
        json.Key("type");
        json.String("Crate");
        json.Key("Size");
        json.Int(size);
        json.EndObject();
    }
    int size = 1;
};

// Turns only out_of_range into text. Another exception type leaves this function and fails the
// calling test, so the type is checked along with the message.
std::string WhatOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "no exception";
}

// Throws so that a registration which wrongly replaced the first one would be noticed as soon as a
// Crate is created.
Component& CreateNothing(Entity&) { throw std::logic_error("second registration must be dropped"); }

struct Factory : ::testing::Test {
    void SetUp() override { factory.RegisterComponent<Crate>(); }

    std::string Write(unsigned entity, unsigned archetypeEntity) {
        rapidjson::StringBuffer buffer;
        PrettyWriter json(buffer);
        Writer writer{&live, &archetypes};
        // The array gives valid JSON even when the factory writes nothing, which then reads as [].
        json.StartArray();
        factory.write("Crate", &writer, json, entity, archetypeEntity);
        json.EndArray();
        std::string text = buffer.GetString();
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
        return text;
    }

    QWComponentFactory factory;
    ECS live;
    ECSArchetype archetypes;
};

} // namespace

TEST_F(Factory, CreatesOrReturnsTheEntitysComponent) {
    EXPECT_TRUE(factory.Has("Crate"));
    EXPECT_FALSE(factory.Has("crate"));
    // The entity has an id and a store but no record in the entity manager, and Create works
    // without one.
    Entity entity(3, "Box", &live);
    Component& first = factory.Create("Crate", entity);
    static_cast<Crate&>(first).size = 5;
    auto* manager = live.GetComponentManager<Crate>();
    EXPECT_TRUE(manager->Updates());
    Component& again = factory.Create("Crate", entity);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(static_cast<Crate&>(again).size, 5);
    EXPECT_EQ(live.ManagerCount(), 1u);
    EXPECT_TRUE(live.EManager().Components(3).empty()); // recording the type is the caller's job
}

TEST_F(Factory, UnknownNamesAndStorelessHandlesAreErrors) {
    Entity entity(1, "", &live);
    EXPECT_EQ(WhatOf([&] { factory.Create("Nope", entity); }), "invalid unordered_map<K, T> key");
    rapidjson::StringBuffer buffer;
    PrettyWriter json(buffer);
    Writer writer{&live, &archetypes};
    EXPECT_EQ(WhatOf([&] { factory.write("Nope", &writer, json, 1, 0); }), "invalid unordered_map<K, T> key");
    Entity loose(1, "", nullptr);
    EXPECT_THROW(factory.Create("Crate", loose), std::invalid_argument);
}

// Both a different creator and a repeated RegisterComponent are dropped without an error, and the
// name is still listed once.
TEST_F(Factory, FirstRegistrationWins) {
    factory.AddComponentCreateFunction("Crate", &CreateNothing);
    factory.RegisterComponent<Crate>();
    Entity entity(1, "", &live);
    EXPECT_NO_THROW(factory.Create("Crate", entity));
    EXPECT_EQ(factory.GetNames(), std::vector<std::string>{"Crate"});
}

TEST_F(Factory, WriteLeavesOutWhatTheArchetypeSupplies) {
    const unsigned templateId = archetypes.EManager().Create();
    // The template's size of 4 is the reference: a live 4 is left out, while a live 6 is written.
    archetypes.AddComponent<Crate>(templateId).size = 4;
    archetypes.RegisterArchetype(templateId, "BigCrate", {"Crate"});
    archetypes.RegisterArchetype(99, "Empty", {"Other"});

    live.AddComponent<Crate>(1).size = 4;
    live.EManager().AddArchtype(1, "BigCrate");
    EXPECT_EQ(Write(1, templateId), "[]");
    EXPECT_EQ(Write(1, 0), R"([{"type":"Crate","Size":4}])"); // no archetype: always written

    live.GetComponent<Crate>(1).size = 6;
    EXPECT_EQ(Write(1, templateId), R"([{"type":"Crate","Size":6}])");

    live.AddComponent<Crate>(2).size = 4;
    live.EManager().AddArchtype(2, "Empty"); // its archetype does not list the type
    EXPECT_EQ(Write(2, 99), R"([{"type":"Crate","Size":4}])");
}

TEST(ArchetypeStore, HasComponentMatchesExactNames) {
    ECSArchetype archetypes;
    // The archetype bears the type's own name but lists it in lower case, so a match on the
    // archetype name alone would wrongly succeed.
    archetypes.RegisterArchetype(1, "Crate", {"Transform", "crate"});
    EXPECT_TRUE(archetypes.HasArchetype("Crate"));
    EXPECT_FALSE(archetypes.HasArchetype(""));
    EXPECT_FALSE(archetypes.HasComponent<Crate>(std::string("Crate"))); // listed as "crate"
    archetypes.RegisterArchetype(2, "Box", {"Crate"});
    EXPECT_TRUE(archetypes.HasComponent<Crate>(std::string("Box")));
    EXPECT_FALSE(archetypes.HasComponent<Crate>(std::string("box")));
    EXPECT_FALSE(archetypes.HasComponent<Crate>(std::string("Unknown")));
}
