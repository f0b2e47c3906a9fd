/*
 * Drives the inspector views of a tile map and a behaviour tree in a headless editor, then checks
 * the component, the recorded message boxes and the drawn vertices. A test first writes its input
 * files, then adds the component, then finds a widget by its id path and presses it or drops a
 * file name on it. That path includes the button's current label, so the id to use changes once
 * another file is loaded. The opener program and the probe call log are shared between tests, so
 * the fixtures reset them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../behaviour_tree/BtTestNodes.h"
#include "ComponentViewsFixture.h"
#include "behaviour_tree/BehaviourTree.h"
#include "editor/BehaviourEditorPannel.h"
#include "editor/FileOpener.h"
#include "world/Tilemap.h"

namespace fs = std::filesystem;
using namespace bttest;

namespace {

// A map of `width` x 2 cells whose layers are named `layers` (image layers: no cells to read).
std::string Map(int width, const std::vector<std::string>& layers = {}) {
    // The separator is empty only while the list is, so {"Ground", "Sky"} gives two objects with
    // one comma between them and no leading comma. Names are pasted in unescaped and must hold no
    // quotes or backslashes.
    std::string list;
    for (const std::string& name : layers)
        list += std::string(list.empty() ? "" : ", ") + R"({"type": "imagelayer", "name": ")" + name + "\"}";
    return R"({"width": )" + std::to_string(width) +
           R"(, "height": 2, "tilewidth": 16, "tileheight": 16, "layers": [)" + list + R"(], "tilesets": []})";
}

class TilemapViewTest : public viewtest::ComponentViewsTest {
protected:
    // The opener program is set through a static call and outlives the fixture; without this reset
    // the next test would launch this test's script.
    void TearDown() override {
        FileOpener::SetProgram("");
        ComponentViewsTest::TearDown();
    }
};

TEST_F(TilemapViewTest, DroppedMapIsReadAndOtherDropsChangeNothing) {
    editor.dir.Write("Data/Tilemaps/Small.tmj", Map(2));
    // The text ends where the number should be, so the extension passes but the JSON cannot be
    // parsed.
    editor.dir.Write("Data/Tilemaps/Broken.tmj", R"({"width": )");
    Tilemap& map = Add<Tilemap>();
    EXPECT_NE(DrawnText().find("Drop tmx"), std::string::npos);

    // The label stays "Drop tmx" as long as no map is loaded, so this one id serves the refused
    // drops and the accepted one.
    const ImGuiID button = Id("Tilemap", {"Drop tmx"});
    // Three ways to fail: a wrong extension, a path instead of a plain name, and unreadable
    // content. Only the first opens a box, which is why one record is expected after three drops.
    for (const char* refused : {"Small.json", "../Tilemaps/Small.tmj", "Broken.tmj"})
        DropOn(refused, button);
    EXPECT_TRUE(map.getFilePath().empty());
    const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file type you submitted was not a .tmj\nPlease try again");

    DropOn("Small.tmj", button);
    EXPECT_EQ(map.getFilePath(), "./Data/Tilemaps/Small.tmj");
    EXPECT_EQ(map.Width(), 2);

    // "Reload map" reads the file again.
    editor.dir.Write("Data/Tilemaps/Small.tmj", Map(3));
    Press(Id("Tilemap", {"Reload map"}));
    EXPECT_EQ(map.Width(), 3);
    EXPECT_TRUE(Labels().empty()) << "no tile-map edit is recorded";
}

TEST_F(TilemapViewTest, AnotherMapReplacesTheLayersOfTheOneBefore) {
    editor.dir.Write("Data/Tilemaps/Hills.tmj", Map(2, {"Ground", "Sky"}));
    editor.dir.Write("Data/Tilemaps/Lake.tmj", Map(2, {"Water"}));
    Tilemap& map = Add<Tilemap>(R"({"name": "Hills"})");
    ASSERT_EQ(map.Layers().size(), 2u);
    DropOn("Lake.tmj", Id("Tilemap", {"./Data/Tilemaps/Hills.tmj"}));
    EXPECT_EQ(map.getFilePath(), "./Data/Tilemaps/Lake.tmj");
    // The whole map is compared, so a layer left over from Hills would fail the test even though
    // "Water" is present.
    EXPECT_EQ(map.Layers(), (std::map<int, std::string>{{1, "Water"}}));
    // A reload of an edited file drops the layers the file no longer has.
    editor.dir.Write("Data/Tilemaps/Lake.tmj", Map(2, {}));
    Press(Id("Tilemap", {"Reload map"}));
    EXPECT_TRUE(map.Layers().empty());
}

TEST_F(TilemapViewTest, OpenEditorThatCannotLaunchShowsTheMapEditorMessage) {
    editor.dir.Write("Data/Tilemaps/Small.tmj", Map(2));
    Add<Tilemap>(R"({"name": "Small"})");
    // The script records the path it was given before it exits with 3, so one launch shows both
    // what was passed and how a failure is reported.
    const fs::path opener = editor.dir.Write(
        "opener.sh", "#!/bin/sh\necho \"$1\" > '" + (editor.dir.Path() / "opened.txt").string() + "'\nexit 3\n");
    fs::permissions(opener, fs::perms::owner_all);
    FileOpener::SetProgram(opener.string());

    Press(Id("Tilemap", {"Open Editor"}));
    // The opener runs as its own process, so its end is polled between frames. The cap of 500
    // rounds of 10 ms, at least five seconds, keeps a hung script from blocking the run.
    for (int i = 0; i < 500 && FileOpener::Pending() != 0; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Joining paths does not normalise them, so the "./" stays in the middle; the newline comes
    // from echo.
    EXPECT_EQ(editor.dir.Read("opened.txt"),
              (fs::absolute(editor.dir.Path()) / "./Data/Tilemaps/Small.tmj").string() + "\n");
    const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Failed to Launch");
    EXPECT_EQ(boxes[0].text, "Failed to launch Tiled. Try make sure you have it downloaded.");
}

// Trees of probe leaves read by a branch factory registered with the engine.
class TreeViewTest : public viewtest::ComponentViewsTest {
protected:
    // The probe type must be registered before a tree file is read, or the reader would have no
    // factory for its leaves.
    void SetUp() override {
        ComponentViewsTest::SetUp();
        branches.Init();
        branches.Register("Probe", [] { return static_cast<Branch*>(new Probe()); });
        CallLog().clear();
    }
    // The file has to be written before the component is added, since the component is given only
    // its name. The returned tree has been through Init.
    BehaviourTree& Tree(const std::string& file, const std::string& text) {
        editor.dir.Write("Data/BehaviouTrees/" + file + ".json", text);
        BehaviourTree& tree = Add<BehaviourTree>(R"({"filename": ")" + file + "\"}");
        tree.Init();
        return tree;
    }
    // How many vertices of the "Components" window were drawn in that colour in the last frame.
    static int Vertices(ImU32 colour) {
        // Only an exact match of the packed colour counts. One line yields several vertices, so
        // callers compare multiples of a measured line, not fixed numbers.
        int count = 0;
        for (const ImDrawVert& vertex : Components()->DrawList->VtxBuffer)
            count += vertex.col == colour ? 1 : 0;
        return count;
    }
    // Added while the fixture is constructed, after the base class has its editor and before SetUp
    // uses it.
    QWBranchFactory& branches = editor.engine.Add<QWBranchFactory>();
};

TEST_F(TreeViewTest, OutlineColoursChildrenByStatusAndAColourStaysForLaterChildren) {
    BehaviourTree& tree = Tree("Guard", Composite("SequenceBranch", {P("a"), P("b"), P("c")}));
    ASSERT_NE(tree.GetRoot(), nullptr);
    std::vector<Branch*>& children = *tree.GetRoot()->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    // The root's node, opened as a click would.
    const int first = 0;
    // Repeats how ImGui builds the id: the index 0 is hashed with the header's id as seed, then
    // the label with that result as seed.
    const ImGuiID root = ImHashStr("##branch", 0, ImHashData(&first, sizeof(first), Id("BehaviourTree", {})));
    // A closed node draws no children, so there would be no lines to count.
    Components()->StateStorage.SetInt(root, 1);

    const ImU32 yellow = IM_COL32(255, 255, 0, 255), red = IM_COL32(255, 0, 0, 255), green = IM_COL32(0, 255, 0, 255);
    // None sets no colour of its own: a is green, b turns the colour red, and c and the trunk are
    // drawn in that red.
    children[0]->mStatus = BranchStatus::Success;
    children[1]->mStatus = BranchStatus::Failure;
    children[2]->mStatus = BranchStatus::None;
    Frame();
    const int line = Vertices(green);
    ASSERT_GT(line, 0) << "one green line, to the succeeded child";
    EXPECT_EQ(Vertices(red), 3 * line) << "red for the failed child, the child after it and the trunk";
    EXPECT_EQ(Vertices(yellow), 0);

    // With None first there is no status colour to carry over yet, so a's line counts in none of
    // the three; b, c and the trunk make the three yellow ones.
    children[0]->mStatus = BranchStatus::None;
    children[1]->mStatus = BranchStatus::Running;
    children[2]->mStatus = BranchStatus::None;
    Frame();
    EXPECT_EQ(Vertices(yellow), 3 * line) << "yellow from the running child on, and the trunk";
    EXPECT_EQ(Vertices(red), 0);
    EXPECT_EQ(Vertices(green), 0);
}

TEST_F(TreeViewTest, DroppedTreeIsReadAfterShutdownWithoutInitAndEditFillsTheGraph) {
    BehaviourTree& tree = Tree("Guard", Composite("SequenceBranch", {P("a")}));
    editor.dir.Write("Data/BehaviouTrees/Patrol.json", Composite("SequenceBranch", {P("x"), P("y")}));
    // Drops the entries made while Guard was set up, so the log below holds only what the drops
    // caused.
    CallLog().clear();

    const ImGuiID button = Id("BehaviourTree", {"Guard"});
    for (const char* refused : {"Patrol.png", "../BehaviouTrees/Patrol.json"})
        DropOn(refused, button);
    EXPECT_EQ(tree.GetFilename(), "Guard");
    DropOn("Patrol.json", button);
    EXPECT_EQ(tree.GetFilename(), "Patrol");
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetRoot()->GetChildren()->size(), 2u);
    const std::vector<std::string>& log = CallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "shutdown:a"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "init:x"), log.end()) << "the new tree is not initialised again";

    Press(Id("BehaviourTree", {"Edit"}));
    // The root and its two leaves x and y make three nodes; a graph of the old tree would have
    // two.
    EXPECT_EQ(editor.Host().GetBehaviourEditor()->Nodes().size(), 3u);
}

} // namespace
