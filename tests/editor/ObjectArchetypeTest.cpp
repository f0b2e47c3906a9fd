/*
 * Drives the object panel's archetype features through the headless editor and checks the JSON
 * files that come out of them. Object files are written into the test's own Data/Objects, dropped
 * on the archetype editor or the object list, or made by a row's "Save As Archetype", and then
 * read back as raw text, as component types or as parsed values. Refusals show in the captured log
 * and in the recorded message boxes, undo in the change log. An archetype dropped on the editor is
 * an entity of the host's EditECS, so its id is looked up there and not in the layer's `store`.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ObjectPannelFixture.h"
#include "core/JsonHelper.h"
#include "platform/MessageBox.h"
#include "ecs/Transform.h"
#include "editor/ObjectFile.h"
#include "support/LogCapture.h"
#include "support/ShippedContent.h"
#include "world/Collider.h"

namespace fs = std::filesystem;
using objtest::ObjectPannelTest;

namespace {

// Binary mode keeps line ends and byte-order marks as they are on disk, which the byte-for-byte
// comparisons need. A file that cannot be opened reads as an empty string, the same as an empty
// file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "type" of each element of the file's "components".
std::vector<std::string> Types(const fs::path& path) {
    rapidjson::Document doc;
    std::vector<std::string> types;
    Report report;
    // A file that does not parse, or has no such array, gives an empty list, so a comparison with
    // the expected types fails instead of crashing.
    if (!JsonHelper::ParseContent(doc, ReadFile(path), path.string(), report) ||
        !JsonHelper::IsArray(doc, "components"))
        return types;
    // File order is kept, so the tests also check the order in which components are written.
    for (const auto& component : doc["components"].GetArray())
        types.push_back(JsonHelper::GetString(component, "type"));
    return types;
}

// UTF-16 little-endian with its byte-order mark.
std::string Utf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    // Holds for ASCII only, where the high byte of the UTF-16 unit is zero: "{" becomes 7B 00.
    for (char c : ascii) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// A JSON value as compact text.
std::string ObjectFileText(const rapidjson::Value& value) {
    // Members come out in the order they were parsed and without whitespace, so two texts are
    // equal only if member order and number form agree too: 1.0 stays "1.0" and 2 stays "2".
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return text.GetString();
}

class ObjectArchetypeTest : public ObjectPannelTest {
protected:
    fs::path Objects() const { return editor.dir.Path() / "Data/Objects"; }
};

} // namespace

TEST_F(ObjectArchetypeTest, SaveAsArchetypeWritesDoorWithEveryComponentInFull) {
    // Door is read with an archetype that holds its Transform: the layer file leaves that out, the
    // archetype file must not.
    editor.dir.Write("Data/Objects/DoorFrame.json", R"({"components": [{"type": "Transform", "PosX": 3}]})");
    rapidjson::Document object;
    object.Parse(R"({"name": "Door", "archetype": "DoorFrame", "components": [{"type": "Tag", "tag": "Exit"}]})");
    const unsigned door = Scene::ReadObject(object, store, layer->GetArchetypeECS(), "None");
    ASSERT_EQ(store->EManager().NameOf(door), "Door");
    Frame();

    RowMenu(RowId(door), "Save As Archetype");
    const fs::path saved = Objects() / "Door.json";
    ASSERT_TRUE(fs::exists(saved));
    // Transform comes from DoorFrame and Tag from the object itself; the saved file has to hold
    // both.
    EXPECT_EQ(Types(saved), (std::vector<std::string>{"Transform", "Tag"}));
    rapidjson::Document doc;
    Report report;
    ASSERT_TRUE(JsonHelper::ParseContent(doc, ReadFile(saved), saved.string(), report));
    const rapidjson::Value& transform = doc["components"][0];
    // DoorFrame.json gives PosX alone, so the other four keys can only be there if the component
    // was written in full.
    for (const char* key : {"PosX", "PosY", "ScaleX", "ScaleY", "Rotation"})
        EXPECT_TRUE(transform.HasMember(key)) << key;
    // The fallback of -1 differs from the expected 3, so a missing key cannot pass for the right
    // value.
    EXPECT_DOUBLE_EQ(JsonHelper::GetDouble(transform, "PosX", -1.0), 3.0);
    // "{" and a line feed take offsets 0 and 1, so the four spaces before the first key begin at
    // 2.
    EXPECT_EQ(ReadFile(saved).find("    \"components\""), 2u) << "pretty, four-space indentation";

    // A second save asks before it replaces the file: cancelled, the file stays; answered with
    // Replace, it is replaced and a line says so.
    store->GetComponent<Transform>(door).Translation() = vector2D(-630.0f, -208.0f);
    const std::string first = ReadFile(saved);
    RowMenu(RowId(door), "Save As Archetype");
    ASSERT_FALSE(QWMessageBoxRecord().empty());
    const MessageBoxRecord question = QWMessageBoxRecord().back();
    EXPECT_EQ(question.caption, ObjectPannel::kReplaceCaption);
    EXPECT_EQ(question.answers, (std::vector<std::string>{"Replace", "Cancel"}));
    EXPECT_NE(question.text.find("Data/Objects/Door.json"), std::string::npos) << question.text;
    // Compared before any answer is given: asking the question must not touch the file yet. The
    // door was moved above so that a write would show as a difference.
    EXPECT_EQ(ReadFile(saved), first);
    ASSERT_TRUE(AnswerQuestion(ObjectPannel::kReplaceCaption, "Cancel"));
    EXPECT_EQ(ReadFile(saved), first);

    RowMenu(RowId(door), "Save As Archetype");
    qwtest::LogCapture logCapture;
    const bool answered = AnswerQuestion(ObjectPannel::kReplaceCaption, "Replace");
    const std::string out = logCapture.Take();
    ASSERT_TRUE(answered);
    EXPECT_NE(out.find("replaced the archetype"), std::string::npos) << out;
    // The document is filled a second time, so the `transform` reference taken from its earlier
    // content must not be used any more; the element is looked up again.
    ASSERT_TRUE(JsonHelper::ParseContent(doc, ReadFile(saved), saved.string(), report));
    EXPECT_DOUBLE_EQ(JsonHelper::GetDouble(doc["components"][0], "PosX", 0.0), -630.0);
}

TEST_F(ObjectArchetypeTest, NamesThatAreNoPlainFileNameAreRefused) {
    // The empty name, a step to the parent directory, both kinds of separator, and a bare parent
    // reference.
    const std::vector<std::string> refused = {"", "../Door", "Doors/Door", "Doors\\Door", ".."};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        // Renamed in the entity manager directly, since the name field of the panel replaces an
        // empty text with "none". The row is still found, because its ImGui id comes from the
        // entity's id and not from its name.
        store->EManager().UpdateName(crate, name);
        qwtest::LogCapture logCapture;
        RowMenu(RowId(crate), "Save As Archetype");
        const std::string out = logCapture.Take();
        EXPECT_NE(out.find("Refused archetype name"), std::string::npos) << out;
        // is_empty throws if the directory does not exist, so this relies on Data/Objects being
        // there before the save.
        EXPECT_TRUE(fs::is_empty(Objects()));
        // Where "../Door" would land, one level above the directory checked before.
        EXPECT_FALSE(fs::exists(editor.dir.Path() / "Data/Door.json"));
    }
}

TEST_F(ObjectArchetypeTest, ASecondDropLeavesNothingOfTheFirstArchetype) {
    // The first file starts with a UTF-8 byte-order mark, the second is UTF-16 with its own.
    editor.dir.Write("Data/Objects/Lamp.json",
                     "\xEF\xBB\xBF"
                     R"({"components": [{"type": "Transform", "PosX": 4}, {"type": "Tag", "tag": "Lit"}]})");
    editor.dir.Write("Data/Objects/Rock.json", Utf16(R"({"components": [{"type": "Transform", "PosX": 9}]})"));
    ECS* edit = editor.Host().EditECS();

    // ImGui makes the window's id from "###" onwards, so this name still finds the window once its
    // title shows a file name.
    DropOn("Archetype Editor###Arch", "Lamp.json");
    const unsigned lamp = Panel().ArchetypeEntity();
    ASSERT_NE(lamp, 0u);
    EXPECT_EQ(Panel().ArchetypeFile(), "Lamp.json");
    EXPECT_TRUE(edit->HasComponent<Tag>(lamp));

    DropOn("Archetype Editor###Arch", "Rock.json");
    const unsigned rock = Panel().ArchetypeEntity();
    // The freed id is handed out again: the new entity starts with no component of the old one.
    ASSERT_EQ(rock, lamp);
    EXPECT_EQ(edit->EManager().NameOf(rock), "Rock");
    // Rock.json lists no Tag, so one found here would be left over from the lamp. The check means
    // something only because both entities share one id, hence the ASSERT above.
    EXPECT_FALSE(edit->HasComponent<Tag>(rock));
    // The 9 also shows that the UTF-16 text was decoded.
    EXPECT_FLOAT_EQ(edit->GetComponent<Transform>(rock).GetTranslation().x, 9.0f);

    // Moved, so that "Save" has a change to write.
    edit->GetComponent<Transform>(rock).Translation().x = 10.0f;
    Press("Archetype Editor###Arch", "Save");
    EXPECT_EQ(Types(Objects() / "Rock.json"), std::vector<std::string>{"Transform"});
}

TEST_F(ObjectArchetypeTest, ABrokenFileShowsItsNameButIsNeverOverwritten) {
    editor.dir.Write("Data/Objects/Lamp.json", R"({"components": [{"type": "Transform"}]})");
    editor.dir.Write("Data/Objects/Broken.json", R"({"components": [)");
    // A good file goes first, so that the 0 after the broken one shows that the lamp was dropped,
    // not just that nothing was ever loaded.
    DropOn("Archetype Editor###Arch", "Lamp.json");
    ASSERT_NE(Panel().ArchetypeEntity(), 0u);

    DropOn("Archetype Editor###Arch", "Broken.json");
    EXPECT_EQ(Panel().ArchetypeFile(), "Broken.json");
    EXPECT_EQ(Panel().ArchetypeEntity(), 0u);
    qwtest::LogCapture logCapture;
    Press("Archetype Editor###Arch", "Save");
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("did not load; nothing saved"), std::string::npos) << out;
    // Compared as raw text, since the broken file cannot be parsed.
    EXPECT_EQ(ReadFile(Objects() / "Broken.json"), R"({"components": [)");

    // The test writes no Lamp.txt; the message is expected on account of the extension.
    DropOn("Archetype Editor###Arch", "Lamp.txt");
    const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "The file type you submitted was not a .json\nPlease try again");
}

TEST_F(ObjectArchetypeTest, AnObjectFileDroppedOnTheListBecomesALinkedInstanceWithAnEntry) {
    editor.dir.Write("Data/Objects/Barrel.json", R"({"components": [{"type": "Transform", "PosX": 12}]})");
    editor.dir.Write("Data/Objects/Broken.json", "{");
    DropOn("Object List", "Barrel.json");
    const unsigned barrel = IdOf(*store, "Barrel");
    ASSERT_NE(barrel, 0u);
    // The 12 stands only in Barrel.json, so the new entity was filled from the file.
    EXPECT_FLOAT_EQ(store->GetComponent<Transform>(barrel).GetTranslation().x, 12.0f);
    EXPECT_EQ(store->EManager().OriginalArchetype(barrel), "Barrel");
    EXPECT_EQ(NewestLabel(), "Create Entity: Barrel");
    // Saved as an instance of its archetype, not as a copy of its components.
    std::string text;
    Report reason;
    ASSERT_TRUE(layer->WriteText(text, reason)) << reason.Text();
    EXPECT_NE(text.find("\"archetype\": \"Barrel\""), std::string::npos) << text;
    ChangeLog::Undo();
    EXPECT_EQ(IdOf(*store, "Barrel"), 0u);
    ChangeLog::Redo();
    // The redo has to bring the entity back under its old id, or later changes in the history that
    // name the id would miss it.
    EXPECT_EQ(IdOf(*store, "Barrel"), barrel);

    // Counted after the undo and redo, so the two refused drops below are measured against a
    // settled history.
    const size_t entries = ChangeLog::UndoStack().size();
    DropOn("Object List", "Broken.json");
    DropOn("Object List", "Barrel.png");
    EXPECT_EQ(ChangeLog::UndoStack().size(), entries);
    const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
    ASSERT_FALSE(boxes.empty());
    // The last box belongs to Barrel.png; the object list's wording differs from the archetype
    // editor's by the word "object".
    EXPECT_EQ(boxes.back().text, "The file type you submitted was not a .json object\nPlease try again");
}

TEST_F(ObjectArchetypeTest, SavingAnArchetypeKeepsTheChildrenItsFileLists) {
    // Coin has no object file in this test, so the entry has to survive the save without its
    // archetype being found on disk.
    editor.dir.Write("Data/Objects/Chest.json",
                     R"({"components": [{"type": "Transform"},
                         {"type": "Children", "children": [{"archetype": "Coin", "name": "Coin"}]}]})");
    DropOn("Archetype Editor###Arch", "Chest.json");
    ASSERT_NE(Panel().ArchetypeEntity(), 0u);
    Press("Archetype Editor###Arch", "Save");

    rapidjson::Document doc;
    const fs::path saved = Objects() / "Chest.json";
    Report report;
    ASSERT_TRUE(JsonHelper::ParseContent(doc, ReadFile(saved), saved.string(), report));
    // The lookup below relies on this order: Children is element 1.
    EXPECT_EQ(Types(saved), (std::vector<std::string>{"Transform", "Children"}));
    const rapidjson::Value& children = doc["components"][1]["children"];
    ASSERT_TRUE(children.IsArray());
    ASSERT_EQ(children.Size(), 1u);
    EXPECT_EQ(JsonHelper::GetString(children[0], "archetype"), "Coin");
}

// The backup of a deleted entity lives in a store of its own, held by the two actions of the change
// and freed once the history has dropped the change.
TEST_F(ObjectArchetypeTest, TheBackupOfADeletionLivesAsLongAsItsChange) {
    // A temporary store is made just to read its serial number. Serials count up by one, so the
    // next store made, the deletion's backup, has before + 1; another store made between these two
    // steps would break the test.
    const uint64_t before = ECS().Serial();
    RowMenu(RowId(crate), "Delete Object");
    const uint64_t backup = before + 1;
    ASSERT_NE(ECS::FromSerial(backup), nullptr);
    EXPECT_NE(ECS::FromSerial(backup)->EManager().GetIDByName("Crate"), 0u);
    // The deletion is older than these kMaxChanges creations, so the last of them pushes it out of
    // the history and its backup is freed with it.
    for (size_t change = 0; change < ChangeLog::kMaxChanges; ++change)
        Press("Object List", "Create New Object");
    EXPECT_EQ(ECS::FromSerial(backup), nullptr);
}

// The archetype editor's "Save" writes what the file meant and only what changed: the shipped crate
// saved untouched keeps every byte; a changed value is written alone, the rest kept in the file's own
// words, in the layer files' form (shortest numbers, a final newline); the collider, sized relative
// to the transform, stays relative, also when its own size is what changed.
TEST_F(ObjectArchetypeTest, SaveWritesOnlyWhatChangedAndKeepsARelativeColliderRelative) {
    const std::string shipped = qwtest::ShippedText("Data/Objects/Crate.json");
    // The texts expected below are built on this value, so the test stops here if the shipped file
    // no longer has it.
    ASSERT_NE(shipped.find("\"ScaleX\": 1.0"), std::string::npos);
    editor.dir.Write("Data/Objects/Crate.json", shipped);
    ECS* edit = editor.Host().EditECS();
    DropOn("Archetype Editor###Arch", "Crate.json");
    const unsigned crate = Panel().ArchetypeEntity();
    ASSERT_NE(crate, 0u);
    const fs::path file = Objects() / "Crate.json";
    // Tall enough to show the three components and the button under them.
    ImGui::SetWindowPos("Archetype Editor###Arch", ImVec2(940.0f, 10.0f));
    ImGui::SetWindowSize("Archetype Editor###Arch", ImVec2(400.0f, 1060.0f));
    Frame();

    qwtest::LogCapture logCapture;
    Press("Archetype Editor###Arch", "Save");
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("Crate.json has no change"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(file), shipped);

    // The element of that type in the saved file.
    auto saved = [&](const char* type) {
        rapidjson::Document doc;
        Report report;
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand
        // in a lambda that returns a string. The checks that follow keep a failed parse from being
        // read as an object.
        EXPECT_TRUE(JsonHelper::ParseContent(doc, ReadFile(file), file.string(), report));
        if (doc.IsObject() && JsonHelper::IsArray(doc, "components"))
            for (const auto& component : doc["components"].GetArray())
                if (JsonHelper::GetString(component, "type") == type)
                    return ObjectFileText(component);
        // No element of that type: the empty text matches none of the expected ones, so the
        // caller's comparison fails.
        return std::string();
    };
    // One step of the edit: `change` alters the loaded archetype, the two texts are what the file
    // must then hold.
    struct Case {
        const char* edit;
        std::function<void()> change;
        const char* transform;
        const char* collider;
    };
    // The cases build on each other. The collider's Scale() is an absolute size in memory and a
    // ratio in the file: with the transform scaled to 120 wide, a collider set to 150 is saved as
    // 150 / 120 = 1.25, while its untouched height stays at 1.0.
    const Case cases[] = {
        {"the crate scaled", [&] { edit->GetComponent<Transform>(crate).Scale() = vector2D(120.0f, 96.0f); },
         R"({"type":"Transform","PosX":0.0,"PosY":0.0,"ScaleX":120.0,"ScaleY":96.0,"Rotation":0.0})",
         R"({"type":"Collider","cType":2,"cRidgidBody":0,"ScaleX":1.0,"ScaleY":1.0,"Active":true})"},
        {"its collider widened", [&] { edit->GetComponent<Collider>(crate).Scale().x = 150.0f; },
         R"({"type":"Transform","PosX":0.0,"PosY":0.0,"ScaleX":120.0,"ScaleY":96.0,"Rotation":0.0})",
         R"({"type":"Collider","cType":2,"cRidgidBody":0,"ScaleX":1.25,"ScaleY":1.0,"Active":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        c.change();
        Press("Archetype Editor###Arch", "Save");
        const std::string text = ReadFile(file);
        // back() on an empty string is undefined, so an empty file has to stop the test first.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.find("Width"), std::string::npos) << text;
        EXPECT_EQ(saved("Transform"), c.transform);
        EXPECT_EQ(saved("Collider"), c.collider);
        EXPECT_EQ(Types(file), (std::vector<std::string>{"Transform", "Sprite", "Collider"}));
    }
    // The sprite, never changed, is as shipped.
    rapidjson::Document before;
    // Element 1 is the Sprite, by the order checked in the loop. Both sides go through the same
    // compact writer, so values and member order are compared and spacing is not.
    before.Parse(shipped.c_str());
    EXPECT_EQ(saved("Sprite"), ObjectFileText(before["components"][1]));
}

// The shipped crate is written by hand, two spaces deep and a component a line: after an edit, Save
// writes that layout back and only the line that changed reads differently.
TEST_F(ObjectArchetypeTest, SaveKeepsTheFilesLayoutAndChangesOnlyTheEditedLine) {
    const std::string shipped = qwtest::ShippedText("Data/Objects/Crate.json");
    editor.dir.Write("Data/Objects/Crate.json", shipped);
    ECS* edit = editor.Host().EditECS();
    DropOn("Archetype Editor###Arch", "Crate.json");
    const unsigned crate = Panel().ArchetypeEntity();
    ASSERT_NE(crate, 0u);
    ImGui::SetWindowPos("Archetype Editor###Arch", ImVec2(940.0f, 10.0f));
    ImGui::SetWindowSize("Archetype Editor###Arch", ImVec2(400.0f, 1060.0f));
    Frame();

    // getline gives the same lines whether or not the text ends in a newline, which is why the
    // final newline gets a check of its own below.
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    struct Case {
        const char* edit;
        std::function<void()> change;
        const char* from; // the line's text in the file before the edit and after it
        const char* to;
    };
    // The transform's width is not edited here, so the 1.25 comes from the shipped one: 120 / 96.
    // The comma in the searched text ends the number, so that "1.0" cannot match the start of a
    // longer one.
    const Case cases[] = {
        {"the crate turned", [&] { edit->GetComponent<Transform>(crate).Rotation() = 30.0f; }, "\"Rotation\": 0.0",
         "\"Rotation\": 30.0"},
        {"its collider widened", [&] { edit->GetComponent<Collider>(crate).Scale().x = 120.0f; }, "\"ScaleX\": 1.0,",
         "\"ScaleX\": 1.25,"},
    };
    std::string before = shipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        c.change();
        Press("Archetype Editor###Arch", "Save");
        const std::string after = ReadFile(Objects() / "Crate.json");
        const std::vector<std::string> was = lines(before), now = lines(after);
        // Equal counts are needed before the loop, which indexes both lists with the same i.
        ASSERT_EQ(was.size(), now.size()) << after;
        std::vector<std::string> changed;
        for (size_t i = 0; i < was.size(); ++i)
            if (was[i] != now[i])
                changed.push_back(now[i]);
        ASSERT_EQ(changed.size(), 1u) << after;
        std::string line;
        // Takes the first line that holds the old text; the value must be the first of its kind in
        // the file.
        for (const std::string& l : was)
            if (l.find(c.from) != std::string::npos && line.empty())
                line = l;
        ASSERT_FALSE(line.empty());
        // The expected line is the old one with just the value swapped, so indentation and the
        // other members on that line are compared as well.
        EXPECT_EQ(changed[0], line.replace(line.find(c.from), std::strlen(c.from), c.to));
        EXPECT_EQ(after.back(), '\n');
        // The next edit is measured against this save, not against the shipped text, so again a
        // single line may differ.
        before = after;
    }
}
