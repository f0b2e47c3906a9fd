/*
 * Follows the Children component from JSON to live entities, through cloning, and back to JSON.
 * Reading a list creates entities in the layer's live store and gives each an Owner naming the
 * parent, so the link is held at both ends: ids in Children, an owner id in the child. Cloning an
 * archetype builds a new set of children for the clone. Much of the checking concerns ids that
 * have gone stale, because a destroyed entity's id is given to the next one created, and concerns
 * the extra child entity that loading a template leaves in the live store until an update removes
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/QWEntityFactory.h"
#include "scene/SceneFixture.h"
#include "support/LogCapture.h"

using namespace scenetest;

namespace {

// Burst is an archetype without children and Torch one that holds a Burst. Their Lossy values, 5
// and 1, show which archetype a component came from.
struct ChildrenOf : ::testing::Test {
    void SetUp() override {
        world.Object("Burst", R"({"components": [{"type": "Lossy", "a": 5}, {"type": "Transform"}]})");
        world.Object("Torch", R"({"components": [{"type": "Lossy", "a": 1},
            {"type": "Children", "children": [{"archetype": "Burst", "name": "Burst"}]}]})");
    }

    ECS& Live() { return *layer.GetECS(); }
    // Builds a parent by hand, with no archetype behind it. Children is added to the layer's store
    // before Read, since Read creates entities only for a component whose store belongs to a
    // layer. The separate Add calls record the type names that Components() later lists.
    unsigned ReadParent(const char* json) {
        const unsigned parent = Live().EManager().Create();
        Live().AddComponent<Lossy>(parent);
        Live().EManager().Add(parent, "Parent", "Lossy");
        rapidjson::Document doc = Parse(json);
        Children& children = Live().AddComponent<Children>(parent);
        children.Read(doc);
        Live().EManager().Add(parent, "Parent", "Children");
        return parent;
    }
    // Returns a copy, so a test can hold the list from before a later spawn or read and compare it
    // with the new one.
    std::vector<unsigned> ChildrenOfEntity(unsigned parent) {
        return Live().GetComponent<Children>(parent).ChildrenID();
    }
    unsigned OwnerOf(unsigned child) { return Live().GetComponent<Owner>(child).GetOwnerID(); }
    Entity Spawn(const char* archetype) { return QWEntityFactory::Build(&Live(), archetype); }
    std::string WriteChildren(unsigned parent) {
        rapidjson::StringBuffer buffer;
        PrettyWriter json(buffer);
        Live().GetComponent<Children>(parent).Write(json);
        return buffer.GetString();
    }

    // Declared before `layer`, so it is set up first and destroyed last.
    SceneWorld world;
    Scene layer;
};

} // namespace

TEST_F(ChildrenOf, ReadCreatesOwnedChildrenInTheLiveStore) {
    const unsigned parent = ReadParent(R"({"type": "Children", "children": [
        {"archetype": "Burst", "name": "Burst"}, {"archetype": "Burst"}, {}, 3]})");
    const std::vector<unsigned> children = ChildrenOfEntity(parent);
    ASSERT_EQ(children.size(), 3u); // the number is skipped
    EntityManager& entities = Live().EManager();
    EXPECT_EQ(entities.GetNameByID(children[0]), "Burst");
    // An entry with an archetype but no name gets "None", whereas the {} entry below has no
    // recorded name at all.
    EXPECT_EQ(entities.GetNameByID(children[1]), "None");
    for (unsigned child : children)
        EXPECT_EQ(OwnerOf(child), parent);
    // Owner stands last because it is added after the components that come from the archetype.
    EXPECT_EQ(entities.Components(children[0]), (std::vector<std::string>{"Lossy", "Transform", "Owner"}));
    EXPECT_EQ(Live().GetComponent<Lossy>(children[1]).a, 5);
    // {} gives an entity whose only component is its Owner, without a recorded name.
    EXPECT_EQ(entities.Components(children[2]), (std::vector<std::string>{"Owner"}));
    EXPECT_EQ(entities.GetNameByID(children[2]), "");

    // Reading again appends.
    rapidjson::Document again = Parse(R"({"children": [{"archetype": "Burst"}]})");
    // The three children from the first read stay and one more joins them, which makes four.
    Live().GetComponent<Children>(parent).Read(again);
    EXPECT_EQ(ChildrenOfEntity(parent).size(), 4u);
}

TEST_F(ChildrenOf, ReadAndParentArchetypeWithoutALayerDoNothing) {
    ECS preview; // an editor preview store belongs to no layer
    Children& children = preview.AddComponent<Children>(1);
    rapidjson::Document doc = Parse(R"({"children": [{"archetype": "Burst"}]})");
    children.Read(doc);
    EXPECT_TRUE(children.ChildrenID().empty());
    // No entity was created in the preview store either; the read stops before it makes anything.
    EXPECT_TRUE(preview.EManager().ID().empty());
    EXPECT_EQ(children.ParentArchetypeECS(), nullptr);
    // The same call on a component in the layer's store does find the layer's archetype store.
    EXPECT_EQ(Live().AddComponent<Children>(9).ParentArchetypeECS(), layer.GetArchetypeECS());
}

TEST_F(ChildrenOf, WriteNamesEachChildAfterItsArchetype) {
    const unsigned parent = ReadParent(R"({"children": [{"archetype": "Burst", "name": "Renamed"}, {}]})");
    const unsigned first = ChildrenOfEntity(parent)[0];
    // The archetype has 5, so 6 makes Lossy differ and be written, while the unchanged Transform
    // is left out.
    Live().GetComponent<Lossy>(first).a = 6;
    const unsigned gone = ChildrenOfEntity(parent)[1];
    Live().DestroyEntity(gone); // no entry left: written without "components"
    rapidjson::Document doc = Parse(WriteChildren(parent));
    EXPECT_STREQ(doc["type"].GetString(), "Children");
    auto& list = doc["children"];
    // The destroyed child keeps its place in the list, so there are still two entries.
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_STREQ(list[0]["archetype"].GetString(), "Burst");
    // The child was read as "Renamed", but the name written is that of its archetype.
    EXPECT_STREQ(list[0]["name"].GetString(), "Burst");
    ASSERT_EQ(list[0]["components"].Size(), 1u); // only the changed Lossy
    EXPECT_EQ(list[0]["components"][0]["a"].GetInt(), 6);
    EXPECT_STREQ(list[1]["archetype"].GetString(), "");
    EXPECT_FALSE(list[1].HasMember("components"));

    // Resetting forgets the ids without destroying the entities behind them.
    Live().GetComponent<Children>(parent).ResetChildren();
    EXPECT_EQ(Parse(WriteChildren(parent))["children"].Size(), 0u);
    EXPECT_TRUE(Live().HasComponent<Owner>(first)); // the child stays
}

TEST_F(ChildrenOf, GrandchildrenRoundTrip) {
    world.Object("Lamp", R"({"components": [{"type": "Lossy", "a": 2}]})");
    // Mid has no archetype, so its own Children comes from the inline "components". Reading it
    // creates the grandchild within the parent's read, and writing nests in the same way.
    const unsigned parent = ReadParent(R"({"children": [{"name": "Mid", "components": [
        {"type": "Children", "children": [{"archetype": "Lamp"}]}]}]})");
    const unsigned mid = ChildrenOfEntity(parent)[0];
    const unsigned grandchild = ChildrenOfEntity(mid)[0];
    EXPECT_EQ(OwnerOf(mid), parent);
    EXPECT_EQ(OwnerOf(grandchild), mid);
    rapidjson::Document doc = Parse(WriteChildren(parent));
    EXPECT_STREQ(doc["children"][0]["components"][0]["children"][0]["archetype"].GetString(), "Lamp");
}

TEST_F(ChildrenOf, ClonesOfAnArchetypeGetChildrenOfTheirOwn) {
    // The first spawn loads Torch as a template and then clones it, so two Burst children are
    // made: one for the template and one for the clone.
    const Entity first = Spawn("Torch");
    const std::vector<unsigned> firstChildren = ChildrenOfEntity(first.ID());
    ASSERT_EQ(firstChildren.size(), 1u);
    const unsigned child = firstChildren[0];
    EXPECT_EQ(OwnerOf(child), first.ID());
    EXPECT_EQ(Live().EManager().Components(child).back(), "Owner");
    EXPECT_EQ(Live().GetComponent<Lossy>(child).a, 5);
    EXPECT_EQ(Live().EManager().OriginalArchetype(child), "Burst");

    // The entity made for the template's own child while the archetype loaded is owned by the
    // template; the first clone marks it for destruction, and the template forgets it.
    const unsigned templateId = layer.GetArchetypeECS()->TemplateId("Torch");
    std::vector<unsigned> stray;
    // Template ids come from another store and may equal a live id, even that of `first`.
    // Comparing owners alone could therefore pick the clone's own child, so `child` is excluded by
    // its id.
    for (const auto& [id, types] : Live().EManager().ID())
        if (id != child && Live().HasComponent<Owner>(id) && OwnerOf(id) == templateId)
            stray.push_back(id);
    ASSERT_EQ(stray.size(), 1u);
    // Marked but still present; the Update further down is what takes it out.
    EXPECT_TRUE(Live().EntityIsDestroyed(stray[0]));
    EXPECT_FALSE(Live().EntityIsDestroyed(child));
    // The slot stays in the list with 0 in place of the id, so the template still knows that it
    // has one child and of which archetype.
    EXPECT_EQ(layer.GetArchetypeECS()->GetComponent<Children>(templateId).ChildrenID(), std::vector<unsigned>{0});
    // Saving the archetype still names the child's archetype.
    rapidjson::StringBuffer buffer;
    PrettyWriter json(buffer);
    layer.GetArchetypeECS()->GetComponent<Children>(templateId).Write(json);
    EXPECT_STREQ(Parse(buffer.GetString())["children"][0]["archetype"].GetString(), "Burst");
    Live().Update();

    // Later clones still get their children, though that entity is gone.
    const Entity second = Spawn("Torch");
    ASSERT_EQ(ChildrenOfEntity(second.ID()).size(), 1u);
    EXPECT_EQ(OwnerOf(ChildrenOfEntity(second.ID())[0]), second.ID());
    // Spawning the second clone has not touched the children of the first.
    EXPECT_EQ(ChildrenOfEntity(first.ID()), firstChildren);
}

TEST_F(ChildrenOf, UnrelatedEntitiesSurviveLaterClones) {
    Spawn("Torch");
    Live().Update(); // the template's child entity goes; its id is free again
    // The last free id is the one the next Create takes, which the assertion on `unrelated`
    // confirms.
    const unsigned freed = Live().EManager().FreeIds().back();

    // Reuses the freed id, bears the child archetype's name and is of that archetype.
    const Entity unrelated = Spawn("Burst");
    ASSERT_EQ(unrelated.ID(), freed);
    // It even carries an Owner naming an entity whose id equals the template's.
    Live().AddComponent<Owner>(unrelated.ID()).OwnerID(layer.GetArchetypeECS()->TemplateId("Torch"));
    Live().EManager().Add(unrelated.ID(), "Owner");
    // Another one owned by someone else.
    const Entity adopted = Spawn("Burst");
    Live().AddComponent<Owner>(adopted.ID()).OwnerID(999);
    Live().EManager().Add(adopted.ID(), "Owner");

    // The template has already given up its own child, so this clone must mark nothing. A match by
    // old id, name, archetype or owner number would hit `unrelated`, which was set up to agree in
    // all of them.
    const Entity clone = Spawn("Torch");
    EXPECT_EQ(ChildrenOfEntity(clone.ID()).size(), 1u);
    // Carries out pending destruction, so an entity marked by mistake would be gone by the checks
    // that follow.
    Live().Update();
    EXPECT_TRUE(Live().EManager().EntityExists(unrelated.ID()));
    EXPECT_FALSE(Live().EntityIsDestroyed(unrelated.ID()));
    EXPECT_TRUE(Live().EManager().EntityExists(adopted.ID()));
    EXPECT_EQ(Live().GetComponent<Lossy>(unrelated.ID()).a, 5);
}

TEST_F(ChildrenOf, ArchetypeHoldingItselfAsAChildStops) {
    // Nest meets itself in two ways: directly, and through Egg. While Nest loads, its own entry is
    // skipped; Egg is then loaded, and its Nest entry is skipped as well because Nest is still
    // loading.
    world.Object("Nest", R"({"components": [{"type": "Lossy"},
        {"type": "Children", "children": [{"archetype": "Nest"}, {"archetype": "Egg"}]}]})");
    world.Object("Egg", R"({"components": [{"type": "Children", "children": [{"archetype": "Nest"}]}]})");
    qwtest::LogCapture logCapture;
    const Entity nest = Spawn("Nest");
    const std::string output = logCapture.Take();
    // The egg is built; neither nest is built again inside it.
    const std::vector<unsigned> children = ChildrenOfEntity(nest.ID());
    // One child, not two: the skipped Nest entry leaves no id behind.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(Live().EManager().OriginalArchetype(children[0]), "Egg");
    EXPECT_TRUE(ChildrenOfEntity(children[0]).empty());
    EXPECT_NE(output.find("Archetype Nest holds itself as a child; skipped"), std::string::npos);
}

TEST_F(ChildrenOf, ClonesWithinAStoreWithoutALayerGetNoChildren) {
    ECS preview;
    ECSArchetype archetypes;
    const unsigned templateId = archetypes.EManager().Create();
    // Gives the template a child by hand, id 1 of archetype Burst, without loading a file.
    archetypes.AddComponent<Children>(templateId).UpdateChildren(1, "Burst");
    archetypes.EManager().Add(templateId, "T", "Children");
    archetypes.RegisterArchetype(templateId, "T", {"Children"});
    preview.CloneEntity(1, "copy", archetypes, templateId);
    // An empty list also shows that the template's id 1 was not copied over; in `preview` that
    // number is the clone itself.
    EXPECT_TRUE(preview.GetComponent<Children>(1).ChildrenID().empty());
}

TEST_F(ChildrenOf, ClonesKeepEachChildsNameAndOwnComponents) {
    // Flame is a Burst whose Lossy is overridden, 9 in place of 5, while Glow has no archetype and
    // consists of its inline components alone.
    world.Object("Lantern", R"({"components": [{"type": "Lossy", "a": 2}, {"type": "Children", "children": [
        {"archetype": "Burst", "name": "Flame", "components": [{"type": "Lossy", "a": 9}]},
        {"name": "Glow", "components": [{"type": "Lossy", "a": 4}]}]}]})");
    // Two rounds, because the first clone comes straight after loading, when the template's own
    // children still exist, and the second after Update has removed them.
    for (int clone = 0; clone < 2; ++clone) {
        SCOPED_TRACE(clone);
        const Entity lantern = Spawn("Lantern");
        // Runs before the checks so that children wrongly marked for destruction would already be
        // missing.
        Live().Update();
        const std::vector<unsigned> children = ChildrenOfEntity(lantern.ID());
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(Live().EManager().GetNameByID(children[0]), "Flame");
        EXPECT_EQ(Live().GetComponent<Lossy>(children[0]).a, 9);
        EXPECT_TRUE(Live().HasComponent<Transform>(children[0])); // the rest from its archetype
        EXPECT_EQ(Live().EManager().OriginalArchetype(children[0]), "Burst");
        EXPECT_EQ(Live().EManager().GetNameByID(children[1]), "Glow");
        EXPECT_EQ(Live().GetComponent<Lossy>(children[1]).a, 4);
        for (unsigned child : children) {
            EXPECT_EQ(OwnerOf(child), lantern.ID());
            EXPECT_FALSE(Live().EntityIsDestroyed(child));
        }
    }
}

TEST_F(ChildrenOf, WriteLeavesOutAnEntityThatTookOverADeadChildsId) {
    const unsigned parent = ReadParent(R"({"children": [{"archetype": "Burst"}]})");
    const unsigned child = ChildrenOfEntity(parent)[0];
    // DestroyEntity frees the id at once, with no Update in between, so the Create below gets it
    // back.
    Live().DestroyEntity(child);
    // The freed id goes to an unrelated entity, with an owner of its own.
    const unsigned stranger = Live().EManager().Create();
    ASSERT_EQ(stranger, child);
    Live().AddComponent<Lossy>(stranger).a = 9;
    Live().EManager().Add(stranger, "Stranger", "Lossy");
    // The stranger needs an Owner that names somebody else: the id in the parent's list is then
    // alive and has an Owner, and just the owner's number tells that it is no longer this parent's
    // child.
    const unsigned other = ReadParent(R"({"children": []})");
    Live().AddComponent<Owner>(stranger).OwnerID(other);
    Live().EManager().Add(stranger, "Owner");

    rapidjson::Document doc = Parse(WriteChildren(parent));
    auto& list = doc["children"];
    // The entry for the dead child remains, with the archetype name that Children keeps beside the
    // id. The stranger's Lossy of 9 must not appear under it.
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_STREQ(list[0]["archetype"].GetString(), "Burst");
    EXPECT_FALSE(list[0].HasMember("components"));
}
