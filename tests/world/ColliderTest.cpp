/*
 * Exercises the collision pass and the collider components it works on. The dispatch tests place
 * overlapping squares, run CheckCollisions and compare a log of who was told about whom, written
 * "listener:other" for events and "self>other" for script handlers. Expected ids such as "1:2"
 * rely on entities being numbered from 1 in creation order, so adding an entity earlier in a test
 * shifts them. The remaining tests cover deferred actions, JSON reading and writing, copying,
 * comparison, debug drawing, the navigation cell lookup and creation by type name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "WorldFixture.h"
#include "editor/Script.h"
#include "graphics/QWGfx.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderHurt.h"
#include "world/ColliderInteractive.h"
#include "world/CollisionPass.h"
#include "world/QWNavigationMesh.h"
#include "support/LogCapture.h"

using namespace worldtest;

namespace {

// Overlapping squares of size 10 at the origin, one per entity.
template <class C = Collider>
C& Square(WorldStore& world, int kind, vector2D at = {0, 0}) {
    // Kind 1 makes a mover, while -1 and 0 are passive and meet only movers. Tests keep the
    // returned reference while adding more colliders, so they depend on the store leaving existing
    // components in place.
    const unsigned id = world.Placed(at);
    C& collider = world.Add<C>(id);
    collider.Type() = ColliderType::Square;
    collider.SetCollisionscale({10, 10});
    collider.RidgidbodyType() = static_cast<RidgidBody>(kind);
    return collider;
}

// Collision handlers are plain function pointers and cannot capture a fixture, so their log has to
// be global. The Dispatch fixture empties it before each test, otherwise entries would carry over
// from an earlier one.
std::vector<std::string> gHandled;
void RecordingHandler(Collider* self, Collider* other) {
    gHandled.push_back(std::to_string(self->ID()) + ">" + std::to_string(other->ID()));
}
void OtherHandler(Collider*, Collider*) { gHandled.push_back("other"); }

// The pretty writer puts a space after each colon, and the searches for text such as "Width": 50
// depend on that exact spacing.
template <class C>
std::string WriteText(C& component) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> json(buffer);
    component.Write(json);
    return buffer.GetString();
}

struct Dispatch : ::testing::Test {
    void SetUp() override { gHandled.clear(); }
    WorldStore world;
    Contacts contacts;
};

} // namespace

TEST_F(Dispatch, PassivesNeverMeetAndAMoverTellsBothSides) {
    Collider& a = Square(world, -1);
    Collider& b = Square(world, 0);
    contacts.Listen(a);
    contacts.Listen(b);
    CheckCollisions(world.ecs);
    EXPECT_TRUE(contacts.heard.empty());

    Collider& mover = Square(world, 1);
    contacts.Listen(mover);
    CheckCollisions(world.ecs);
    const std::string m = std::to_string(mover.ID());
    std::vector<std::string> heard = contacts.heard;
    // Both lists are sorted because only the set of calls matters here, not their order. With ids
    // 1, 2 and 3 the mover makes two contacts, each reported to both sides, which gives four
    // entries; 1 and 2 overlap as well but stay silent towards each other.
    std::sort(heard.begin(), heard.end());
    std::vector<std::string> expected = {"1:" + m, "2:" + m, m + ":1", m + ":2"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
}

TEST_F(Dispatch, AListenerHearsOfAPlainCollider) {
    // Only the mover subscribes; the crate it touches has no handler and no callbacks.
    Collider& mover = Square(world, 1);
    Square(world, -1);
    contacts.Listen(mover);
    CheckCollisions(world.ecs);
    EXPECT_EQ(contacts.heard, std::vector<std::string>{"1:2"});
}

TEST_F(Dispatch, AScriptHandlerTakesPrecedenceOverTheEvent) {
    Collider& scripted = Square(world, 1);
    Collider& plain = Square(world, -1);
    world.Add<Script>(scripted.ID());
    scripted.SetCollisionHandler(&RecordingHandler);
    contacts.Listen(scripted);
    contacts.Listen(plain);
    CheckCollisions(world.ecs);
    // Entity 1 has a script and a handler, so the handler runs in place of its event and "1:2" is
    // missing from the heard list. Entity 2 has neither and still gets its event.
    EXPECT_EQ(gHandled, std::vector<std::string>{"1>2"});
    EXPECT_EQ(contacts.heard, std::vector<std::string>{"2:1"});

    // The other side's handler, and a handler on an entity without a script, which raises the event.
    gHandled.clear();
    contacts.heard.clear();
    world.Add<Script>(plain.ID());
    plain.SetCollisionHandler(&RecordingHandler);
    // The handler pointer on entity 1 stays set, but without a Script component it is passed over
    // and the event is raised again. The two sides thereby swap roles compared with the first
    // pass.
    world.ecs.RemoveComponentFrommanager(scripted.ID(), Script::TypeName());
    CheckCollisions(world.ecs);
    EXPECT_EQ(gHandled, std::vector<std::string>{"2>1"});
    EXPECT_EQ(contacts.heard, std::vector<std::string>{"1:2"});
}

TEST(ColliderResolve, RunsDeferredActionsNewestFirstAndMovesNoCollider) {
    struct Case {
        const char* name;
        vector2D otherAt; // where the passive square sits: overlapping the mover along x, y or both
        std::vector<std::string> queued;
        std::vector<std::string> ran;
    };
    // An action whose label ends in '+' queues "<label>child" while it runs.
    const Case kCases[] = {
        {"nothing queued, overlap along x", {5, 0}, {}, {}},
        {"nothing queued, overlap along y", {0, 5}, {}, {}},
        {"newest first", {3, 4}, {"a", "b", "c"}, {"c", "b", "a"}},
        {"an action queued while running runs in the same call", {3, 4}, {"a", "b+"}, {"b+", "b+child", "a"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WorldStore store;
        Collider& mover = Square(store, 1);
        Collider& crate = Square(store, -1, c.otherAt);
        Contacts heard;
        heard.Listen(mover);
        heard.Listen(crate);
        CheckCollisions(store.ecs);
        ASSERT_EQ(heard.heard.size(), 2u) << "the squares overlap";
        const vector2D moverAt = mover.Translation();
        const vector2D crateAt = crate.Translation();

        std::vector<std::string> ran;
        // The function queues itself again through a reference, so it and the result list must
        // outlive the queued actions; Resolve runs within the same loop pass, which ensures that.
        // The label is captured by value because the argument may be a temporary. For "a", "b+"
        // the newest, "b+", runs first and queues "b+child", which is now the newest and so runs
        // before "a".
        std::function<void(const std::string&)> queue = [&](const std::string& label) {
            Collider::QueueForTests([&, label] {
                ran.push_back(label);
                if (label.back() == '+')
                    queue(label + "child");
            });
        };
        for (const std::string& label : c.queued)
            queue(label);
        Collider::Resolve();
        EXPECT_EQ(ran, c.ran);
        Collider::Resolve();
        EXPECT_EQ(ran, c.ran) << "every action ran once";

        // Neither the collider's own position nor the Transform may change: overlapping squares
        // are reported, not pushed apart, and Resolve raises no further events.
        EXPECT_EQ(mover.Translation(), moverAt);
        EXPECT_EQ(crate.Translation(), crateAt);
        EXPECT_EQ(store.ecs.GetComponent<Transform>(mover.ID()).Translation(), vector2D(0, 0));
        EXPECT_EQ(store.ecs.GetComponent<Transform>(crate.ID()).Translation(), c.otherAt);
        EXPECT_EQ(heard.heard.size(), 2u);
    }
}

// Passing null is ignored, so a handler can be replaced through this setter but not cleared.
TEST_F(Dispatch, ANullHandlerKeepsTheOldOne) {
    Collider& collider = Square(world, 1);
    collider.SetCollisionHandler(&OtherHandler);
    collider.SetCollisionHandler(nullptr);
    EXPECT_EQ(collider.Handler(), &OtherHandler);
}

TEST_F(Dispatch, AHandlerThatDestroysItsEntityEndsItsTests) {
    Collider& mover = Square(world, 1);
    Square(world, -1);
    Square(world, -1);
    // The mover overlaps entities 2 and 3. Once the first contact destroys its own entity, the
    // pass must stop testing it, so "hit 3" never appears. The callback logs before destroying and
    // does not touch the mover afterwards.
    mover.CollisionEvent().Subscribe(
        [&](Collider* other) {
            contacts.heard.push_back("hit " + std::to_string(other->ID()));
            mover.DestroyParentEntity(true);
        },
        "Destroy");
    CheckCollisions(world.ecs);
    EXPECT_EQ(contacts.heard, std::vector<std::string>{"hit 2"});
}

TEST_F(Dispatch, AHandlerThatRemovesTheOtherColliderEndsTheContact) {
    Collider& mover = Square(world, 1);
    Collider& other = Square(world, -1);
    contacts.Listen(other);
    // The id is copied up front because the reference is no longer usable once the callback has
    // destroyed the entity. The mover's side is told first, so the removal happens before the
    // other side's turn and its listener must stay silent.
    const unsigned otherId = other.ID();
    mover.CollisionEvent().Subscribe([&](Collider*) { world.ecs.DestroyEntity(otherId); }, "Remove");
    CheckCollisions(world.ecs);
    EXPECT_TRUE(contacts.heard.empty());
    EXPECT_FALSE(world.ecs.HasComponent<Collider>(otherId));
}

TEST_F(Dispatch, HurtCollidersMeetOnlyHurtColliders) {
    ColliderHurt& hurt = Square<ColliderHurt>(world, 1);
    Collider& plain = Square<Collider>(world, -1);
    ColliderHurt& otherHurt = Square<ColliderHurt>(world, -1);
    ColliderInteractive& volume = Square<ColliderInteractive>(world, -1);
    for (Collider* c : std::initializer_list<Collider*>{&hurt, &plain, &otherHurt, &volume})
        contacts.Listen(*c);
    CheckCollisions(world.ecs);
    // Ids follow creation order: hurt 1, plain 2, second hurt 3, interaction volume 4. Order is
    // compared as well, with the mover's side heard before the side it touched.
    EXPECT_EQ(contacts.heard, (std::vector<std::string>{"1:3", "3:1"}));

    // An interaction volume meets the mover volume only.
    contacts.heard.clear();
    ColliderInteractive& moving = Square<ColliderInteractive>(world, 1);
    contacts.Listen(moving);
    CheckCollisions(world.ecs);
    EXPECT_EQ(contacts.heard, (std::vector<std::string>{"1:3", "3:1", "5:4", "4:5"}));
}

TEST_F(Dispatch, UpdateFollowsTheTransformWithTheOffset) {
    Collider& collider = Square(world, 1, {30, 40});
    collider.SetCollisionOffset({5, -5});
    CheckCollisions(world.ecs);
    EXPECT_EQ(collider.Translation(), vector2D(35, 35));

    // An entity without a Transform has nothing to follow, so its collider keeps the position set
    // by hand and the offset is not added: (7, 7) stays, not (8, 8).
    const unsigned bare = world.Bare();
    Collider& loose = world.Add<Collider>(bare);
    loose.Translation() = {7, 7};
    loose.SetCollisionOffset({1, 1});
    CheckCollisions(world.ecs);
    EXPECT_EQ(loose.Translation(), vector2D(7, 7));
}

TEST(ColliderRead, KeysAndTheirDefaults) {
    WorldStore world;
    const unsigned id = world.Placed({0, 0}, {100, 80});
    // ScaleX is a fraction of the Transform's width, 0.5 * 100 = 50, while Height is absolute and
    // replaces the 80. Writing stores the resulting size as Width, so the fraction does not
    // survive a round trip.
    Collider& sized = world.Read<Collider>(id, R"({"cType": 2, "cRidgidBody": 1, "ScaleX": 0.5, "Height": 7,
                                                  "OffsetX": 3, "OffsetY": -4})");
    EXPECT_EQ(sized.GetColliderType(), ColliderType::Square);
    EXPECT_EQ(sized.RidgidbodyType(), 1);
    EXPECT_EQ(sized.Scale(), vector2D(50, 7));
    EXPECT_EQ(sized.Offset(), vector2D(3, -4));
    EXPECT_TRUE(sized.IsActive());
    const std::string text = WriteText(sized);
    EXPECT_NE(text.find("\"Width\": 50"), std::string::npos) << text;
    EXPECT_EQ(text.find("ScaleX"), std::string::npos) << text;

    // Only "Active": the shape and role stay, size and offset start again from the Transform.
    rapidjson::Document doc;
    doc.Parse(R"({"Active": false})");
    sized.Read(doc);
    EXPECT_EQ(sized.GetColliderType(), ColliderType::Square);
    EXPECT_EQ(sized.RidgidbodyType(), 1);
    EXPECT_EQ(sized.Scale(), vector2D(100, 80));
    EXPECT_EQ(sized.Offset(), vector2D(0, 0));
    EXPECT_FALSE(sized.IsActive());
}

TEST(ColliderRead, ValuesOfTheWrongTypeKeepTheField) {
    struct Case {
        const char* json;
        ColliderType type;
        int kind;
        bool active;
        vector2D scale;
    };
    // A string, a fraction or 4.0 is not accepted where an integer is expected, so the circle and
    // kind 0 set beforehand remain. Active behaves differently: the number 1 ends as false. In the
    // last row the unusable ScaleX gives way to Width, 12, whereas a numeric ScaleX would take
    // precedence over it.
    const Case cases[] = {
        {R"({"cType": "2", "cRidgidBody": 1.5})", ColliderType::Circle, 0, true, {100, 100}},
        {R"({"cType": 4.0, "cRidgidBody": "1"})", ColliderType::Circle, 0, true, {100, 100}},
        {R"({"cType": 5, "Active": 1})", ColliderType::Line, 0, false, {100, 100}},
        {R"({"ScaleX": "big", "Width": 12, "ScaleY": [1]})", ColliderType::Circle, 0, true, {12, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        WorldStore world;
        const unsigned id = world.Placed({0, 0});
        Collider& collider = world.Add<Collider>(id);
        collider.Type() = ColliderType::Circle;
        collider.RidgidbodyType() = static_cast<RidgidBody>(0);
        rapidjson::Document doc;
        doc.Parse(c.json);
        qwtest::LogCapture logCapture;
        collider.Read(doc);
        logCapture.Take();
        EXPECT_EQ(collider.GetColliderType(), c.type);
        EXPECT_EQ(collider.RidgidbodyType(), c.kind);
        EXPECT_EQ(collider.IsActive(), c.active);
        EXPECT_EQ(collider.Scale(), c.scale);
    }
}

TEST(ColliderRead, WithoutATransformSizesAreAbsolute) {
    WorldStore world;
    Collider& collider = world.Read<Collider>(world.Bare(), R"({"ScaleX": 0.5, "Width": 9, "Height": 6})");
    // "ScaleX" present without a Transform does nothing, and "Width" is not used in its place.
    EXPECT_EQ(collider.Scale(), vector2D(1, 6));
}

TEST(ColliderCopy, CopiesEverythingButTheSegment) {
    WorldStore world;
    Collider& from = world.Read<Collider>(world.Placed({0, 0}), R"({"cType": 5, "cRidgidBody": 1, "Active": false})");
    from.AddLineSegment({1, 2}, {3, 4}, 5);
    from.SetCollisionHandler(&OtherHandler);
    from.CollisionEvent().Subscribe([](Collider*) {}, "Listener");
    from.GetCollisionRecord().vertical = 1;
    Collider& to = world.Add<Collider>(world.Placed({0, 0}));
    // The target gets a segment of its own first, so the later checks can tell an untouched
    // segment from a copied one.
    to.AddLineSegment({9, 9}, {8, 8}, 1);
    to = from;
    EXPECT_EQ(to.GetColliderType(), ColliderType::Line);
    EXPECT_EQ(to.RidgidbodyType(), 1);
    EXPECT_FALSE(to.IsActive());
    EXPECT_EQ(to.Handler(), &OtherHandler);
    EXPECT_TRUE(to.CollisionEvent().HasCallback("Listener"));
    EXPECT_EQ(to.GetCollisionRecord().vertical, 1);
    EXPECT_EQ(to.Segment().start, vector2D(9, 9));
    EXPECT_EQ(to.Segment().width, 1.0f);
    Collider copy(from);
    EXPECT_EQ(copy.Segment().start, vector2D(0, 0));
    // The copy has an empty segment and the source does not, yet they compare equal: equality
    // leaves the segment out, just as copying does.
    EXPECT_TRUE(copy == from);
}

TEST(ColliderCompare, EveryWrittenValueCounts) {
    WorldStore world;
    Collider& base = world.Read<Collider>(world.Placed({0, 0}), R"({"cType": 2, "cRidgidBody": 1})");
    // Each edit changes a single value on a fresh copy. The copy is first shown to equal the base,
    // so the inequality afterwards can come only from that edit. A newly written value needs an
    // entry here to be covered.
    const std::vector<std::function<void(Collider&)>> edits = {
        [](Collider& c) { c.Type() = ColliderType::Circle; },
        [](Collider& c) { c.RidgidbodyType() = static_cast<RidgidBody>(0); },
        [](Collider& c) { c.IsActive() = false; },
        [](Collider& c) { c.Scale().x = 3; },
        [](Collider& c) { c.Scale().y = 3; },
        [](Collider& c) { c.Offset().x = 3; },
        [](Collider& c) { c.Offset().y = 3; },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        Collider edited(base);
        EXPECT_TRUE(edited == base);
        edits[i](edited);
        EXPECT_FALSE(edited == base) << "edit " << i;
    }
}

// The collision flag travels with both copy construction and assignment, but the closest point
// does not: a new copy starts at (0, 0) and an assigned target keeps its own (2, 2). The tile
// position is likewise left out of the copy construction.
TEST(ColliderEnvironmentCopy, CellFieldsFollowTheirOwnRule) {
    WorldStore world;
    ColliderEnvironment& from = world.Add<ColliderEnvironment>(world.Placed({0, 0}));
    from.ClosestPoint() = {1, 1};
    from.TilePosition() = NavNode(4, 5);
    from.isCollidingWithMap() = true;
    ColliderEnvironment copy(from);
    EXPECT_EQ(copy.ClosestPoint(), vector2D(0, 0));
    EXPECT_EQ(copy.TilePosition().x, 0);
    EXPECT_TRUE(copy.isCollidingWithMap());
    ColliderEnvironment target(7);
    target.ClosestPoint() = {2, 2};
    target = from;
    EXPECT_EQ(target.ClosestPoint(), vector2D(2, 2));
    EXPECT_TRUE(target.isCollidingWithMap());
    EXPECT_NE(WriteText(from).find("\"type\": \"ColliderEnvironment\""), std::string::npos);
}

TEST(ColliderDraw, QueuesItsShapeAndLine) {
    WorldStore world;
    QWGfx& gfx = world.engine.Add<QWGfx>();
    Collider& line = world.Add<Collider>(world.Placed({10, 20}));
    line.Type() = ColliderType::Line;
    line.SetCollisionscale({4, 6});
    line.AddLineSegment({0, 0}, {5, 5}, 3);
    Collider& loose = world.Add<Collider>(world.Bare());
    loose.Type() = ColliderType::Line;
    loose.AddLineSegment({1, 1}, {1, 1}, 2); // a point-long segment draws no line
    // The pass has to run before drawing, because it moves the Transform's position into the
    // collider, and (10, 20) is expected in the matrix below.
    CheckCollisions(world.ecs);
    line.Draw();
    loose.Draw();
    ASSERT_EQ(gfx.DebugShapes().size(), 1u);
    // GLM matrices are indexed by column first, so [0][0] and [1][1] hold the size and column 3
    // the position.
    const glm::mat4& model = gfx.DebugShapes()[0].transform;
    EXPECT_EQ(model[0][0], 4.0f);
    EXPECT_EQ(model[1][1], 6.0f);
    EXPECT_EQ(model[3][0], 10.0f);
    EXPECT_EQ(model[3][1], 20.0f);
    EXPECT_EQ(gfx.DebugShapes()[0].type, ColliderType::Line);
    ASSERT_EQ(gfx.DebugLines().size(), 1u);
    EXPECT_EQ(gfx.DebugLines()[0].end, glm::vec4(5, 5, 0, 1));
    EXPECT_EQ(gfx.DebugLines()[0].width, 3.0f);

    // Without a Transform only the segment is drawn.
    loose.AddLineSegment({1, 1}, {2, 3}, 2);
    loose.Draw();
    EXPECT_EQ(gfx.DebugShapes().size(), 1u);
    ASSERT_EQ(gfx.DebugLines().size(), 2u);
    EXPECT_EQ(gfx.DebugLines()[1].start, glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(gfx.DebugLines()[1].color, glm::vec4(1, 1, 0, 0.5f));
}

TEST(ColliderEnvironmentUpdate, FindsTheCellUnderItsTopLeftCorner) {
    WorldStore world;
    QWNavigationMesh& navigation = world.engine.Add<QWNavigationMesh>();
    NavigationGrid& grid = navigation.GridLocation();
    grid.SetMapSize(4, 4);
    grid.SetCellSize(32, 32);
    grid.AddNode(NavNode(1, 1));
    grid.GetNode(NavNode(1, 1)).obstacle = true;

    // A 32-wide square at the origin has its top-left corner at (-16, 16). On a 4 x 4 map of
    // 32-unit cells centred on the origin that is column (-16 + 64) / 32 = 1.5, cut to 1, and row
    // 1 in the same way. The square's centre would lie where four cells meet.
    ColliderEnvironment& inside = world.Add<ColliderEnvironment>(world.Placed({0, 0}));
    inside.SetCollisionscale({32, 32});
    ColliderEnvironment& outside = world.Add<ColliderEnvironment>(world.Placed({1000, 1000}));
    outside.SetCollisionscale({32, 32});
    // Setting the flag beforehand shows that a failed lookup leaves it standing, even though the
    // position becomes (-1, -1). Code reading the obstacle flag therefore has to check the
    // position too.
    outside.TilePosition().obstacle = true;
    CheckCollisions(world.ecs);
    EXPECT_EQ(inside.Translation(), vector2D(0, 0));
    EXPECT_EQ(inside.TilePosition(), NavNode(1, 1));
    EXPECT_TRUE(inside.TilePosition().obstacle);
    // No cell there: only the position changes.
    EXPECT_EQ(outside.TilePosition(), NavNode(-1, -1));
    EXPECT_TRUE(outside.TilePosition().obstacle);
}

TEST(WorldTypes, TheFactoryCreatesEachByName) {
    WorldStore world;
    const unsigned id = world.Placed({0, 0});
    // One entity receives all six types, so the collider kinds have to be stored under their own
    // names and not replace one another.
    Entity entity(id, "", &world.ecs);
    for (const char* type :
         {"Collider", "ColliderHurt", "ColliderInteractive", "ColliderEnvironment", "Physics", "CharacterController"}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(world.factory.Has(type));
        EXPECT_EQ(world.factory.Create(type, entity).Name(), type);
        EXPECT_NE(world.ecs.GetComponent(type, id), nullptr);
    }
}
