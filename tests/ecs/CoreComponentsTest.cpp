/*
 * Checks the basic components that other code builds on: position and matrix, tags, ownership and
 * children. Components are read from small JSON texts and written back through a helper that
 * compacts the output, which pins down both the format and what is tolerated on input. Copies and
 * comparisons are tested apart from identity, because a component's id belongs to its entity and
 * not to its data. The last test ties them to the factory and to archetypes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EcsTestTypes.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"

using namespace ecstest;

namespace {

// Writes inside an array, so a component that writes nothing gives [] and not an empty text.
template <class T>
std::string WriteText(T& component) {
    rapidjson::StringBuffer buffer;
    PrettyWriter writer(buffer);
    writer.StartArray();
    component.Write(writer);
    writer.EndArray();
    std::string text = buffer.GetString();
    std::string compact;
    // Spaces are dropped only outside quotes, so a value that contains a space is still compared
    // exactly. Each quote flips the state, which relies on the texts here having no escaped
    // quotes.
    bool inString = false;
    for (char c : text) {
        if (c == '"')
            inString = !inString;
        if (inString || (c != ' ' && c != '\n'))
            compact += c;
    }
    return compact;
}

} // namespace

TEST(TransformComponent, DefaultsAndMatrix) {
    Transform t(1);
    EXPECT_EQ(t.Translation(), vector2D(0, 0));
    EXPECT_EQ(t.Scale(), vector2D(100, 100));
    EXPECT_EQ(t.Rotation(), 0.0f);
    EXPECT_EQ(t.Matrix2D(), glm::mat4(glm::vec4(100, 0, 0, 0), glm::vec4(0, 100, 0, 0), glm::vec4(0, 0, 1, 0),
                                      glm::vec4(0, 0, 0, 1)));
    EXPECT_FALSE(t.IsDirty());

    // The accessors hand out references, and a change made through them must show in the next
    // matrix without a further call.
    t.Translation() = vector2D(10, 20);
    t.Rotation() = 90.0f;
    t.Scale() = vector2D(2, 3);
    const glm::mat4& m = t.Matrix2D();
    // glm indexes by column first. Rotating by 90 degrees turns the x axis, scaled by 2, into (0,
    // 2) and the y axis, scaled by 3, into (-3, 0). The zeros are compared with a tolerance
    // because the cosine of 90 degrees is not exactly 0 in floating point.
    EXPECT_NEAR(m[0][0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m[0][1], 2.0f);
    EXPECT_FLOAT_EQ(m[1][0], -3.0f);
    EXPECT_NEAR(m[1][1], 0.0f, 1e-6f);
    EXPECT_EQ(m[2], glm::vec4(0, 0, 1, 0));
    EXPECT_EQ(m[3], glm::vec4(10, 20, 0, 1));
}

TEST(TransformComponent, ReadMarksDirtyAndWriteIsGolden) {
    Transform t(1);
    // Builds the matrix first, so that the dirty mark seen afterwards can only come from Read.
    t.Matrix2D();
    rapidjson::Document doc = Parse(R"({"type": "Transform", "PosX": 3, "Rotation": "bad"})");
    t.Read(doc);
    EXPECT_TRUE(t.IsDirty());
    EXPECT_EQ(t.Matrix2D()[3], glm::vec4(3, 0, 0, 1));
    rapidjson::Document same = Parse(R"({"PosX": 3.0})");
    Transform u(2);
    u.Read(same);
    // The value of the wrong type was skipped and an integer position was accepted, so t equals a
    // transform that read nothing but 3.0.
    EXPECT_TRUE(t == u);

    Transform fresh(3);
    EXPECT_EQ(WriteText(fresh),
              R"([{"type":"Transform","PosX":0.0,"PosY":0.0,"ScaleX":100.0,"ScaleY":100.0,"Rotation":0.0}])");
    fresh.Translation().x = 0.1f;
    // A float is written as the shortest number that reads back as it.
    EXPECT_NE(WriteText(fresh).find(R"("PosX":0.1,)"), std::string::npos);
}

// Assignment takes the data and leaves the id. Equality looks at position, scale and rotation, not
// at whether the matrix has been built.
TEST(TransformComponent, CopyAndCompare) {
    ECS ecs;
    Transform& a = ecs.AddComponent<Transform>(1);
    Transform& b = ecs.AddComponent<Transform>(2);
    b.Translation() = vector2D(5, 6);
    b.Rotation() = 30.0f;
    a = b;
    EXPECT_EQ(a.ID(), 1u);
    EXPECT_EQ(a.Translation(), vector2D(5, 6));
    EXPECT_TRUE(a == b);
    b.Matrix2D(); // only one has built its matrix: still equal
    EXPECT_TRUE(a == b);
    b.Scale().y = 1.0f;
    EXPECT_FALSE(a == b);
}

// Gives the size of each part of the direction, without its sign: an offset of (3, -4) has length
// 5, which gives 0.6 and 0.8. With no distance the result is zero instead of a division by zero,
// and a transform outside a store gives zero as well.
TEST(TransformComponent, SideCalc) {
    ECS ecs;
    Transform& self = ecs.AddComponent<Transform>(1);
    Transform& other = ecs.AddComponent<Transform>(2);
    other.Translation() = vector2D(3, -4);
    vector2D side = self.SideCalc(other);
    EXPECT_FLOAT_EQ(side.x, 0.6f);
    EXPECT_FLOAT_EQ(side.y, 0.8f);
    other.Translation() = vector2D(0, 0);
    EXPECT_EQ(self.SideCalc(other), vector2D(0, 0));
    Transform loose(7);
    EXPECT_EQ(self.SideCalc(loose), vector2D(0, 0));
}

// Secondary tags are read as Tag0, Tag1 and so on until one is missing, so Tag2 is never reached
// here. Writing has no such limit: 101 tags are written, but only the first 100 are read back.
TEST(TagComponent, ReadStopsAtAGapAndAtOneHundred) {
    Tag tag(1);
    rapidjson::Document gap =
        Parse(R"({"type": "Tag", "Tag": "Player", "SecondaryTags": {"Tag0": "Hide", "Tag2": "Boss"}})");
    tag.Read(gap);
    EXPECT_EQ(tag.ETag(), "Player");
    EXPECT_EQ(tag.GetSecondaryTags(), std::vector<std::string>{"Hide"});

    Tag many(2);
    for (int i = 0; i <= 100; ++i)
        many.AddSecondaryTag("t" + std::to_string(i));
    const std::string text = WriteText(many);
    EXPECT_NE(text.find(R"("Tag100":"t100")"), std::string::npos);
    rapidjson::Document back = Parse(text.c_str());
    Tag reread(3);
    reread.Read(back[0]);
    EXPECT_EQ(reread.GetSecondaryTags().size(), 100u);

    rapidjson::Document bare = Parse(R"({"type": "Tag"})");
    tag.Read(bare); // keeps the primary tag, drops the secondary ones
    EXPECT_EQ(tag.ETag(), "Player");
    EXPECT_TRUE(tag.GetSecondaryTags().empty());

    Tag fresh(4);
    EXPECT_EQ(WriteText(fresh), R"([{"type":"Tag","Tag":"","SecondaryTags":{}}])");
}

TEST(TagComponent, HasAndRemove) {
    Tag tag(1);
    EXPECT_TRUE(tag.HasTag(""));
    tag.SetTag("Player");
    EXPECT_FALSE(tag.HasTag("player"));
    tag.AddSecondaryTag("Hide");
    tag.AddSecondaryTag("Hide");
    // Removes a single occurrence, so one of the two equal tags remains.
    tag.RemoveTag("Hide");
    EXPECT_EQ(tag.GetSecondaryTags(), std::vector<std::string>{"Hide"});
    tag.RemoveTag("Nope");
    EXPECT_EQ(tag.GetSecondaryTags().size(), 1u);

    Tag only(2);
    only.SetTag("Hide");
    // Removing the primary tag empties it; the component itself stays.
    only.RemoveTag("Hide");
    EXPECT_EQ(only.ETag(), "");

    Tag a(3), b(4);
    a.AddSecondaryTag("x");
    a.AddSecondaryTag("y");
    b.AddSecondaryTag("y");
    b.AddSecondaryTag("x");
    // The same tags in a different order are not equal.
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.ID(), 4u);
}

// An owner neither takes its id from the JSON nor writes itself; it reports the entity it was
// added to. Children are held as ids only.
TEST(OwnerAndChildren, CopiesCarryIdsOnly) {
    ECS ecs;
    Owner& owner = ecs.AddComponent<Owner>(5);
    rapidjson::Document any = Parse(R"({"type": "Owner", "owner": 9})");
    owner.Read(any);
    EXPECT_EQ(owner.GetOwnerID(), 5u);
    EXPECT_EQ(WriteText(owner), "[]");
    Owner other(6);
    other.OwnerID(5);
    EXPECT_FALSE(owner == other);

    Children& children = ecs.AddComponent<Children>(1);
    children.UpdateChildren(2);
    children.UpdateChildren(3);
    Children copy = children.Clone();
    EXPECT_EQ(copy.ChildrenID(), (std::vector<unsigned>{2, 3}));
    EXPECT_TRUE(copy == children); // the same children, made from the same archetypes
    children.ResetChildren();
    EXPECT_TRUE(children.ChildrenID().empty());
    // The clone is a free value: the store still holds just the one component that was added.
    EXPECT_EQ(ecs.GetComponentManager<Children>()->Size(), 1u);
}

TEST(CoreComponents, RegisteredWithTheFactoryWithoutPasses) {
    QWComponentFactory factory;
    factory.Init();
    ECS ecs;
    Entity entity(1, "", &ecs);
    for (const char* type : {"Transform", "Tag", "Owner"}) {
        ASSERT_TRUE(factory.Has(type)) << type;
        EXPECT_EQ(factory.Create(type, entity).Name(), type);
    }
    // None of these types takes part in a pass, so every manager made here must keep its flags off
    // and its priority at 0.
    for (size_t i = 0; i < ecs.ManagerCount(); ++i) {
        IComponentManager* m = ecs.ManagerAt(i);
        EXPECT_FALSE(m->Updates() || m->Draws() || m->Inits() || m->Shutdowns()) << m->TypeName();
        EXPECT_EQ(m->Priority(), 0);
    }

    // A transform equal to its archetype's is left out of the layer file.
    ECSArchetype archetypes;
    archetypes.AddComponent<Transform>(4);
    archetypes.RegisterArchetype(4, "Crate", {"Transform"});
    ecs.EManager().AddArchtype(1, "Crate");
    Writer writer{&ecs, &archetypes};
    rapidjson::StringBuffer buffer;
    PrettyWriter json(buffer);
    json.StartArray();
    factory.write("Transform", &writer, json, 1, 4);
    // The first write adds nothing because both transforms still have their defaults. After this
    // change they differ, so the array ends up with one element, from the second write.
    ecs.GetComponent<Transform>(1).Rotation() = 1.0f;
    factory.write("Transform", &writer, json, 1, 4);
    json.EndArray();
    rapidjson::Document written = Parse(buffer.GetString());
    ASSERT_EQ(written.Size(), 1u);
    EXPECT_EQ(written[0]["Rotation"].GetDouble(), 1.0);
}
