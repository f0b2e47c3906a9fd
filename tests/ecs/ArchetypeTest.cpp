/*
 * Checks how an entity gets its components from an archetype's JSON file: the file is read into a
 * template in an ECSArchetype store, and live entities are cloned from that template. ReadEntity
 * does one such read and hands back the new id with the printed text, so the tests can tell from
 * the output whether a file was opened, cloned from memory or refused. The objects folder is
 * static state of Entity, so the fixture sets it before a test and restores it afterwards. The
 * last two tests leave files aside: one registers templates by hand, the other takes an Entity
 * handle through its operations.
 */
#include <gtest/gtest.h>

#include "EcsTestTypes.h"
#include "ecs/ECSArchetype.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace ecstest;

namespace {

// Reads another entity of its own archetype while that archetype loads.
struct SelfSpawner : Component {
    explicit SelfSpawner(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "SelfSpawner"; }
    std::string_view Name() const override { return TypeName(); }
    void Read(rapidjson::Value& object) override {
        // The cast holds only while Read runs on a component owned by an ECSArchetype; for one in
        // a plain ECS it would be undefined behaviour.
        auto* archetypes = static_cast<ECSArchetype*>(ParentECS());
        Entity child(archetypes->EManager().Create(), "child", archetypes);
        // The same store is target and source here, so this nested read begins while the outer
        // load of that store is still under way.
        child.Read(archetypes, archetypes, JsonHelper::GetString(object, "spawn"));
    }
};

struct Archetypes : ::testing::Test {
    void SetUp() override {
        // Object files name component types by string, so the factory has to know this one before
        // a test reads a file that uses it.
        scope.factory.AddComponentCreateFunction(SelfSpawner::TypeName(),
                                                 &QWComponentFactory::CreateComponent<SelfSpawner>);
        // The slash belongs to the folder value: the file name is joined straight onto it.
        Entity::SetObjectsFolder(dir.Path().string() + "/");
        dir.Write("Crate.json", R"({"components": [{"type": "Plain", "value": 7}, {"type": "Transform"}]})");
    }
    // The folder outlives the fixture, so without this later tests in the process would look in
    // this test's temporary directory.
    void TearDown() override { Entity::SetObjectsFolder("./Data/Objects/"); }

    // Reads an entity of `archetype` into `ecs`; returns its id and what was printed.
    std::pair<unsigned, std::string> ReadEntity(ECS& ecs, ECSArchetype& archetypes, const std::string& archetype) {
        Entity entity(ecs.EManager().Create(), "e", &ecs);
        // Capturing starts after the entity is made, so the text returned is what Read itself
        // printed.
        qwtest::LogCapture logCapture;
        entity.Read(&ecs, &archetypes, archetype);
        // Only the handle ends here; the entity stays in `ecs`, and the tests go on with its id.
        return {entity.ID(), logCapture.Take()};
    }
    // Moves on by one character after a match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Members are destroyed in reverse order, so both stores go before the factory scope and the
    // folder.
    qwtest::TempDir dir;
    FactoryScope scope;
    ECS live;
    ECSArchetype archetypes;
};

} // namespace

TEST_F(Archetypes, FileIsReadOncePerLayer) {
    auto [first, out1] = ReadEntity(live, archetypes, "Crate");
    // A first read does both steps: two components are added to the template, then two are cloned
    // to the live entity.
    EXPECT_EQ(Count(out1, "Added: "), 2u);
    EXPECT_EQ(Count(out1, "Cloned: "), 2u);
    auto [second, out2] = ReadEntity(live, archetypes, "Crate");
    EXPECT_EQ(Count(out2, "Added: "), 0u); // cloned from memory
    EXPECT_EQ(live.GetComponent<Plain>(first).value, 7);
    EXPECT_EQ(live.GetComponent<Plain>(second).value, 7);
    EXPECT_EQ(live.EManager().OriginalArchetype(second), "Crate");
    EXPECT_EQ(live.EManager().Components(second), (std::vector<std::string>{"Plain", "Transform"}));
    EXPECT_EQ(archetypes.ArchetypeComponents().at("Crate"), (std::vector<std::string>{"Plain", "Transform"}));

    ECS otherLive;
    ECSArchetype otherArchetypes;
    auto [third, out3] = ReadEntity(otherLive, otherArchetypes, "Crate");
    EXPECT_EQ(Count(out3, "Added: "), 2u); // a second layer reads its own copy
}

// A missing object file is said in one line and looked for once per store: a spawn that asks for it
// every frame reads no file. A file written later is not read by that store (proof that it was not
// looked for again); another layer's store reads it.
TEST_F(Archetypes, AMissingFileIsReportedOnceAndNotLookedForAgain) {
    const std::string path = dir.Path().string() + "/Barrel.json";
    auto [id, out] = ReadEntity(live, archetypes, "Barrel");
    // Comparing the whole output, not a part of it, is what proves that a single line was printed.
    EXPECT_EQ(out, "No object file for archetype Barrel: " + path + "\n");
    EXPECT_TRUE(live.EManager().Components(id).empty());
    // The entity records the archetype it asked for even though it received no components.
    EXPECT_EQ(live.EManager().OriginalArchetype(id), "Barrel");
    // A missing name is remembered apart from the registered archetypes, so this stays false while
    // IsMissing is true.
    EXPECT_FALSE(archetypes.HasArchetype("Barrel"));
    EXPECT_TRUE(archetypes.IsMissing("Barrel"));
    EXPECT_EQ(ReadEntity(live, archetypes, "Barrel").second, "");

    dir.Write("Barrel.json", R"({"components": [{"type": "Plain", "value": 3}]})");
    auto [later, out2] = ReadEntity(live, archetypes, "Barrel");
    EXPECT_EQ(out2, "");
    EXPECT_FALSE(live.HasComponent<Plain>(later));
    EXPECT_EQ(live.EManager().OriginalArchetype(later), "Barrel");

    ECS otherLive;
    ECSArchetype otherArchetypes;
    auto [fresh, out3] = ReadEntity(otherLive, otherArchetypes, "Barrel");
    EXPECT_EQ(out3.find("No object file"), std::string::npos) << out3;
    EXPECT_EQ(otherLive.GetComponent<Plain>(fresh).value, 3);
}

TEST_F(Archetypes, UnusableFilePrintsThePathAndIsRetriedOnceFixed) {
    // Valid JSON, but without a "components" member it counts as unusable. Unlike a missing file,
    // the name is not remembered, so the next read opens the file again.
    dir.Write("Empty.json", "{}");
    const std::string path = dir.Path().string() + "/Empty.json";
    auto [id, out] = ReadEntity(live, archetypes, "Empty");
    EXPECT_EQ(out, "Could not Open file in path:" + path + "\n");
    EXPECT_TRUE(live.EManager().Components(id).empty());

    dir.Write("Empty.json", "not json");
    EXPECT_EQ(ReadEntity(live, archetypes, "Empty").second, "Could not Open file in path:" + path + "\n");

    dir.Write("Empty.json", R"({"components": [{"type": "Plain", "value": 4}]})");
    auto [fixed, out3] = ReadEntity(live, archetypes, "Empty");
    EXPECT_EQ(live.GetComponent<Plain>(fixed).value, 4);
}

TEST_F(Archetypes, ComponentsThatAreNotAnArrayRegisterAnEmptyArchetype) {
    // Here the member exists but is a number. That is enough to register the archetype, with no
    // components, where the {} of the previous test is refused.
    dir.Write("Hollow.json", R"({"components": 5})");
    auto [id, out] = ReadEntity(live, archetypes, "Hollow");
    EXPECT_TRUE(archetypes.HasArchetype("Hollow"));
    EXPECT_TRUE(live.EManager().Components(id).empty());
}

TEST_F(Archetypes, NamesThatLeaveTheObjectsFolderAreRejected) {
    // This file exists, so "sub/Inner" can only fail because of its name.
    dir.Write("sub/Inner.json", R"({"components": [{"type": "Plain"}]})");
    for (const std::string name : {"sub/Inner", "sub\\Inner", "../Crate", "/etc/passwd", ".."}) {
        auto [id, out] = ReadEntity(live, archetypes, name);
        EXPECT_NE(out.find("Archetype name rejected: " + name), std::string::npos) << name;
        // ReadEntity created the entity just before the read, so a refused name also removes the
        // entity from the store.
        EXPECT_FALSE(live.EManager().EntityExists(id)) << name;
    }
}

TEST_F(Archetypes, ArchetypeThatSpawnsItselfStopsAfterOneLevel) {
    dir.Write("Loop.json", R"({"components": [{"type": "Plain"}, {"type": "SelfSpawner", "spawn": "Loop"}]})");
    // A loop through two files: loading Ping reads Pong, whose spawner asks for Ping, which is
    // still loading and is skipped. Pong then finishes, and Ping after it.
    dir.Write("Ping.json", R"({"components": [{"type": "SelfSpawner", "spawn": "Pong"}]})");
    dir.Write("Pong.json", R"({"components": [{"type": "SelfSpawner", "spawn": "Ping"}]})");
    auto [id, out] = ReadEntity(live, archetypes, "Loop");
    EXPECT_NE(out.find("Archetype Loop spawns itself while it loads; skipped"), std::string::npos);
    EXPECT_TRUE(live.HasComponent<Plain>(id));
    auto [other, out2] = ReadEntity(live, archetypes, "Ping");
    EXPECT_NE(out2.find("Archetype Ping spawns itself while it loads; skipped"), std::string::npos);
    EXPECT_TRUE(archetypes.HasArchetype("Ping") && archetypes.HasArchetype("Pong"));
}

TEST_F(Archetypes, EmptyNameClonesNothingAndRecordsNothing) {
    auto [id, out] = ReadEntity(live, archetypes, "");
    EXPECT_TRUE(live.EManager().Components(id).empty());
    EXPECT_EQ(live.EManager().OriginalArchetype(id), "");
}

TEST(ArchetypeTables, RegistrationRules) {
    ECSArchetype archetypes;
    archetypes.RegisterArchetype(4, "Crate", {"Transform"});
    // The first registration of a name wins: id 4 and its Transform stay, and id 9 with its empty
    // list is ignored.
    archetypes.RegisterArchetype(9, "Crate", {});
    EXPECT_EQ(archetypes.TemplateId("Crate"), 4u);
    EXPECT_EQ(archetypes.ArchetypeComponents().at("Crate"), std::vector<std::string>{"Transform"});
    archetypes.RegisterArchetype(0, "", {"Tag"});
    EXPECT_FALSE(archetypes.HasArchetype(""));
    EXPECT_FALSE(archetypes.ArchetypeHasComponent<Plain>("Unknown"));
    EXPECT_FALSE(archetypes.HasArchetype("Unknown")); // the lookup leaves no trace
}

TEST(EntityHandle, Operations) {
    FactoryScope scope;
    ECS ecs;
    Entity entity(ecs.EManager().Create(), &ecs);
    EXPECT_TRUE(entity.IsValid());
    EXPECT_EQ(entity.Name(), "");
    entity.Name() = "Box";
    // Recording the type name with the entity manager and adding the component to the store are
    // separate steps; both are needed here.
    ecs.EManager().Add(entity.ID(), entity.Name(), "Updater");
    ecs.AddComponent<Updater>(entity.ID());
    EXPECT_FALSE(entity.HasComponent<Plain>());
    // HasComponent only looks, so the count is still 1. GetComponent throws for the absent Plain,
    // yet leaves a manager for that type behind, which makes it 2.
    EXPECT_EQ(ecs.ManagerCount(), 1u);
    EXPECT_THROW(entity.GetComponent<Plain>(), std::out_of_range);
    EXPECT_EQ(ecs.ManagerCount(), 2u);

    entity.Init();
    entity.Shutdown();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Updater.init:1", "Updater.shutdown:1"}));
    entity.SetActive(false);
    EXPECT_FALSE(entity.IsActive());

    // Remove strips the components but keeps the entity; Destroy then ends the entity and frees
    // its id, which the next Create hands out again.
    entity.Remove();
    EXPECT_TRUE(ecs.EManager().EntityExists(entity.ID()));
    EXPECT_TRUE(ecs.EManager().Components(entity.ID()).empty());
    EXPECT_FALSE(entity.HasComponent<Updater>());
    entity.Destroy();
    EXPECT_FALSE(ecs.EManager().EntityExists(entity.ID()));
    EXPECT_EQ(ecs.EManager().Create(), entity.ID());
    EXPECT_FALSE(Entity().IsValid());
}
