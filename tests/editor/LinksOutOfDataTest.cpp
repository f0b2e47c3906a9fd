#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessEditor.h"
#include "ObjectPannelFixture.h"
#include "ScriptWorld.h"
#include "platform/MessageBox.h"
#include "editor/ContentBrowserPannel.h"
#include "editor/ObjectFile.h"
#include "editor/ScriptLibraries.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The names in a folder, sorted.
std::vector<std::string> Listed(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsLink(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

} // namespace

// With the copies' folder a link to a folder elsewhere, attaching the editor removes nothing there and
// no library is copied there: one line each, and the script is not loaded.
TEST(ScriptLibraryCopies, ALinkedCopiesFolderIsNeitherEmptiedNorWritten) {
    edtest::HeadlessEditor editor;
    qwtest::TempDir elsewhere;
    elsewhere.Write("thesis.txt", "years of work");
    const std::string ext(ScriptLibraries::kExtension);
    fs::create_directories(editor.dir.Path() / "Data/Scripts/dll");
    fs::copy_file(edtest::FixtureLibrary(), editor.dir.Path() / ("Data/Scripts/dll/Fix" + ext));
    fs::create_directory_symlink(elsewhere.Path(), editor.dir.Path() / "Data/Scripts/dll/temp");

    qwtest::LogCapture logCapture;
    editor.Host().Init(&editor.engine.Engine());
    std::string out = logCapture.Take();
    EXPECT_EQ(Lines(out), 1) << out;
    EXPECT_NE(out.find("nothing there is removed"), std::string::npos) << out;
    EXPECT_EQ(Listed(elsewhere.Path()), std::vector<std::string>{"thesis.txt"});
    EXPECT_EQ(elsewhere.Read("thesis.txt"), "years of work");

    EXPECT_EQ(ScriptLibraries::Load("Fix"), nullptr);
    out = logCapture.Take();
    EXPECT_EQ(Lines(out), 1) << out;
    EXPECT_NE(ScriptLibraries::LastError("Fix").find("Data/Scripts/dll/temp"), std::string::npos)
        << ScriptLibraries::LastError("Fix");
    EXPECT_EQ(Listed(elsewhere.Path()), std::vector<std::string>{"thesis.txt"});
    EXPECT_TRUE(IsLink(editor.dir.Path() / "Data/Scripts/dll/temp"));
}

// A new file, folder or script is never made through a link that leads out of Data and names nothing
// yet: the name is taken, the next free one is used, and nothing appears outside.
TEST(ContentBrowser, CreateDoesNotFollowADanglingLinkOut) {
    edtest::HeadlessEditor editor;
    qwtest::TempDir elsewhere;
    fs::create_directories(editor.dir.Path() / "Data/Things");
    fs::create_directories(editor.dir.Path() / "Data/Scripts");
    struct Case {
        const char* what;
        const char* folder;
        const char* link;
        const char* made;
        std::function<bool(ContentBrowserPannel&)> run;
    };
    const Case cases[] = {
        {"file", "Things", "newFile.txt", "newFile(1).txt", [](ContentBrowserPannel& b) { return b.CreateFile(); }},
        {"folder", "Things", "New Folder", "New Folder(1)", [](ContentBrowserPannel& b) { return b.CreateFolder(); }},
        {"script", "Scripts", "NewScript.cpp", "NewScript1.cpp",
         [](ContentBrowserPannel& b) { return b.CreateScript(); }},
    };
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = editor.dir.Path() / "Data" / c.folder;
        fs::create_symlink(elsewhere.Path() / (std::string("made-") + c.what), folder / c.link);
        while (!browser.AtRoot())
            browser.Back();
        browser.Enter(c.folder);
        EXPECT_TRUE(c.run(browser));
        EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
        EXPECT_TRUE(IsLink(folder / c.link));
        EXPECT_TRUE(fs::exists(folder / c.made));
    }
}

namespace {

constexpr const char* kEvil = R"({"components": [{"type": "Transform", "PosX": 77}]})";

// The object panel's editor with Data/Objects/Evil.json a link to a file elsewhere.
class ArchetypeLinks : public objtest::ObjectPannelTest {
protected:
    void SetUp() override {
        ObjectPannelTest::SetUp();
        elsewhere.Write("Evil.json", kEvil);
        fs::create_directories(Link().parent_path());
        fs::create_symlink(elsewhere.Path() / "Evil.json", Link());
    }
    fs::path Link() const { return editor.dir.Path() / "Data/Objects/Evil.json"; }

    qwtest::TempDir elsewhere;
};

} // namespace

// "Save As Archetype" over the link asks a question that says it is a link out of Data; only its
// answer replaces the link (with a file in Data), and what the link leads to stays.
TEST_F(ArchetypeLinks, SaveAsArchetypeReplacesTheLinkOnlyWhenTheQuestionSaysSo) {
    store->EManager().UpdateName(crate, "Evil");
    for (const char* answer : {"Cancel", "Replace"}) {
        SCOPED_TRACE(answer);
        QWMessageBoxClearRecord();
        RowMenu(RowId(crate), "Save As Archetype");
        ASSERT_FALSE(QWMessageBoxRecord().empty());
        const MessageBoxRecord question = QWMessageBoxRecord().back();
        EXPECT_EQ(question.caption, ObjectPannel::kReplaceCaption);
        EXPECT_NE(question.text.find("is a link that leads out of Data"), std::string::npos) << question.text;
        EXPECT_TRUE(IsLink(Link()));
        ASSERT_TRUE(AnswerQuestion(ObjectPannel::kReplaceCaption, answer));
        EXPECT_EQ(elsewhere.Read("Evil.json"), kEvil);
    }
    EXPECT_FALSE(IsLink(Link()));
    rapidjson::Document doc;
    Report report;
    ASSERT_TRUE(ObjectFile::Read(Link().string(), doc, report));
    EXPECT_DOUBLE_EQ(doc["components"][0]["PosX"].GetDouble(), 7.0);
}

// The archetype editor and a drop on the object list read nothing through the link: one line each,
// nothing is loaded, and the editor's Save writes nothing.
TEST_F(ArchetypeLinks, NothingIsReadThroughTheLink) {
    qwtest::LogCapture logCapture;
    DropOn("Archetype Editor###Arch", "Evil.json");
    std::string out = logCapture.Take();
    EXPECT_EQ(Lines(out), 1) << out;
    EXPECT_NE(out.find("leads out of Data"), std::string::npos) << out;
    EXPECT_EQ(Panel().ArchetypeEntity(), 0u);
    Press("Archetype Editor###Arch", "Save");
    logCapture.Take();

    DropOn("Object List", "Evil.json");
    out = logCapture.Take();
    EXPECT_EQ(Lines(out), 1) << out;
    EXPECT_NE(out.find("leads out of Data"), std::string::npos) << out;
    EXPECT_EQ(IdOf(*store, "Evil"), 0u);
    EXPECT_TRUE(IsLink(Link()));
    EXPECT_EQ(elsewhere.Read("Evil.json"), kEvil);
}
