/*
 * Puts layer and object files on disk as JSON text, has a Scene read them and save itself again,
 * and checks the written JSON, the component values and the logged lines. Object files must be in
 * place before the layer that names them is read, because an archetype is looked up during the
 * read. A save takes no name: it goes to the one that the read or AddName gave the Scene, so it
 * replaces the file the test wrote. Tests of refused or failed saves therefore compare that file
 * with its first text. Named looks an entity up by its name and gives 0 when there is none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>

#include "SceneFixture.h"
#include "graphics/Mesh.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "support/FailingDisk.h"
#include "support/LogCapture.h"

using namespace scenetest;
namespace fs = std::filesystem;

namespace {

// The base that the entries below are measured against. An entry that repeats or omits these
// values saves nothing for them, while one with PosX 5 instead of 1 saves its Transform.
const char* kCrate = R"({"components": [
    {"type": "Transform", "PosX": 1, "PosY": 2},
    {"type": "Lossy", "a": 1, "b": 2},
    {"type": "Tag", "Tag": "crate"}]})";

// One entry for each case of the save rules. It also serves as the untouched text in the tests of
// failed saves: a save that went through would drop "Hidden" and so could not leave the same text
// behind.
const char* kLevel = R"({"list": [
    {"name": "Same", "archetype": "Crate"},
    {"name": "Moved", "archetype": "Crate", "components": [{"type": "Transform", "PosX": 5, "PosY": 2}]},
    {"name": "Edited", "archetype": "Crate", "components": [{"type": "Lossy", "a": 1, "b": 9}]},
    {"name": "Loose", "components": [{"type": "Lossy", "a": 1, "b": 2}]},
    {"archetype": "Crate"},
    {"name": "Hidden", "archetype": "Crate", "components": [{"type": "Tag", "Tag": "NoSave"}]},
    {"name": "Bare", "archetype": "Crate", "components": [{"type": "Tag", "Tag": "NoSaveComponents"}]},
    {"name": "Map", "components": [{"type": "Tilemap"}, {"type": "Lossy"}]},
    {"name": "Parent", "components": [{"type": "Children", "children": [{"archetype": "Spark", "name": "Spark"}]}]},
    {"name": "Unknown", "archetype": "Ghost", "components": [{"type": "Lossy", "a": 1, "b": 2}]}
]})";

// gtest builds a new fixture for each test and runs SetUp before its body, so a test may overwrite
// or break the files without disturbing the next one.
struct Layers : ::testing::Test {
    void SetUp() override {
        world.Object("Crate", kCrate);
        world.Object("Spark", R"({"components": [{"type": "Lossy", "a": 3}]})");
    }
    // The saved entity objects by name.
    std::map<std::string, rapidjson::Value*> Entries(rapidjson::Document& doc) {
        // The pointers lead into the document, so it must outlive the map and its list must not
        // change meanwhile. Of two entries with the same name the later one wins, which is why the
        // order and number of entries are checked apart from this map. Each entry needs a string
        // "name".
        std::map<std::string, rapidjson::Value*> entries;
        for (auto& entry : doc["list"].GetArray())
            entries[entry["name"].GetString()] = &entry;
        return entries;
    }
    SceneWorld world;
};

} // namespace

// Goes round the whole circle: read, save, inspect the saved JSON, then read that JSON into a
// second Scene. The first half shows what is left out of the file, the second that leaving it out
// loses nothing except what the NoSave tags exclude.
TEST_F(Layers, EntitiesAreSavedAsTheirDifferenceFromTheArchetype) {
    world.Layer("Level", kLevel);
    Scene layer;
    Report unread;
    EXPECT_TRUE(layer.SceneDeserialize("Level", false, unread));
    EXPECT_EQ(layer.GetName(), "Level");
    Report report;
    // Must succeed before anything below makes sense: a failed save leaves the first text in
    // place, and the checks would then inspect the input.
    ASSERT_TRUE(layer.SceneSerialize(false, report));

    rapidjson::Document doc = Parse(world.LayerText("Level"));
    ASSERT_TRUE(doc.IsObject());
    std::vector<std::string> order;
    for (auto& entry : doc["list"].GetArray())
        order.push_back(entry["name"].GetString());
    // No "Hidden" (NoSave) and no "Spark" at the top level (a child is written by its parent).
    EXPECT_EQ(order, (std::vector<std::string>{"Same", "Moved", "Edited", "Loose", "None", "Bare", "Map", "Parent",
                                               "Unknown"}));
    auto entries = Entries(doc);

    auto components = [&](const std::string& name) {
        rapidjson::Value& entry = *entries.at(name);
        // Tells a missing "components" member from an empty one. An entity equal to its archetype
        // gives 0, one written without the member would give 99, a number no entry here reaches.
        return entry.HasMember("components") ? entry["components"].Size() : 99u;
    };
    EXPECT_STREQ((*entries["Same"])["archetype"].GetString(), "Crate");
    EXPECT_EQ(components("Same"), 0u);
    ASSERT_EQ(components("Moved"), 1u);
    EXPECT_STREQ((*entries["Moved"])["components"][0]["type"].GetString(), "Transform");
    // The component is written whole or not at all, but the archetype's Lossy and Tag are not
    // repeated here: of three components only the one that differs is in the file.
    EXPECT_EQ((*entries["Moved"])["components"][0]["PosX"].GetFloat(), 5.0f);
    // Equal by the class's comparison, but the text differs: the edit is kept.
    ASSERT_EQ(components("Edited"), 1u);
    EXPECT_EQ((*entries["Edited"])["components"][0]["b"].GetInt(), 9);
    EXPECT_FALSE(entries["Loose"]->HasMember("archetype"));
    EXPECT_EQ(components("Loose"), 1u);
    EXPECT_EQ(components("None"), 0u);
    EXPECT_STREQ((*entries["Bare"])["archetype"].GetString(), "Crate");
    // The tag NoSaveComponents keeps the entry but drops its component list, so after the next
    // read the entity holds just what its archetype gives it.
    EXPECT_FALSE(entries["Bare"]->HasMember("components"));
    // A map entity keeps its own components.
    EXPECT_EQ(components("Map"), 2u);
    // No object file: every component is written, and the archetype it was read with is kept.
    ASSERT_TRUE(entries["Unknown"]->HasMember("archetype"));
    EXPECT_STREQ((*entries["Unknown"])["archetype"].GetString(), "Ghost");
    EXPECT_EQ(components("Unknown"), 1u);
    ASSERT_EQ(components("Parent"), 1u);
    rapidjson::Value& child = (*entries["Parent"])["components"][0]["children"][0];
    EXPECT_STREQ(child["archetype"].GetString(), "Spark");
    EXPECT_EQ(child["components"].Size(), 0u); // equal to Spark's, and an Owner writes nothing

    // Reading the saved file gives every entity back its values, the archetype's through the clone.
    Scene again;
    // Takes the file saved above, not the first text. "Same" has no components there, so its PosX
    // of 1 can only come from the Crate object file.
    again.SceneDeserialize("Level", false, unread);
    ECS& ecs = *again.GetECS();
    EXPECT_EQ(ecs.GetComponent<Transform>(Named(again, "Same")).Translation().x, 1.0f);
    EXPECT_EQ(ecs.GetComponent<Transform>(Named(again, "Moved")).Translation().x, 5.0f);
    EXPECT_EQ(ecs.GetComponent<Lossy>(Named(again, "Edited")).b, 9);
    EXPECT_EQ(ecs.GetComponent<Tag>(Named(again, "Bare")).ETag(), "crate"); // the tag was not saved
    EXPECT_EQ(Named(again, "Hidden"), 0u);
    const unsigned parent = Named(again, "Parent");
    const std::vector<unsigned> children = ecs.GetComponent<Children>(parent).ChildrenID();
    ASSERT_EQ(children.size(), 1u);
    // The saved child carries no Owner, so the link back to the parent has to be made again while
    // the parent's Children component is read.
    EXPECT_EQ(ecs.GetComponent<Owner>(children[0]).GetOwnerID(), parent);
    EXPECT_EQ(ecs.GetComponent<Lossy>(children[0]).a, 3);
}

TEST_F(Layers, ObjectsWithoutNameOrContent) {
    world.Layer(
        "Odd",
        R"({"list": [{"components": [{"type": "Lossy"}]}, {}, 7, {"name": "Last", "components": [{"type": "Lossy"}]}]})");
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Odd", false, unread);
    EntityManager& entities = layer.GetECS()->EManager();
    EXPECT_EQ(entities.GetNameByID(1), "None");
    EXPECT_FALSE(entities.EntityExists(2)); // used an id, created nothing
    // Entries take ids by their place in the list, including those that create nothing: the
    // nameless one is 1, the empty object 2, the number 3 and "Last" 4. Skipping the id of a bad
    // entry would move the ids of those after it.
    EXPECT_EQ(Named(layer, "Last"), 4u);
}

// Four ways to have no usable list: text that does not parse, a list that is not an array, a root
// that is not an object, and an object without a list. Each must leave the Scene without entities
// and not half filled.
TEST_F(Layers, UnreadableFilesGiveAnEmptyLayer) {
    for (const char* text : {"not json", R"({"list": 5})", R"([1, 2])", R"({})"}) {
        world.Layer("Broken", text);
        Scene layer;
        Report unread;
        EXPECT_FALSE(layer.SceneDeserialize("Broken", false, unread)) << text;
        EXPECT_TRUE(layer.GetECS()->EManager().ID().empty()) << text;
    }
    Scene missing;
    Report unread;
    EXPECT_FALSE(missing.SceneDeserialize("Nowhere", false, unread));
    // The name is recorded even without a file, so a Scene for a layer that does not exist yet can
    // still be saved under it.
    EXPECT_EQ(missing.GetName(), "Nowhere");
}

// With the flag set, both calls work on "temp" plus the name instead of the layer's own file. The
// copy is good for one read: if it stayed, a later play could pick up an old state.
TEST_F(Layers, PlayCopyIsDeletedAfterReadingEvenWhenBroken) {
    world.Layer("Level", kLevel);
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    Report report;
    ASSERT_TRUE(layer.SceneSerialize(true, report));
    EXPECT_TRUE(world.Exists("Data/Scenes/Layers/tempLevel.qws"));

    Scene played;
    played.SceneDeserialize("Level", true, unread);
    EXPECT_FALSE(world.Exists("Data/Scenes/Layers/tempLevel.qws"));
    EXPECT_NE(Named(played, "Moved"), 0u);
    EXPECT_TRUE(world.Exists("Data/Scenes/Layers/Level.qws"));

    // Deleting must not depend on a successful parse, or a broken copy would stay in the folder
    // and be met again by the next read.
    world.Layer("tempLevel", "{ broken");
    Scene broken;
    broken.SceneDeserialize("Level", true, unread);
    EXPECT_FALSE(world.Exists("Data/Scenes/Layers/tempLevel.qws"));
    EXPECT_TRUE(broken.GetECS()->EManager().ID().empty());

    Scene none; // no copy at all: an empty layer
    none.SceneDeserialize("Level", true, unread);
    EXPECT_TRUE(none.GetECS()->EManager().ID().empty());
}

// The order counts: the layer is written and read first, and the failing disk is set up just
// before the save. Comparing the full text at the end also catches a file that was emptied or cut
// short before the write failed.
TEST_F(Layers, FailedWriteIsReportedAndKeepsTheOldFile) {
    world.Layer("Level", kLevel);
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    // The disk fails: the new text never reaches it.
    qwtest::FailingDisk disk;
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(layer.SceneSerialize(false, report));
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("Layer not saved"), std::string::npos) << out;
    EXPECT_EQ(world.LayerText("Level"), kLevel);
}

// With the layers' folder a link to a folder elsewhere, a save writes nothing there: one line, and the
// file it leads to stays as it was.
TEST_F(Layers, ASaveDoesNotFollowALinkedFolderOutOfData) {
    qwtest::TempDir elsewhere;
    world.Layer("Level", kLevel);
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    const fs::path layers = world.dir.Path() / "Data/Scenes/Layers";
    // The real folder moves away and a link takes its place, so the layer's path still leads to
    // the same file. A save that just opened the path would succeed and overwrite it. A rename
    // works only within one file system, so both temporary folders must lie on the same one.
    fs::rename(layers, elsewhere.Path() / "Layers");
    fs::create_directory_symlink(elsewhere.Path() / "Layers", layers);
    // Both the layer's own file and the play copy are tried, as they have different names in the
    // same linked folder.
    for (bool temp : {false, true}) {
        qwtest::LogCapture logCapture;
        Report report;
        EXPECT_FALSE(layer.SceneSerialize(temp, report)) << temp;
        const std::string out = logCapture.Take();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find("leads out of Data"), std::string::npos) << out;
        EXPECT_EQ(elsewhere.Read("Layers/Level.qws"), kLevel);
        // One directory entry means that Level.qws is alone there: neither a tempLevel.qws nor a
        // leftover of an unfinished write was made through the link.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path() / "Layers"), fs::directory_iterator()), 1);
    }
}

TEST_F(Layers, NonFiniteNumbersAreSavedAsZeroInAValidFile) {
    world.Layer("Level", R"({"list": [{"name": "A", "components": [{"type": "Transform", "PosX": 1}]},
                                      {"name": "B", "components": [{"type": "Transform", "PosX": 2}]}]})");
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* name : {"A", "B"}) {
        Transform& transform = layer.GetECS()->GetComponent<Transform>(Named(layer, name));
        // The bad values are set in memory because JSON has no way to write NaN or infinity, so
        // they could not come from the layer text. PosY gets a finite 4 to show that the zero
        // replaces single fields and not the whole component.
        transform.Translation().x = nan;
        transform.Translation().y = 4.0f;
        transform.Rotation() = std::numeric_limits<float>::infinity();
    }
    qwtest::LogCapture logCapture;
    Report report;
    const bool saved = layer.SceneSerialize(false, report);
    const std::string out = logCapture.Take();
    ASSERT_TRUE(saved) << out;

    rapidjson::Document doc = Parse(world.LayerText("Level"));
    ASSERT_FALSE(doc.HasParseError()) << world.LayerText("Level");
    for (auto& entry : doc["list"].GetArray()) {
        const rapidjson::Value& transform = entry["components"][0];
        EXPECT_EQ(transform["PosX"].GetDouble(), 0.0);
        EXPECT_EQ(transform["PosY"].GetDouble(), 4.0);
        EXPECT_EQ(transform["Rotation"].GetDouble(), 0.0);
    }
    // One line per field, however many entities hold such a value.
    for (const char* field : {"Transform.PosX", "Transform.Rotation"}) {
        const std::string line = std::string("Save: \"") + field + "\" is not a finite number; 0 is written\n";
        const size_t first = out.find(line);
        EXPECT_NE(first, std::string::npos) << out;
        // Two entities with two bad fields each make four bad values but just two lines. Searching
        // again from one past the first hit finds a repeat. If there was no first hit, the
        // addition wraps to 0 and the search starts from the beginning, which does no harm.
        EXPECT_EQ(out.find(line, first + 1), std::string::npos) << out;
    }
}

namespace {
// Writes a NaN straight to the writer, which then emits nothing for the value.
struct RawNaN : Component {
    explicit RawNaN(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "RawNaN"; }
    std::string_view Name() const override { return TypeName(); }
    // Never equal, not even to itself, so a comparison with another copy cannot be a reason to
    // leave the component out of a save.
    bool operator==(const RawNaN&) const { return false; }
    // The key "value" is followed straight by the closing brace, which no JSON parser accepts. The
    // calls are otherwise balanced, so the writer itself gives no sign of trouble and the finished
    // text has to be checked.
    void Write(PrettyWriter& json) const {
        json.StartObject();
        json.Key("type");
        json.String("RawNaN");
        json.Key("value");
        json.Double(std::numeric_limits<double>::quiet_NaN());
        json.EndObject();
    }
};
} // namespace

TEST_F(Layers, TextThatIsNotJsonIsNeverSaved) {
    // Has to come before the read: a component of an unregistered type is skipped, and the save
    // would then have nothing invalid to write.
    world.factory.RegisterComponent<RawNaN>();
    const std::string text = R"({"list": [{"name": "Odd", "components": [{"type": "RawNaN"}]}]})";
    world.Layer("Level", text);
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(layer.SceneSerialize(false, report));
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("Layer not saved"), std::string::npos) << out;
    EXPECT_EQ(world.LayerText("Level"), text);
}

TEST_F(Layers, NamesThatWouldLeaveTheLayersFolderAreRefused) {
    for (const std::string name : {"", "../Level", "sub/Level", "sub\\Level", ".."}) {
        Scene layer;
        // The layer is built by hand because the name itself is under test and no file could be
        // read under it. The component and the entity record give the save something to write, so
        // the refusal is due to the name and not to an empty layer.
        layer.AddName(name);
        layer.GetECS()->AddComponent<Lossy>(1);
        layer.GetECS()->EManager().Add(1, "e", "Lossy");
        qwtest::LogCapture logCapture;
        Report report;
        EXPECT_FALSE(layer.SceneSerialize(false, report)) << name;
        EXPECT_NE(logCapture.Take().find("invalid layer name"), std::string::npos) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(world.dir.Path() / "Data/Scenes/Layers"));
    EXPECT_FALSE(world.Exists("Data/Scenes/Level.qws"));

    // A play copy named through a path is neither read nor deleted.
    world.dir.Write("Data/Scenes/temp.qws", kLevel);
    // Makes the path real. "temp" plus the name plus ".qws" gives temp/../../temp.qws, which from
    // the Layers folder leads to Data/Scenes/temp.qws, but on some systems only if a folder
    // Layers/temp exists. Without it the file might survive just because the path could not be
    // followed.
    std::filesystem::create_directories(world.dir.Path() / "Data/Scenes/Layers/temp");
    Scene sneaky;
    Report unread;
    sneaky.SceneDeserialize("/../../temp", true, unread);
    EXPECT_TRUE(world.Exists("Data/Scenes/temp.qws"));
}

// A layer name whose file (the play copy's, "temp" + name + ".qws") passes the longest file name is
// refused where it is read, with one line, even when its saved file fits.
TEST_F(Layers, NamesTooLongForTheirFilesAreRefusedWhenRead) {
    // The play copy adds 8 characters, 4 for "temp" and 4 for ".qws". 247 gives exactly 255 and
    // fits; 248 gives 256 and is refused though its own file has 252; 251 is the longest name
    // whose own file, at 255, can still be written here.
    for (size_t length : {247u, 248u, 251u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        world.Layer(name, kLevel);
        Scene layer;
        qwtest::LogCapture logCapture;
        Report unread;
        layer.SceneDeserialize(name, false, unread);
        const std::string out = logCapture.Take();
        const bool fits = length <= 247;
        // A layer that was read has component managers, a refused one has none, so the count tells
        // whether anything was loaded at all.
        EXPECT_EQ(layer.GetECS()->ManagerCount() != 0, fits) << out;
        EXPECT_EQ(out.find("more than the 255 a file name may have") != std::string::npos, !fits) << out;
    }
}

// The entity is fine when read and gets the extra type afterwards. The save meets it only while
// writing that entity, with others before it in the list, so the unchanged file shows that nothing
// goes to disk until the whole text is ready.
TEST_F(Layers, UnwritableComponentTypeFailsBeforeTheFileIsTouched) {
    world.Layer("Level", kLevel);
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    // A type with a create function but no write function.
    layer.GetECS()->EManager().Add(Named(layer, "Loose"), "Unwritable");
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(layer.SceneSerialize(false, report));
    logCapture.Take();
    EXPECT_EQ(world.LayerText("Level"), kLevel);
}

// Calls the factory's write directly, without a Scene. The archetype claims a Lossy, but fetching
// it for the comparison would find none. The write must then treat the component as having nothing
// to compare with and write it in full, hence the 4 in the text.
TEST(SaveFidelity, ArchetypeThatListsATypeItDoesNotHold) {
    QWComponentFactory factory;
    factory.RegisterComponent<Lossy>();
    ECS live;
    ECSArchetype archetypes;
    const unsigned templateId = archetypes.EManager().Create();
    archetypes.RegisterArchetype(templateId, "Hollow", {"Lossy"}); // lists Lossy, holds none
    live.AddComponent<Lossy>(1).a = 4;
    live.EManager().AddArchtype(1, "Hollow");
    rapidjson::StringBuffer buffer;
    PrettyWriter json(buffer);
    Writer writer{&live, &archetypes};
    json.StartArray();
    EXPECT_NO_THROW(factory.write("Lossy", &writer, json, 1, templateId));
    json.EndArray();
    EXPECT_NE(std::string(buffer.GetString()).find("\"a\": 4"), std::string::npos);
}

// A hand-edited layer or object file with values of the wrong type loads what it can.
TEST_F(Layers, ValuesOfTheWrongTypeAreIgnored) {
    world.Object("Odd", R"({"components": [
        {"type": "Transform", "PosX": "far", "PosY": 4, "ScaleX": [1], "Rotation": true},
        {"type": "Tag", "Tag": 5, "SecondaryTags": {"Tag0": "ok", "Tag1": 3}},
        {"type": 9}, 4, "Lossy",
        {"type": "Children", "children": [{"archetype": 4, "name": 7}, "x", [1]]}]})");
    world.Object("Flat", R"({"components": {"type": "Lossy", "a": 2}})");
    world.Layer("Odd", R"({"list": [
        {"name": 12, "archetype": 5, "components": 3},
        {"name": "A", "archetype": "Odd", "components": {"type": "Lossy"}},
        {"name": "B", "archetype": "Flat", "components": [
            {"type": "Transform", "PosY": null}, {"type": "Tag", "SecondaryTags": [1, 2]},
            {"type": "Lossy", "a": "x", "b": 2.5}, {"type": "Children", "children": {"a": 1}}]},
        {"name": "C", "archetype": ["Odd"]}]})");
    Scene layer;
    qwtest::LogCapture logCapture;
    Report unread;
    layer.SceneDeserialize("Odd", false, unread);
    logCapture.Take();
    ECS& ecs = *layer.GetECS();

    // Unlike an entry with no name but a usable component, which is recorded as "None", this one
    // has nothing usable: its name, archetype and components are all numbers.
    EXPECT_EQ(layer.GetECS()->EManager().GetNameByID(1), ""); // a number is no name: nothing recorded
    const unsigned a = Named(layer, "A");
    ASSERT_NE(a, 0u);
    Transform& transform = ecs.GetComponent<Transform>(a);
    EXPECT_EQ(transform.Translation().x, 0.0f);
    EXPECT_EQ(transform.Translation().y, 4.0f);
    EXPECT_EQ(transform.Scale().x, 100.0f); // the default
    EXPECT_EQ(ecs.GetComponent<Tag>(a).ETag(), "");
    // A bad tag still takes its place in the list: "ok" stays first and the number leaves a second
    // slot, so the tags after a bad one would keep their positions.
    ASSERT_EQ(ecs.GetComponent<Tag>(a).GetSecondaryTags().size(), 2u);
    EXPECT_EQ(ecs.GetComponent<Tag>(a).GetSecondaryTags()[0], "ok");
    EXPECT_TRUE(ecs.HasComponent<Children>(a));

    const unsigned b = Named(layer, "B");
    ASSERT_NE(b, 0u);
    // The 0 shows two things: the text "x" is not converted, and the object file "Flat", whose
    // components are an object instead of an array, contributes nothing, or its 2 would be here.
    EXPECT_EQ(ecs.GetComponent<Lossy>(b).a, 0);
    EXPECT_TRUE(ecs.GetComponent<Tag>(b).GetSecondaryTags().empty());
    EXPECT_TRUE(ecs.GetComponent<Children>(b).ChildrenID().empty());
    EXPECT_EQ(Named(layer, "C"), 0u); // no archetype, no components: nothing recorded

    // And it saves again.
    Report report;
    EXPECT_TRUE(layer.SceneSerialize(false, report));
}

// An entity whose object file is missing or broken keeps its name, archetype and own components through
// a save, and gets the archetype's components back once the file is mended.
TEST_F(Layers, EntityWhoseArchetypeDidNotLoadSurvivesASave) {
    // The array is never closed, so this file exists but does not parse, while "Ghost" has no file
    // at all. The two cases log different lines, and each must keep the entity.
    world.Object("Cracked", "{ \"components\": [");
    world.Layer("Level", R"({"list": [
        {"name": "Lost", "archetype": "Ghost"},
        {"name": "Broken", "archetype": "Cracked", "components": [{"type": "Lossy", "a": 1, "b": 7}]}]})");
    Scene layer;
    qwtest::LogCapture logCapture;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("Entity \"Lost\": archetype file ./Data/Objects/Ghost.json not found"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Could not Open file in path:./Data/Objects/Cracked.json\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Cracked.json not found"), std::string::npos) << out; // one line each
    Report report;
    ASSERT_TRUE(layer.SceneSerialize(false, report));

    rapidjson::Document doc = Parse(world.LayerText("Level"));
    auto entries = Entries(doc);
    ASSERT_EQ(entries.size(), 2u) << world.LayerText("Level");
    // The archetype name is the one link to the lost components. If a save dropped it because the
    // object did not load, mending the file later would bring nothing back.
    ASSERT_TRUE(entries["Lost"]->HasMember("archetype") && entries["Broken"]->HasMember("archetype"));
    EXPECT_STREQ((*entries["Lost"])["archetype"].GetString(), "Ghost");
    EXPECT_STREQ((*entries["Broken"])["archetype"].GetString(), "Cracked");
    ASSERT_EQ((*entries["Broken"])["components"].Size(), 1u);
    EXPECT_EQ((*entries["Broken"])["components"][0]["b"].GetInt(), 7);

    // Only "Ghost" is mended. "Lost" now gets its tag through the saved archetype name, while
    // "Broken" still has an unreadable archetype and must live on its own saved component.
    world.Object("Ghost", R"({"components": [{"type": "Tag", "Tag": "ghost"}]})");
    Scene mended;
    logCapture.Take();
    mended.SceneDeserialize("Level", false, unread);
    logCapture.Take();
    EXPECT_EQ(mended.GetECS()->GetComponent<Tag>(Named(mended, "Lost")).ETag(), "ghost");
    EXPECT_EQ(mended.GetECS()->GetComponent<Lossy>(Named(mended, "Broken")).b, 7);
}

TEST_F(Layers, SkippedEntriesAndComponentsAreReported) {
    world.Layer("Level", R"({"list": [7,
        {"name": "Odd", "archetype": 5, "components": [{"type": "Lossy"}]},
        {"name": "Rock", "components": [{"type": "Boulder"}, {"kind": "Lossy"}, {"type": "Lossy", "a": 3}]}]})");
    Scene layer;
    qwtest::LogCapture logCapture;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    const std::string out = logCapture.Take();
    for (const char* line :
         {"Layer ./Data/Scenes/Layers/Level.qws: skipped an entry that is not an object\n",
          "Entity \"Odd\": \"archetype\" is not a string; ignored\n",
          "Skipped a component of unknown type \"Boulder\" in ./Data/Scenes/Layers/Level.qws on entity 3, Rock\n",
          "Skipped a component without a string \"type\" on entity 3, Rock\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in:\n" << out;
    // The good parts load.
    EXPECT_EQ(layer.GetECS()->GetComponent<Lossy>(Named(layer, "Rock")).a, 3);
    // The bad archetype costs the entity nothing but the archetype: its own component list is
    // still read. "Rock" is reported as entity 3 because the number 7 at the head of the list used
    // up id 1.
    EXPECT_TRUE(layer.GetECS()->HasComponent<Lossy>(Named(layer, "Odd")));
}

// An unknown component type names the file it came from, a layer's or an archetype's; the rest of
// the file loads.
TEST_F(Layers, UnknownComponentTypesNameTheirFile) {
    world.Object("Rubble", R"({"components": [{"type": "Pebble"}, {"type": "Lossy", "a": 2}]})");
    world.Layer("Level", R"({"list": [{"name": "Heap", "archetype": "Rubble", "components": [{"type": "Gravel"}]},
                                      {"name": "Rock", "components": [{"type": "Lossy", "a": 5}]}]})");
    Scene layer;
    qwtest::LogCapture logCapture;
    Report unread;
    layer.SceneDeserialize("Level", false, unread);
    const std::string out = logCapture.Take();
    for (const char* line :
         {"Skipped a component of unknown type \"Pebble\" in ./Data/Objects/Rubble.json on entity ",
          "Skipped a component of unknown type \"Gravel\" in ./Data/Scenes/Layers/Level.qws on entity "}) {
        // The text is matched up to the id, so the test does not depend on which number the entity
        // has. The second search makes sure that creating an entity from the archetype does not
        // report the same component again.
        const size_t at = out.find(line);
        EXPECT_NE(at, std::string::npos) << line << " in:\n" << out;
        EXPECT_EQ(out.find(line, at + 1), std::string::npos) << "once: " << line;
    }
    EXPECT_EQ(layer.GetECS()->GetComponent<Lossy>(Named(layer, "Heap")).a, 2);
    EXPECT_EQ(layer.GetECS()->GetComponent<Lossy>(Named(layer, "Rock")).a, 5);
}

TEST_F(Layers, MissingOrUnparsableLayerFilesSaySo) {
    world.Layer("Cut", R"({"list": [{"name": "A"})");
    const struct {
        const char* layer;
        const char* line;
    } cases[] = {
        {"Nowhere", "Layer not read: cannot open ./Data/Scenes/Layers/Nowhere.qws\n"},
        {"Cut", "Unable to parse ./Data/Scenes/Layers/Cut.qws: "},
    };
    for (const auto& c : cases) {
        Scene layer;
        qwtest::LogCapture logCapture;
        Report unread;
        layer.SceneDeserialize(c.layer, false, unread);
        const std::string out = logCapture.Take();
        // Position 0 means the log begins with this line, and the single line break below means
        // nothing follows it. For the file that does not parse only the start is fixed; what comes
        // after the colon is left open.
        EXPECT_EQ(out.find(c.line), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

// A text archetype takes its font sheet from a sprite-source file; the layer entries override the
// sprite with or without naming the file again, as the shipped captions do.
TEST(LayerSprites, AnOverrideKeepsTheArchetypeSheetShape) {
    SceneWorld world;
    // The managers are added before the read because the sprite looks up its source and mesh while
    // it is loaded.
    QWMeshManager& meshes = world.engine.Add<QWMeshManager>();
    QWSpriteSourceManager& sources = world.engine.Add<QWSpriteSourceManager>();
    world.dir.Write(
        "Data/Spritesources/Font.json",
        R"({"Entry": "Font", "SpriteSource": [{"Name": "Font", "Texture": "Font_Sheet", "Cols": 16, "Rows": 6}]})");
    world.Object("Text", R"({"components": [{"type": "Transform"},
        {"type": "Sprite", "SpriteSources": "Font", "Text": "", "UILayer": 1}]})");
    world.Layer("Captions", R"({"list": [
        {"name": "Plain", "archetype": "Text"},
        {"name": "Named", "archetype": "Text", "components": [{"type": "Sprite", "SpriteSources": "Font", "Text": "ONE"}]},
        {"name": "Unnamed", "archetype": "Text", "components": [{"type": "Sprite", "Text": "TWO", "UILayer": 2}]}
    ]})");
    qwtest::LogCapture logCapture; // the sheet's texture is not on disk
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Captions", false, unread);
    logCapture.Take();
    const Mesh* fontMesh = meshes.GetMesh(16, 6);
    for (const char* name : {"Plain", "Named", "Unnamed"}) {
        SCOPED_TRACE(name);
        const unsigned id = Named(layer, name);
        ASSERT_NE(id, 0u);
        Sprite& sprite = layer.GetECS()->GetComponent<Sprite>(id);
        ASSERT_NE(sprite.GetSpriteSource(), nullptr);
        EXPECT_EQ(sprite.GetSpriteSource()->GetCols(), 16);
        EXPECT_EQ(sprite.GetSpriteSource()->GetRows(), 6);
        // Compared by address: the three sprites must share the one mesh made for 16 columns and 6
        // rows. An override that forgot the sheet would have a mesh of another shape, even if its
        // text were right.
        EXPECT_EQ(&sprite.GetMesh(), fontMesh);
    }
    EXPECT_EQ(layer.GetECS()->GetComponent<Sprite>(Named(layer, "Unnamed")).Text(), "TWO");
    // Torn down from user to used: the sprites refer to sources and meshes, so the entities go
    // first and the managers after them.
    layer.GetECS()->Shutdown();
    sources.Shutdown();
    meshes.Shutdown();
}

// A map entity is saved with what it holds of its own, its map named as read even while the map file
// is missing; one that adds nothing to its archetype is written as layers have always held it.
TEST_F(Layers, MapEntitiesKeepTheirOwnComponentsAndTheirMapName) {
    // No map file named "Gone" or "Old" is written, so the names in the saved text must come from
    // what was read and not from a loaded map.
    world.Object("GoneMap", R"({"components": [{"type": "Tilemap", "name": "Gone", "DrawDistance": 700}]})");
    world.Layer("Maps", R"({"list": [
        {"name": "MapOld", "components": [{"type": "Transform", "PosX": 5, "PosY": 6},
                                          {"type": "Tilemap", "name": "Old", "DrawDistance": 900}]},
        {"name": "Shipped", "archetype": "GoneMap"},
        {"name": "MovedMap", "archetype": "GoneMap", "components": [{"type": "Transform", "PosX": 40}]}
    ]})");
    qwtest::LogCapture logCapture;
    Scene layer;
    Report unread;
    ASSERT_TRUE(layer.SceneDeserialize("Maps", false, unread));
    Report report;
    ASSERT_TRUE(layer.SceneSerialize(false, report));
    logCapture.Take();
    rapidjson::Document doc = Parse(world.LayerText("Maps"));
    auto entries = Entries(doc);
    struct Case {
        const char* entity;
        std::vector<std::string> types;
    };
    for (const Case& c :
         {Case{"MapOld", {"Tilemap", "Transform"}}, Case{"Shipped", {}}, Case{"MovedMap", {"Transform"}}}) {
        ASSERT_EQ(entries.count(c.entity), 1u) << c.entity;
        rapidjson::Value& entry = *entries.at(c.entity);
        std::vector<std::string> types;
        if (entry.HasMember("components"))
            for (auto& component : entry["components"].GetArray())
                types.push_back(component["type"].GetString());
        // The order of components in the file is not part of the test, so the types are sorted;
        // the expected lists must be in alphabetical order to match.
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, c.types) << c.entity;
        // A map entity that adds nothing has no "components" member at all, while an ordinary
        // entity in the same position gets an empty array.
        EXPECT_EQ(entry.HasMember("components"), !c.types.empty()) << c.entity;
    }
    ASSERT_TRUE(entries.at("MapOld")->HasMember("components"));
    for (auto& component : (*entries.at("MapOld"))["components"].GetArray()) {
        if (std::string(component["type"].GetString()) == "Tilemap") {
            EXPECT_STREQ(component["name"].GetString(), "Old");
            EXPECT_EQ(component["DrawDistance"].GetFloat(), 900.0f);
        } else {
            EXPECT_EQ(component["PosX"].GetFloat(), 5.0f);
        }
    }
}
