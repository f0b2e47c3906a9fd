/*
 * Checks how scene packages are read from disk, edited in memory, saved and created from a
 * template, and how bad names, broken files and failed writes are handled. The fixture writes a
 * package list and one package into a temporary folder; a test may replace those files and then
 * calls Init, which loads the first package of the list. Results are compared through the
 * manager's layer list, through the text of the files, or through the log. Several tests also
 * follow who owns a layer once it leaves the list, and how components find layers by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "SceneFixture.h"
#include "support/FailingDisk.h"
#include "support/LogCapture.h"
#include "graphics/CameraHandler.h"
#include "graphics/QWCameraController.h"
#include "scene/QWSceneManager.h"
#include "scene/ScenePackage.h"

using namespace scenetest;

namespace {

// Init is left to the tests, because some of them must change the files or register modules before
// the first package is loaded.
struct Packages : ::testing::Test {
    void SetUp() override {
        world.dir.Write("Data/Scenes/paths.json",
                        R"({"list": [{"path": "Pkg"}, {"path": "Other"}, {"path": "Third"}]})");
        // The flags mix 2, 3, 0 and a missing key on purpose, so that reading has to reduce them
        // to plain on or off. Of the three layers, "Field" alone gets a layer file below.
        world.dir.Write("Data/Scenes/ScenePkg/Pkg.scene", R"({"list": [
            {"path": "Field", "active": 1, "main game": 2},
            {"path": "Menu", "active": 0},
            {"path": "HUD", "active": 3, "main game": 0}]})");
        world.Layer("Field", R"({"list": [{"name": "Rock", "components": [{"type": "Lossy", "a": 8}]}]})");
        world.dir.Write("Templates/NewScene.scene", R"({"list": [{"path": "Blank", "active": 1}]})");
    }
    // Also runs after a test that has already called Shutdown itself, so a second Shutdown must do
    // no harm.
    void TearDown() override { manager.Shutdown(); }
    // Puts each layer into one short string, in list order: "+" or "-" for active, then "M" for a
    // main-game layer. An active main-game layer "Field" gives "Field+M".
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (Scene* layer : manager.GetSceneList())
            names.push_back(layer->GetName() + (layer->mActive ? "+" : "-") + (layer->mMainGame ? "M" : ""));
        return names;
    }
    std::string Text(const std::string& relative) { return world.dir.Read(relative); }

    // Declared before the manager, so it is destroyed after it: the temporary folder and the
    // component factory outlive the manager.
    SceneWorld world;
    QWSceneManager manager;
};

} // namespace

TEST_F(Packages, FirstPackageIsLoadedWithItsFlags) {
    manager.Init();
    EXPECT_EQ(manager.GetCurrent(), "Pkg");
    // Any non-zero integer sets a flag; a missing "main game" leaves the layer off the playing field.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Field+M", "Menu-", "HUD+"}));
    Scene* field = manager.GetSceneList()[0];
    EXPECT_EQ(field->GetECS()->GetComponent<Lossy>(Named(*field, "Rock")).a, 8);
}

TEST_F(Packages, SerializePathsWritesWhatReadsBack) {
    manager.Init();
    // Changing a flag and swapping two layers makes the saved file differ from the loaded one in
    // both content and order, so a save that merely kept the old text would fail.
    manager.GetSceneList()[1]->mMainGame = true;
    std::swap(manager.GetSceneList()[0], manager.GetSceneList()[2]);
    Report report;
    ASSERT_TRUE(manager.Saving().SerializePaths(report));
    // The whole text is compared, so indentation, key order and the final newline count. Flags
    // loaded as 2 and 3 come out as 1.
    EXPECT_EQ(Text("Data/Scenes/ScenePkg/Pkg.scene"), R"({
    "list": [
        {
            "path": "HUD",
            "active": 1,
            "main game": 0
        },
        {
            "path": "Menu",
            "active": 0,
            "main game": 1
        },
        {
            "path": "Field",
            "active": 1,
            "main game": 1
        }
    ]
}
)");
    EXPECT_EQ(ScenePackage::ReadPackageList(), (std::vector<std::string>{"Pkg", "Other", "Third"}));

    // A second manager loads the saved files from scratch, which proves the round trip without
    // relying on the first one's memory. TearDown does not know it, so it is shut down here.
    QWSceneManager again;
    again.Init();
    std::vector<std::string> names;
    for (Scene* layer : again.GetSceneList())
        names.push_back(layer->GetName() + (layer->mActive ? "+" : "-") + (layer->mMainGame ? "M" : ""));
    again.Shutdown();
    EXPECT_EQ(names, (std::vector<std::string>{"HUD+", "Menu-M", "Field+M"}));
}

TEST_F(Packages, MovingPackagesStopsAtTheEnds) {
    manager.Init();
    // Moving past either end, or moving a name that is not in the list, must leave the order as it
    // was.
    manager.moveUp("Pkg");
    manager.moveDown("Third");
    manager.moveUp("Nowhere");
    manager.moveDown("Nowhere");
    // The order is checked by saving and reading paths.json again, since ReadPackageList works
    // from the file and not from the manager.
    Report report;
    ASSERT_TRUE(manager.Saving().SerializePaths(report));
    EXPECT_EQ(ScenePackage::ReadPackageList(), (std::vector<std::string>{"Pkg", "Other", "Third"}));
    manager.moveUp("Other");
    ASSERT_TRUE(manager.Saving().SerializePaths(report));
    EXPECT_EQ(ScenePackage::ReadPackageList(), (std::vector<std::string>{"Other", "Pkg", "Third"}));
    // Other, Pkg, Third becomes Other, Third, Pkg; the second call finds Pkg at the end and
    // changes nothing.
    manager.moveDown("Pkg");
    manager.moveDown("Pkg"); // already last
    ASSERT_TRUE(manager.Saving().SerializePaths(report));
    EXPECT_EQ(ScenePackage::ReadPackageList(), (std::vector<std::string>{"Other", "Third", "Pkg"}));
}

TEST_F(Packages, NewSceneCopiesTheTemplateOnceAndNeverOverwrites) {
    manager.Init();
    manager.Saving().NewScene("Fresh");
    EXPECT_EQ(Text("Data/Scenes/ScenePkg/Fresh.scene"), Text("Templates/NewScene.scene"));
    EXPECT_EQ(ScenePackage::ReadPackageList(), (std::vector<std::string>{"Pkg", "Other", "Third", "Fresh"}));
    EXPECT_EQ(manager.GetCurrent(), "Pkg"); // the switch happens in later frames
    const std::string pkg = Text("Data/Scenes/ScenePkg/Pkg.scene");

    // Fresh now differs from the template, so a second copy over it would show in the text check
    // below.
    world.dir.Write("Data/Scenes/ScenePkg/Fresh.scene", R"({"list": []})");
    EXPECT_NO_THROW(manager.Saving().NewScene("Fresh"));
    EXPECT_NO_THROW(manager.Saving().NewScene("Pkg"));
    EXPECT_EQ(Text("Data/Scenes/ScenePkg/Fresh.scene"), R"({"list": []})");
    EXPECT_EQ(Text("Data/Scenes/ScenePkg/Pkg.scene"), pkg);
    EXPECT_EQ(ScenePackage::ReadPackageList(), (std::vector<std::string>{"Pkg", "Other", "Third", "Fresh"}));
}

// A new package opens without a missing layer file, and an existing layer file is kept.
TEST_F(Packages, NewSceneOpensWithItsLayersAndNoError) {
    // Names one layer without a file, "Blank", and one with a file, "Field", to cover both
    // creating and keeping. "Field" has no "active" key and so loads inactive.
    world.dir.Write("Templates/NewScene.scene", R"({"list": [{"path": "Blank", "active": 1}, {"path": "Field"}]})");
    manager.Init();
    const std::string field = Text("Data/Scenes/Layers/Field.qws");
    // Starts after Init, because the fixture's first package lists Menu and HUD, which have no
    // layer files, and messages about them do not belong to this check.
    qwtest::LogCapture logCapture;
    manager.Saving().NewScene("Fresh");
    // Completes the switch that NewScene asked for at once, without running the frames of fades
    // and load screen.
    manager.LoadScene("");
    const std::string log = logCapture.Take();
    EXPECT_EQ(log.find("Layer not read"), std::string::npos) << log;
    ASSERT_EQ(manager.GetCurrent(), "Fresh");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Blank+", "Field-"}));
    EXPECT_EQ(Text("Data/Scenes/Layers/Blank.qws"), "{\n    \"list\": []\n}\n");
    EXPECT_EQ(Text("Data/Scenes/Layers/Field.qws"), field);
}

TEST_F(Packages, BadNamesAreRefusedAndNothingIsWritten) {
    manager.Init();
    const std::string list = Text("Data/Scenes/paths.json");
    // Covers an empty name, both kinds of slash, the parent folder, and a space at either end.
    for (const std::string name : {"", "../Escape", "a/b", "a\\b", "..", "Level ", " Level"}) {
        qwtest::LogCapture logCapture;
        manager.Saving().NewScene(name);
        EXPECT_NE(logCapture.Take().find("invalid package name"), std::string::npos) << name;
    }
    EXPECT_EQ(Text("Data/Scenes/paths.json"), list);
    // "../Escape" taken from the ScenePkg folder would land here, one level up.
    EXPECT_FALSE(world.Exists("Data/Scenes/Escape.scene"));
    // Counts the entries of the package folder: the one is Pkg.scene from SetUp, so no refused
    // name left a file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world.dir.Path() / "Data/Scenes/ScenePkg"),
                            std::filesystem::directory_iterator()),
              1);

    // No template: refused too.
    std::filesystem::remove(world.dir.Path() / "Templates/NewScene.scene");
    qwtest::LogCapture logCapture;
    manager.Saving().NewScene("Fresh");
    EXPECT_NE(logCapture.Take().find("New scene refused"), std::string::npos);
    EXPECT_EQ(Text("Data/Scenes/paths.json"), list);
}

TEST_F(Packages, FailedWriteIsReportedAndKeepsTheOldFile) {
    manager.Init();
    const std::string list = Text("Data/Scenes/paths.json");
    qwtest::FailingDisk disk;
    // The move makes the list in memory differ from the file, so the text check below can tell a
    // kept file from a rewritten one.
    manager.moveDown("Pkg");
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(manager.Saving().SerializePaths(report));
    EXPECT_NE(logCapture.Take().find("Package list not saved"), std::string::npos);
    EXPECT_EQ(Text("Data/Scenes/paths.json"), list);
}

TEST_F(Packages, UnreadableFilesGiveEmptyLists) {
    world.dir.Write("Data/Scenes/ScenePkg/Broken.scene", "{");
    world.dir.Write("Data/Scenes/ScenePkg/NoList.scene", R"({"other": []})");
    // The first entry has no path and the second is not an object; both are dropped without losing
    // the third, whose missing "active" reads as false.
    world.dir.Write("Data/Scenes/ScenePkg/NoPath.scene", R"({"list": [{"active": 1}, 5, {"path": "Kept"}]})");
    EXPECT_TRUE(ScenePackage::ReadPackage("Broken").empty());
    EXPECT_TRUE(ScenePackage::ReadPackage("NoList").empty());
    EXPECT_TRUE(ScenePackage::ReadPackage("Missing").empty());
    ASSERT_EQ(ScenePackage::ReadPackage("NoPath").size(), 1u);
    EXPECT_FALSE(ScenePackage::ReadPackage("NoPath")[0].active);

    std::filesystem::remove(world.dir.Path() / "Data/Scenes/paths.json");
    QWSceneManager empty;
    empty.Init();
    EXPECT_TRUE(empty.GetSceneList().empty());
    EXPECT_EQ(empty.GetCurrent(), "");
}

TEST_F(Packages, LayerListEditing) {
    manager.Init();
    auto& layers = manager.GetSceneList();
    // RemoveScene takes the layer out of the list without deleting it, so this pointer stays valid
    // and is the test's to give back. Once it is added again, Shutdown deletes it with the others.
    Scene* menu = layers[1];
    manager.RemoveScene("Menu");
    manager.RemoveScene("Nowhere");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Field+M", "HUD+"}));
    manager.AddScene(menu); // back at the end
    EXPECT_EQ(Names(), (std::vector<std::string>{"Field+M", "HUD+", "Menu-"}));

    auto* extra = new Scene();
    extra->AddName("Extra");
    manager.AddSceneAtIndex(extra, 3); // past the end: nothing
    EXPECT_EQ(layers.size(), 3u);
    // Kept because the replacement below drops the layer from the list; nobody else would delete
    // it afterwards.
    Scene* hud = layers[1];
    manager.AddSceneAtIndex(extra, 1); // replaces, deletes nothing
    EXPECT_EQ(Names(), (std::vector<std::string>{"Field+M", "Extra-", "Menu-"}));
    delete hud;
}

TEST_F(Packages, LayersFoundByNameFromComponents) {
    manager.Init();
    EXPECT_EQ(Component::SceneSpecificECS("Main Game"), nullptr); // no scene manager registered
    // Registering the manager is what lets components find it; the same lookup gave null one line
    // earlier although the layer was loaded.
    world.engine.Add(manager);
    auto& layers = manager.GetSceneList();
    EXPECT_EQ(Component::SceneSpecificECS("Main Game"), layers[0]->GetECS());
    // "HUD" does not contain the letters "UI", so no layer matches until one is renamed to
    // "GameUI" below.
    EXPECT_EQ(Component::SceneSpecificECS("UI"), nullptr);
    EXPECT_EQ(Component::SceneSpecificECS("HUD"), layers[2]->GetECS());
    EXPECT_EQ(Component::SceneSpecificECS("Nowhere"), nullptr);
    layers[2]->AddName("GameUI");
    EXPECT_EQ(manager.GetScene("UI"), layers[2]);

    // A component of a layer reaches its archetype store; one of a store without a layer gets null.
    Scene* field = layers[0];
    Lossy& rock = field->GetECS()->GetComponent<Lossy>(Named(*field, "Rock"));
    EXPECT_EQ(rock.ParentArchetypeECS(), field->GetArchetypeECS());
    ECS loose;
    EXPECT_EQ(loose.AddComponent<Lossy>(1).ParentArchetypeECS(), nullptr);
}

TEST_F(Packages, CamerasComeFromTheMainGameLayer) {
    world.Layer("Field", R"({"list": [{"name": "Cam", "components": [{"type": "CameraHandler"}]}]})");
    // Registered before Init, so the controller is already there when the layer with the camera is
    // loaded.
    QWCameraController& cameras = world.engine.Add<QWCameraController>();
    world.engine.Add(manager);
    manager.Init();
    Scene* field = manager.GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    CameraHandler& handler = field->GetECS()->GetComponent<CameraHandler>(Named(*field, "Cam"));
    // Compares addresses: the controller hands out the component's own camera and not a copy, so
    // it must forget the camera before the layer is deleted.
    EXPECT_EQ(cameras.GetCamera("default"), &handler.GetCamera());
    manager.Shutdown();
    EXPECT_EQ(cameras.GetCamera("default"), nullptr); // deleting a layer shuts the cameras down
}

TEST_F(Packages, FlagsMayBeBooleansOrNumbers) {
    world.dir.Write("Data/Scenes/ScenePkg/Pkg.scene", R"({"list": [
        {"path": "A", "active": true, "main game": true},
        {"path": "B", "active": 1, "main game": false},
        {"path": "C", "active": false, "main game": 0.5},
        {"path": "D", "active": "yes", "main game": null}]})");
    const std::vector<ScenePackage::LayerEntry> layers = ScenePackage::ReadPackage("Pkg");
    // Stops the test on a wrong count, because the loop below indexes the four expected entries by
    // the layer's position.
    ASSERT_EQ(layers.size(), 4u);
    const struct {
        bool active;
        bool mainGame;
    } expected[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i].active, expected[i].active) << layers[i].path;
        EXPECT_EQ(layers[i].mainGame, expected[i].mainGame) << layers[i].path;
        // True for D as well, whose value is null: this flag tells that the key is present, while
        // mainGame tells whether its value switches it on.
        EXPECT_TRUE(layers[i].hasMainGame) << layers[i].path;
    }
}

TEST_F(Packages, UnreadableFilesAndSkippedEntriesSaySo) {
    world.dir.Write("Data/Scenes/ScenePkg/Cut.scene", R"({"list": [{"path": "A")");
    world.dir.Write("Data/Scenes/ScenePkg/Odd.scene", R"({"list": [{"path": 3}, {"path": "A"}, 7]})");
    world.dir.Write("Data/Scenes/ScenePkg/Flat.scene", R"({"list": {"path": "A"}})");
    const struct {
        const char* package;
        size_t layers;
        const char* line;
    } cases[] = {
        {"Nowhere", 0, "Unable to open ./Data/Scenes/ScenePkg/Nowhere.scene\n"},
        {"Cut", 0, "Unable to parse ./Data/Scenes/ScenePkg/Cut.scene: "},
        {"Odd", 1, "./Data/Scenes/ScenePkg/Odd.scene: skipped 2 entries without a string \"path\"\n"},
        {"Flat", 0, "./Data/Scenes/ScenePkg/Flat.scene has no \"list\" array\n"},
        {"../Pkg", 0, "Refused package name \"../Pkg\": only a plain file name is accepted\n"},
    };
    for (const auto& c : cases) {
        qwtest::LogCapture logCapture;
        EXPECT_EQ(ScenePackage::ReadPackage(c.package).size(), c.layers) << c.package;
        const std::string out = logCapture.Take();
        // Position 0 means the output starts with this text. The "Cut" case gives just the
        // beginning, as the parser's own detail follows it.
        EXPECT_EQ(out.find(c.line), 0u) << c.package << ": " << out;
        // One line per file, even for "Odd", where the entry with a numeric path and the bare 7
        // are reported together as 2.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.package << ": " << out;
    }
}

TEST_F(Packages, PackageNamesThatLeaveTheirFolderAreRefused) {
    world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "../Pkg"}, {"path": "Pkg"}, {"path": "a/b"}]})");
    // Puts a readable package exactly where "../Pkg" leads, so the name is refused for its form
    // and not because the file is absent.
    world.dir.Write("Data/Scenes/Pkg.scene", R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
    qwtest::LogCapture logCapture;
    // The refused names are dropped one by one; the good entry between them survives.
    EXPECT_EQ(ScenePackage::ReadPackageList(), std::vector<std::string>{"Pkg"});
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("Refused package name \"../Pkg\" in ./Data/Scenes/paths.json"), std::string::npos) << out;
    EXPECT_NE(out.find("Refused package name \"a/b\""), std::string::npos) << out;
}
