/*
 * Drives the tag, pool, children and owner views the way a user would, then checks the component,
 * the drawn text and the undo labels. Each test gives an entity its components, draws frames, and
 * where needed presses, types, drags or drops on a widget found by its ID. The tests also pin down
 * which edits enter the undo history: the primary tag, the pool maximum and the ammo type do,
 * while secondary tags, clamped current values and dropped children do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentViewsFixture.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/pools/AmmoPool.h"
#include "game/pools/HealthPool.h"

namespace {

using viewtest::ComponentViewsTest;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ComponentViewsTest, SecondaryTagsGetNumberedFieldsAndNewTagAddsNone) {
    Tag& tag = Add<Tag>();
    for (const char* name : {"Enemy", "Flying", "Boss"})
        tag.AddSecondaryTag(name);
    Frame();
    for (const char* field : {"##tag0", "##tag1", "##tag2"})
        EXPECT_TRUE(Drawn(Id("Tag", {field}))) << field;
    // Fields are numbered from zero, so three tags end at ##tag2; the fourth field appears only
    // after the button adds a tag.
    EXPECT_FALSE(Drawn(Id("Tag", {"##tag3"})));

    Press(Id("Tag", {"New Tag"}));
    ASSERT_EQ(tag.GetSecondaryTags().size(), 4u);
    EXPECT_EQ(tag.GetSecondaryTags().back(), "None");
    EXPECT_TRUE(Drawn(Id("Tag", {"##tag3"})));

    // A secondary field edits its tag in place, with no undo entry.
    Type(Id("Tag", {"##tag1"}), "Walking", false);
    EXPECT_EQ(tag.GetSecondaryTags()[1], "Walking");
    EXPECT_TRUE(Labels().empty());
}

TEST_F(ComponentViewsTest, PrimaryTagChangesOnlyOnEnterAsOneUndoableEntry) {
    Tag& tag = Add<Tag>();
    tag.SetTag("Crate");
    // Enter is not pressed yet, so the text stays in the field and the tag keeps its old value.
    Type(Id("Tag", {"##tagP"}), "Door", false);
    EXPECT_EQ(tag.ETag(), "Crate") << "typing alone changes nothing";
    EXPECT_TRUE(Labels().empty());

    // The key is down for one frame and up for the next, which makes a single press and so a
    // single undo entry.
    editor.input.keys.insert(kEnter);
    Frame();
    editor.input.keys.erase(kEnter);
    Frame();
    EXPECT_EQ(tag.ETag(), "Door");
    EXPECT_EQ(Labels(), std::vector<std::string>{"Change Entity Tag"});
    ChangeLog::Undo();
    EXPECT_EQ(tag.ETag(), "Crate");
    ChangeLog::Redo();
    EXPECT_EQ(tag.ETag(), "Door");
    EXPECT_TRUE(Has(DrawnText(), "Object ID: " + std::to_string(entity)));
}

TEST_F(ComponentViewsTest, FractionalHealthMaximumIsTruncatedOnceWithOneUndoEntry) {
    HealthPool& pool = Add<HealthPool>(R"({"Max": 10, "Start": 4})");
    // Set directly, past the view, so the fraction is still there when the first frame draws it.
    pool.PoolMax() = 10.5f;
    Frame();
    // The first frame cuts 10.5 to 10 and records it. The second finds a whole number and must not
    // record again.
    Frame();
    EXPECT_FLOAT_EQ(pool.PoolMax(), 10.0f);
    EXPECT_EQ(Labels(), std::vector<std::string>{"Change Entity PoolMax"});
    const std::string text = DrawnText();
    EXPECT_TRUE(Has(text, "Max Health: 10")) << text;
    EXPECT_TRUE(Has(text, "Current Health: 4")) << text;
    ChangeLog::Undo();
    // Checked before another frame is drawn, since drawing would truncate the restored 10.5 again.
    EXPECT_FLOAT_EQ(pool.PoolMax(), 10.5f);
}

TEST_F(ComponentViewsTest, PoolCurrentValueIsClampedIntoItsRangeWhenDrawn) {
    // Each row loads `json`, makes sure the current value is `set`, draws, and expects `kept` in
    // the pool and `line` in the window.
    struct Case {
        const char* json;
        float set;
        float kept;
        const char* line;
    };
    // The first two rows lie outside 0 to 10 and are pulled to the nearer end. The last is in
    // range: 7.9 is shown as 7, but the stored value keeps its fraction.
    const Case kCases[] = {
        {R"({"Max": 10, "Start": -1})", -1.0f, 0.0f, "Current Health: 0"},
        {R"({"Max": 10, "Start": 15})", 15.0f, 10.0f, "Current Health: 10"},
        {R"({"Max": 10, "Start": 7})", 7.9f, 7.9f, "Current Health: 7"},
    };
    for (const Case& c : kCases) {
        // Removes the pool of the previous row, so each row starts from its own JSON.
        store->RemoveComponentFrommanager(entity, "HealthPool");
        HealthPool& pool = Add<HealthPool>(c.json);
        // Written only where loading did not already give the wanted value, as in the last row,
        // which starts at 7 and is raised to 7.9.
        if (c.set != pool.PoolCurr())
            pool.PoolCurr() = c.set;
        const std::string text = DrawnText();
        EXPECT_FLOAT_EQ(static_cast<const HealthPool&>(pool).PoolCurr(), c.kept) << c.json;
        EXPECT_TRUE(Has(text, c.line)) << c.json << "\n" << text;
    }
    EXPECT_TRUE(Labels().empty()) << "clamping the current value records nothing";
}

TEST_F(ComponentViewsTest, AmmoTypeShowsItsNameAndIsRecorded) {
    AmmoPool& ammo = Add<AmmoPool>(R"({"Max": 10})");
    ammo.Type() = AmmoType::Explosive;
    EXPECT_TRUE(Has(DrawnText(), "Explosive Ammo"));
    Drag(Id("AmmoPool", {"###ammoType"}), 2.0f, 3);
    EXPECT_NE(ammo.Type(), AmmoType::Explosive);
    ASSERT_FALSE(Labels().empty());
    EXPECT_EQ(Labels().back(), "Change Ammo Type");
    // A drag may record more than one entry, so everything is undone to get back to the type set
    // before it.
    while (!ChangeLog::UndoStack().empty())
        ChangeLog::Undo();
    EXPECT_EQ(ammo.Type(), AmmoType::Explosive);
}

TEST_F(ComponentViewsTest, ChildrenListTheirChildrenAndADroppedArchetypeBecomesOne) {
    Children& children = Add<Children>();
    const unsigned lamp = store->EManager().Create();
    store->EManager().Add(lamp, "Lamp", Owner::TypeName());
    store->AddComponent<Owner>(lamp).OwnerID(entity);
    // The link is set on both sides: the lamp's Owner names the parent, and the parent's Children
    // lists the lamp.
    children.UpdateChildren(lamp);
    std::string text = DrawnText();
    EXPECT_TRUE(Has(text, "Name: Lamp")) << text;
    EXPECT_TRUE(Has(text, "Child ID: " + std::to_string(lamp))) << text;

    editor.dir.Write("Data/Objects/Lantern.json", R"({"name": "Lantern", "components": [{"type": "Transform"}]})");
    // The text stops after the key, so it is not valid JSON.
    editor.dir.Write("Data/Objects/Broken.json", R"({"name": )");
    const ImGuiID button = Id("Children", {"Drop Archetype"});
    // Refused: another extension (with its box), a name with a folder, a file that does not parse.
    DropOn("Lantern.png", button);
    DropOn("../Objects/Lantern.json", button);
    DropOn("Broken.json", button);
    // Only the lamp is still listed. The component is looked up again through the store, so the
    // check does not rely on the earlier reference staying valid.
    EXPECT_EQ(store->FindComponentManager<Children>()->Find(entity)->ChildrenID().size(), 1u);
    const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
    // Three drops were refused but only the .png raises a box; the other two are turned away
    // without one.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "File Type");
    EXPECT_EQ(boxes[0].text, "The file type you submitted was not a .json\nPlease try again");

    DropOn("Lantern.json", button);
    const std::vector<unsigned>& ids = store->FindComponentManager<Children>()->Find(entity)->ChildrenID();
    // The lamp stays at index 0 and the new child is appended at index 1.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(store->EManager().GetNameByID(ids[1]), "Lantern");
    EXPECT_TRUE(store->HasComponent<Transform>(ids[1]));
    EXPECT_FALSE(store->HasComponent<Owner>(ids[1])) << "a dropped child gets no owner";
    EXPECT_TRUE(Labels().empty());
}

TEST_F(ComponentViewsTest, OwnerShowsItsParent) {
    const unsigned lamp = store->EManager().Create();
    store->EManager().Add(lamp, "Lamp", Owner::TypeName());
    store->AddComponent<Owner>(lamp).OwnerID(entity);
    const unsigned crate = entity;
    // The view under test is the lamp's, so the fixture's entity and the selection both move to
    // it. The parent's id is saved first because this line overwrites it.
    entity = lamp;
    Select(lamp);
    const std::string text = DrawnText();
    EXPECT_TRUE(Has(text, "Name: Crate")) << text;
    EXPECT_TRUE(Has(text, "Owner ID: " + std::to_string(crate))) << text;
}

} // namespace
