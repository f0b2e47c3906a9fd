#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <rapidjson/document.h>
#include <unistd.h>

#include "ShippedEditorFixture.h"
#include "ecs/Entity.h"
#include "ecs/Transform.h"
#include "editor/ObjectFile.h"
#include "scene/ScenePackage.h"
#include "support/KillLoop.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

using edtest::ShippedEditorTest;

constexpr int kQuickKills = 24;
constexpr const char* kPauseMenu = "Pause Menu";

// The number after `prefix` in `text` (0 when there is none); -2 when two different numbers follow it.
int NumberAfter(const std::string& text, const std::string& prefix) {
    const std::regex pattern(prefix + "([0-9]+)");
    std::set<int> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.insert(std::stoi((*it)[1]));
    if (found.size() > 1)
        return -2;
    return found.empty() ? 0 : *found.begin();
}

class SaveKillTest : public ShippedEditorTest {};

} // namespace

// Level One saved with "Save Scene" over and over, each save marking every layer, the package and the
// package list with its number, and killed at random moments: after the next start the twelve layer
// files, the package file and the list always come from one save.
TEST_F(SaveKillTest, LevelOneLayersPackageAndListComeFromOneSave) {
    Open("Level One");
    const std::vector<Scene*> layers = editor.scenes.GetSceneList();
    ASSERT_EQ(layers.size(), 12u);
    std::vector<unsigned> marks;
    for (Scene* layer : layers) {
        ECS& store = *layer->GetECS();
        const unsigned id = store.EManager().Create();
        store.EManager().Add(id, "Save Mark 0", Transform::TypeName());
        store.AddComponent<Transform>(id);
        marks.push_back(id);
    }
    editor.scenes.AddPackage("Save Mark 0");
    Scene* pause = editor.scenes.GetScene(kPauseMenu);
    ASSERT_NE(pause, nullptr);
    ASSERT_FALSE(pause->mActive);

    // One save made here, so that the kills fall over several saves whatever this build's speed.
    const auto start = std::chrono::steady_clock::now();
    qwtest::LogCapture logCapture;
    ASSERT_TRUE(editor.Host().SaveLayers(editor.scenes.GetSceneList()));
    logCapture.Take();
    const int longestMs = 2 * static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::steady_clock::now() - start)
                                                   .count()) +
                          50;

    const fs::path refused = editor.dir.Path() / "save refused";
    int last = 0;
    auto saves = [&] {
        // Each child goes on from the files the last one left, as an editor started again reads them:
        // a save never writes over a file changed since it was read.
        for (Scene* layer : layers)
            layer->AcceptDiskText();
        editor.scenes.Saving().AcceptPathsOnDisk();
        for (int save = last + 1;; ++save) {
            for (size_t i = 0; i < layers.size(); ++i)
                layers[i]->GetECS()->EManager().UpdateName(marks[i], "Save Mark " + std::to_string(save));
            editor.scenes.RenamePackageEntry("Save Mark " + std::to_string(save - 1),
                                             "Save Mark " + std::to_string(save));
            pause->mActive = (save % 2) == 1;
            // A refused save would leave every later check on the old files: say so to the check.
            if (!editor.Host().SaveLayers(editor.scenes.GetSceneList())) {
                std::ofstream(refused) << save;
                ::_exit(3);
            }
        }
    };
    auto check = [&] {
        if (fs::exists(refused)) {
            ADD_FAILURE() << "a save after save " << last << " was refused";
            fs::remove(refused);
            return -1;
        }
        std::set<int> from;
        for (Scene* layer : layers)
            from.insert(NumberAfter(FileText(LayerFile(layer->GetName())), "Save Mark "));
        const int listed = NumberAfter(FileText("Data/Scenes/paths.json"), "Save Mark ");
        from.insert(listed);
        // The package carries the parity of its save in the Pause Menu's start flag.
        const std::string package = FileText(PackageFile("Level One"));
        const size_t at = package.find(std::string("\"") + kPauseMenu + "\"");
        const std::string on = "\"active\": 1";
        const bool active =
            at != std::string::npos && package.compare(package.find("\"active\"", at), on.size(), on) == 0;
        if (from.size() != 1 || *from.begin() < 0 || active != ((listed % 2) == 1)) {
            std::string seen;
            for (int number : from)
                seen += std::to_string(number) + " ";
            ADD_FAILURE() << "saves " << seen << "listed " << listed << " active " << active;
            return -1;
        }
        // The editor goes on from the saved state, as a designer would after the restart: the saves ran
        // in the killed process, so the list entry here still has the name of the last check.
        if (!editor.scenes.RenamePackageEntry("Save Mark " + std::to_string(last),
                                              "Save Mark " + std::to_string(listed))) {
            ADD_FAILURE() << "the list entry of save " << last << " is not in the editor's package list";
            return -1;
        }
        last = listed;
        return listed;
    };
    EXPECT_EQ(
        qwtest::KillLoop("Level One layers, package and list", qwtest::KillCount(kQuickKills), longestMs, saves, check),
        0);
}

// The current package renamed in the "Scene Hierarchy" window over and over and killed at random
// moments: after the next start exactly one package file of the name is there, and the package list
// names that one.
TEST_F(SaveKillTest, ARenamedPackageIsUnderOneNameInFileAndList) {
    Open("Level One");
    int last = 0;
    auto name = [](int number) {
        return number == 0 ? std::string("Level One") : "Level One " + std::to_string(number);
    };
    auto saves = [&] {
        for (int rename = last + 1;; ++rename)
            Type("Scene Hierarchy", "##renamebox", name(rename), true);
    };
    auto check = [&] {
        std::vector<int> files;
        for (const auto& entry : fs::directory_iterator(editor.dir.Path() / "Data/Scenes/ScenePkg")) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("Level One", 0) == 0)
                files.push_back(file == "Level One.scene" ? 0 : NumberAfter(file, "Level One "));
        }
        const std::vector<std::string> listed = ScenePackage::ReadPackageList();
        std::vector<int> named;
        for (const std::string& package : listed)
            if (package.rfind("Level One", 0) == 0)
                named.push_back(package == "Level One" ? 0 : NumberAfter(package, "Level One "));
        if (files.size() != 1 || named != files)
            return -1;
        // The editor goes on under the saved name, as after the restart.
        editor.scenes.RenamePackageEntry(name(last), name(files[0]));
        editor.Host().mSelectedPackageName = name(files[0]);
        last = files[0];
        return files[0];
    };
    EXPECT_EQ(qwtest::KillLoop("package rename", qwtest::KillCount(kQuickKills), 400, saves, check), 0);
}

// A shipped archetype saved over and over from an entity whose position carries the save's number,
// killed at random moments: after the next start the file reads whole, from one save.
TEST_F(SaveKillTest, AnArchetypeComesFromOneSave) {
    Open("Level One");
    ECS& store = *editor.scenes.GetSceneList().front()->GetECS();
    const unsigned id = store.EManager().Create();
    store.EManager().Add(id, "Arrow", Transform::TypeName());
    Transform* transform = &store.AddComponent<Transform>(id);
    const std::string path = Entity::ObjectsFolder() + "Arrow.json";
    Report report;
    ASSERT_TRUE(ObjectFile::Write(store, id, path, nullptr, report));
    int last = 0;
    auto saves = [&] {
        for (int save = last + 1;; ++save) {
            transform->Translation().x = static_cast<float>(save);
            ObjectFile::Write(store, id, path, nullptr, report);
        }
    };
    auto check = [&] {
        rapidjson::Document doc;
        const std::string text = FileText("Data/Objects/Arrow.json");
        doc.Parse(text.c_str());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("components") || !doc["components"].IsArray())
            return -1;
        for (const auto& component : doc["components"].GetArray())
            if (component.IsObject() && component.HasMember("PosX") && component["PosX"].IsNumber())
                return last = static_cast<int>(component["PosX"].GetDouble());
        return -1;
    };
    EXPECT_EQ(qwtest::KillLoop("archetype", qwtest::KillCount(kQuickKills), 200, saves, check), 0);
}
