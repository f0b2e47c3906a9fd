#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "SceneViewFixture.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "editor/ComponentHandle.h"
#include "editor/GizmoMath.h"
#include "core/EventList.h"
#include "editor/Script.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using edtest::HasEntity;
using edtest::SceneViewTest;

namespace {

// Vertices of the grid's colour in the "Sceneview" window's draw list of the last frame.
int GridVertices() {
    ImGuiWindow* window = ImGui::FindWindowByName("Sceneview");
    if (window == nullptr)
        return -1;
    int count = 0;
    for (const ImDrawVert& vertex : window->DrawList->VtxBuffer)
        count += vertex.col == IM_COL32(200, 200, 200, 40) ? 1 : 0;
    return count;
}

void ScrollNotches(int notches) {
    const double step = notches > 0 ? 1.0 : -1.0;
    for (int i = 0; i < std::abs(notches); ++i)
        SceneViewPannel::ScrollCallback(nullptr, 0.0, step);
}

} // namespace

TEST_F(SceneViewTest, WheelZoomsBySeventhsWithinItsBoundsOnlyWhileTheViewIsHovered) {
    Frame(InView());
    ScrollNotches(1);
    EXPECT_DOUBLE_EQ(SceneViewPannel::Zoom(), -1.0 / 7.0);
    Frame(InView());
    EXPECT_FLOAT_EQ(EditorCamera()->GetZoomMat2()[0][0], static_cast<float>(-1.0 / 7.0) + 0.8f);

    ScrollNotches(10);
    EXPECT_EQ(SceneViewPannel::Zoom(), -0.699999988079071);
    ScrollNotches(-40);
    EXPECT_EQ(SceneViewPannel::Zoom(), 3.0);
    SceneViewPannel::ScrollCallback(nullptr, 0.0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(SceneViewPannel::Zoom(), -0.699999988079071);

    // Over another window the wheel leaves the zoom alone.
    Frame();
    ScrollNotches(-3);
    EXPECT_EQ(SceneViewPannel::Zoom(), -0.699999988079071);
}

// The camera shows the view's zoom whether or not the pointer is over the view: the zoom does not
// jump when the pointer comes in.
TEST_F(SceneViewTest, TheZoomDoesNotJumpWhenThePointerEntersTheView) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    struct Case {
        const char* after;
        std::function<void()> act; // with the pointer outside the view
    };
    const Case cases[] = {
        {"a wheel notch as the pointer leaves", [] { ScrollNotches(1); }},
        {"play and stop",
         [&] {
             View().Play();
             Frame();
             View().StopPlay();
         }},
        {"the camera taken again, as a package switch has it", [&] { View().mCamera = nullptr; }},
        {"the controller's cameras made again in place, as a package switch has it",
         [&] {
             cameras.Shutdown();
             cameras.InitCameras();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Frame(InView());
        ScrollNotches(2);
        Frame(InView());
        c.act();
        Frame();
        Frame();
        ASSERT_NE(EditorCamera(), nullptr);
        const float outside = EditorCamera()->GetZoomMat2()[0][0];
        EXPECT_FLOAT_EQ(outside, static_cast<float>(SceneViewPannel::Zoom()) + 0.8f);
        Frame(InView());
        EXPECT_FLOAT_EQ(EditorCamera()->GetZoomMat2()[0][0], outside);
    }
}

// The game's frame is opaque: the grid is drawn after it, over it, in the window's draw list.
TEST_F(SceneViewTest, TheGridIsDrawnOverTheGamesFrame) {
    Frame(InView());
    Frame(InView());
    ImGuiWindow* window = ImGui::FindWindowByName("Sceneview");
    ASSERT_NE(window, nullptr);
    int image = -1;
    int grid = -1;
    const ImVector<ImDrawVert>& vertices = window->DrawList->VtxBuffer;
    for (int i = 0; i < vertices.Size; ++i) {
        const ImDrawVert& vertex = vertices[i];
        // The frame's top-left corner: the image is drawn flipped, from v = 1.
        if (image < 0 && vertex.uv.x == 0.0f && vertex.uv.y == 1.0f && vertex.col == IM_COL32_WHITE)
            image = i;
        if (grid < 0 && vertex.col == IM_COL32(200, 200, 200, 40))
            grid = i;
    }
    ASSERT_GE(image, 0) << "the game's frame is drawn";
    ASSERT_GE(grid, 0) << "the grid is drawn";
    EXPECT_GT(grid, image) << "the grid comes after the frame";
}

TEST_F(SceneViewTest, GridSpacingFollowsTheZoomAndTheGridIsDrawnOnlyWhileEditing) {
    EXPECT_FLOAT_EQ(SceneViewPannel::GridSpacing(), 64.0f / 0.7f);
    Frame(InView());
    // Camera at the origin, 800 x 500 window, 91.4 px apart: 9 vertical and 6 horizontal lines.
    const int atZero = GridVertices();

    ScrollNotches(10);
    EXPECT_TRUE(std::isinf(SceneViewPannel::GridSpacing()));
    Frame(InView());
    const int atLowest = GridVertices();
    ASSERT_GT(atLowest, 0);
    ASSERT_EQ(atLowest % 2, 0);
    // One line per axis at the lowest zoom.
    EXPECT_EQ(atZero, 15 * (atLowest / 2));

    ScrollNotches(-40);
    EXPECT_FLOAT_EQ(SceneViewPannel::GridSpacing(), 64.0f / 3.7f);

    editor.options.showGrid = false;
    Frame(InView());
    EXPECT_EQ(GridVertices(), 0);
    editor.options.showGrid = true;
    Time::Unfreeze();
    Frame(InView());
    EXPECT_EQ(GridVertices(), 0);
    Time::Freeze();
}

TEST(DecomposeTransform, SplitsTranslationRotationAndScale) {
    struct Case {
        const char* name;
        glm::mat4 m;
        bool ok;
        glm::vec3 translation, rotation, scale;
    };
    glm::mat4 turned = glm::rotate(glm::mat4(1.0f), 1.5707964f, glm::vec3(0.0f, 0.0f, 1.0f));
    glm::mat4 flat(1.0f);
    flat[3][3] = 1.0e-7f;
    glm::mat4 perspective = glm::translate(glm::mat4(1.0f), glm::vec3(4.0f, 5.0f, 0.0f));
    perspective[0][3] = 0.25f;
    perspective[2][3] = -0.5f;
    perspective[3][3] = 2.0f;
    glm::mat4 squashed = glm::scale(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 1.0f));
    const Case cases[] = {
        {"identity", glm::mat4(1.0f), true, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"translation",
         glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, -4.0f, 5.0f)),
         true,
         {3, -4, 5},
         {0, 0, 0},
         {1, 1, 1}},
        {"90 degrees about z", turned, true, {0, 0, 0}, {0, 0, 1.5707964f}, {1, 1, 1}},
        {"scale 2, 3", glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 3.0f, 1.0f)), true, {0, 0, 0}, {0, 0, 0}, {2, 3, 1}},
        {"no usable w", flat, false, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}},
        {"perspective part cleared", perspective, true, {4, 5, 0}, {0, 0, 0}, {1, 1, 1}},
        {"zero x scale", squashed, true, {0, 0, 0}, {0, 0, 0}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        glm::vec3 t(9.0f), r(9.0f), s(9.0f);
        EXPECT_EQ(DecomposeTransform(c.m, t, r, s), c.ok) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t[i], c.translation[i], 1e-5f) << c.name << " translation " << i;
            EXPECT_NEAR(r[i], c.rotation[i], 1e-5f) << c.name << " rotation " << i;
            EXPECT_NEAR(s[i], c.scale[i], 1e-5f) << c.name << " scale " << i;
        }
    }
}

TEST_F(SceneViewTest, PlayThenStopRunsTheGameInPlaceAndReturnsToTheEditedPackage) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}, {"Cave", "Bat"}, {"Meadow", "Tree"}});
    auto& layers = editor.scenes.GetSceneList();
    ASSERT_EQ(layers.size(), 3u);
    editor.Host().mSelectedLayerName = "Meadow";
    editor.Host().mSelectedLayer = layers[2];
    editor.layer.mMaximizeOnPlay = true;
    // An edit that was never saved: the play copy holds it, the layer file does not.
    ECS& cave = *layers[1]->GetECS();
    const unsigned rock = cave.EManager().Create();
    cave.EManager().Add(rock, "Rock", Transform::TypeName());
    cave.AddComponent<Transform>(rock);
    cutscenes.ActivateCutscene("TestIt");
    // An undoable edit recorded while editing.
    ECS& meadow = *layers[0]->GetECS();
    const unsigned tree = meadow.EManager().GetIDByName("Tree");
    ASSERT_NE(tree, 0u);
    meadow.GetComponent<Transform>(tree).Translation() = vector2D(1.0f, 1.0f);
    ChangeLog::AddChange(ComponentHandle(meadow, tree, "Transform").Bind<Transform>([](Transform& t) {
        t.Translation() = vector2D(2.0f, 2.0f);
    }),
                         ComponentHandle(meadow, tree, "Transform").Bind<Transform>([](Transform& t) {
                             t.Translation() = vector2D(50.0f, 50.0f);
                         }),
                         "Move Tree");

    // A long stall while editing is not part of the first played frame.
    edtest::HeadlessEditor::Now() += 100.0;
    View().Play();
    // The edited package is kept in memory: no play copy is written to disk.
    EXPECT_FALSE(fs::exists(Scene::LayerPath("Meadow", true)));
    EXPECT_FALSE(fs::exists(Scene::LayerPath("Cave", true)));
    EXPECT_EQ(cutscenes.CurrentCutsceneName(), "None");
    EXPECT_FALSE(Time::IsFrozen());
    EXPECT_FALSE(QWSys::CursorShown());
    EXPECT_EQ(View().mSavedPackage, "Meadowland");
    EXPECT_EQ(cameras.GetCamera("editor"), nullptr);
    EXPECT_NE(cameras.GetCamera("other"), nullptr);
    Frame();
    EXPECT_NEAR(Time::UnscaledDt(), 1.0f / 60.0f, 1e-4f);

    // Playing: a slow-down is under way and the game paused itself.
    Time::SlowDown(0.5f, 2.0f, true);
    Frame();
    editor.scenes.PauseLayers(1);
    ASSERT_TRUE(editor.scenes.GamePaused());

    qwtest::LogCapture logCapture;
    View().StopPlay();
    const std::string out = logCapture.Take();
    EXPECT_TRUE(Time::IsFrozen());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Time::Slowed());
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FALSE(editor.scenes.GamePaused());
    EXPECT_TRUE(QWSys::CursorShown());
    const auto posted = QWSound::PostedEvents();
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted[posted.size() - 2].name, "STOP_ALL");
    EXPECT_EQ(posted[posted.size() - 2].gameObject, 1u);
    EXPECT_EQ(posted.back().name, "STOP_ALL");
    EXPECT_EQ(posted.back().gameObject, 0u);
    EXPECT_TRUE(editor.scenes.SwitchPending());
    EXPECT_EQ(editor.scenes.SwitchTarget(), "Meadowland");
    EXPECT_EQ(editor.Host().mSelectedLayer, layers[0]);
    ASSERT_NE(EditorCamera(), nullptr);
    EXPECT_EQ(View().mCamera, EditorCamera());
    // The menus are read again, once (there is no menu folder here).
    size_t lines = 0;
    for (size_t at = out.find("No menus"); at != std::string::npos; at = out.find("No menus", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << out;

    // The switch rebuilds the package from the play copy: the unsaved rock is back.
    logCapture.Take();
    for (int frame = 0; frame < 600 && editor.scenes.SwitchPending(); ++frame) {
        editor.scenes.Update();
        Frame();
    }
    logCapture.Take();
    EXPECT_FALSE(editor.scenes.SwitchPending());
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_TRUE(HasEntity(layers[1], "Rock"));
    EXPECT_TRUE(HasEntity(layers[1], "Bat"));
    EXPECT_FALSE(fs::exists(Scene::LayerPath("Cave", true)));
    EXPECT_EQ(editor.Host().mSelectedPackageName, "Meadowland");
    EXPECT_EQ(editor.Host().mSelectedLayerName, "Meadow");
    EXPECT_EQ(editor.Host().mSelectedLayer, layers[0]);

    // The history is still there; its entry names a store that is gone and changes nothing.
    ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
    logCapture.Take();
    ChangeLog::Undo();
    EXPECT_NE(logCapture.Take(), "");
    ECS& rebuilt = *layers[0]->GetECS();
    const unsigned newTree = rebuilt.EManager().GetIDByName("Tree");
    EXPECT_FALSE(rebuilt.HasComponent<Transform>(newTree) &&
                 rebuilt.GetComponent<Transform>(newTree).Translation().x == 50.0f);
}

TEST_F(SceneViewTest, StopWhileEditingDoesNothing) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    View().Play();
    qwtest::LogCapture logCapture;
    View().StopPlay();
    const size_t posted = QWSound::PostedEvents().size();
    Time::TimeScale() = 0.25f;
    View().StopPlay();
    logCapture.Take();
    EXPECT_EQ(QWSound::PostedEvents().size(), posted);
    EXPECT_EQ(Time::TimeScale(), 0.25f);
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL", 1), 1u);
}

// The toolbar waits for a build (below); the sequences themselves do not look at builds, so the
// system module's Escape in a maximised game still stops it.
TEST_F(SceneViewTest, PlayAndStopCalledDirectlyRunWhileAScriptBuilds) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    ECS& store = *editor.scenes.GetSceneList()[0]->GetECS();
    store.EManager().Add(1, "", std::string(Script::TypeName()));
    Script& script = store.AddComponent<Script>(1);
    script.mBuilding = true;

    Frame(InView());
    EXPECT_TRUE(View().mScriptsRebuilding);
    View().Play();
    EXPECT_FALSE(Time::IsFrozen());
    qwtest::LogCapture logCapture;
    View().StopPlay();
    logCapture.Take();
    EXPECT_TRUE(Time::IsFrozen());
}

// Play and Stop on the toolbar, and Escape, wait while a script builds (the game would run the old
// code, or none), and say why when hovered; once the build is over the same clicks play and stop.
TEST_F(SceneViewTest, TheToolbarsPlayAndStopWaitForAScriptBuild) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    {
        ECS& store = *editor.scenes.GetSceneList()[0]->GetECS();
        store.EManager().Add(1, "", std::string(Script::TypeName()));
        store.AddComponent<Script>(1);
    }
    // The toolbar is the editor's second menu row across the 1920-wide display: Play starts 70 px left
    // of its middle, Stop 30 px, each about 30 px wide.
    const ImVec2 play(960.0f - 56.0f, 30.0f);
    const ImVec2 stop(960.0f - 20.0f, 30.0f);
    // Play and Stop build the layers again: the script is found anew each time.
    const auto setBuilding = [&](bool building) {
        int scripts = 0;
        for (Scene* layer : editor.scenes.GetSceneList()) {
            auto* manager = layer->GetECS()->FindComponentManager<Script>();
            std::vector<unsigned> ids;
            if (manager != nullptr)
                manager->CollectIds(ids);
            for (unsigned id : ids) {
                manager->Find(id)->mBuilding = building;
                ++scripts;
            }
        }
        ASSERT_EQ(scripts, 1);
    };
    const auto tooltipShown = [] {
        ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
        return tooltip != nullptr && tooltip->Active;
    };

    setBuilding(true);
    ClickAt(play, 0);
    EXPECT_TRUE(Time::IsFrozen()) << "Play waits for the build";
    Frame(play);
    EXPECT_TRUE(tooltipShown()) << "hovering Play says why it waits";
    setBuilding(false);
    Frame(play);
    EXPECT_FALSE(tooltipShown());
    ClickAt(play, 0);
    ASSERT_FALSE(Time::IsFrozen()) << "the same click plays once the build is over";

    // A save while playing starts a build.
    setBuilding(true);
    qwtest::LogCapture logCapture;
    ClickAt(stop, 0);
    editor.input.keys.insert(256);
    Frame();
    editor.input.keys.clear();
    Frame();
    EXPECT_FALSE(Time::IsFrozen()) << "Stop and Escape wait for the build";
    setBuilding(false);
    ClickAt(stop, 0);
    logCapture.Take();
    EXPECT_TRUE(Time::IsFrozen()) << "the same click stops once the build is over";
}

TEST_F(SceneViewTest, DropsOnTheGameImageByFileType) {
    editor.dir.Write("Data/Scenes/Layers/Forest.qws",
                     R"({"list": [{"name": "Oak", "components": [{"type": "Transform"}]}]})");
    editor.dir.Write("Data/Objects/Crate.json", R"({"components": [{"type": "Transform"}]})");
    editor.dir.Write("Data/Objects/Broken.json", R"({"components": [)");
    struct Case {
        const char* file;
        const char* selectedLayer;
        int layers;
        bool package;
        bool crate;
        bool fileTypeBox;
        const char* line;
    };
    const Case cases[] = {
        {"Forest.qws", "", 2, false, false, false, nullptr},
        {"Town.scene", "", 1, true, false, false, nullptr},
        {"Crate.json", "Meadow", 1, false, true, false, nullptr},
        {"Crate.json", "Swamp", 1, false, false, false, "no loaded layer is named \"Swamp\""},
        {"Broken.json", "Meadow", 1, false, false, false, "Data/Objects/Broken.json"},
        {"Crate.json", "", 1, false, false, true, nullptr},
        {"Crate.png", "Meadow", 1, false, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with \"" + c.selectedLayer + "\"");
        LoadPackage("Meadowland", {{"Meadow", "Tree"}});
        QWMessageBoxClearRecord();
        editor.Host().mSelectedLayerName = c.selectedLayer;
        const size_t packages = editor.scenes.ScenePackages().size();
        qwtest::LogCapture logCapture;
        DropEntry(c.file, InView());
        const std::string out = logCapture.Take();

        auto& layers = editor.scenes.GetSceneList();
        EXPECT_EQ(static_cast<int>(layers.size()), c.layers);
        if (c.layers == 2) {
            EXPECT_TRUE(HasEntity(layers[1], "Oak"));
        }
        EXPECT_EQ(editor.scenes.ScenePackages().size(), packages + (c.package ? 1 : 0));
        if (c.package && !editor.scenes.ScenePackages().empty()) {
            EXPECT_EQ(editor.scenes.ScenePackages().back(), "Town");
        }
        EXPECT_EQ(HasEntity(layers[0], "Crate Archetype"), c.crate);
        const auto boxes = QWMessageBoxRecord();
        EXPECT_EQ(boxes.size(), c.fileTypeBox ? 1u : 0u);
        if (c.fileTypeBox && !boxes.empty()) {
            EXPECT_EQ(boxes[0].caption, "File Type");
            EXPECT_EQ(boxes[0].text, "The file type you submitted was not a .qws or .scene\nPlease try again");
        }
        if (c.line != nullptr) {
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        }
        EXPECT_EQ(editor.scenes.GetSceneList()[0]->GetECS()->EManager().ID().size(), c.crate ? 2u : 1u);
        // The layers of the package are built anew for the next case.
        editor.scenes.Shutdown();
        DismissMessageBox("File Type");
        EXPECT_FALSE(ImGui::FindWindowByName("File Type") != nullptr && ImGui::FindWindowByName("File Type")->Active);
    }
}

TEST_F(SceneViewTest, KeysPickTheGizmoAndTabTogglesFlyModeWhichMovesTheCamera) {
    auto& keys = editor.input.keys;
    auto press = [&](int key) {
        keys.insert(key);
        Frame(InView());
        keys.erase(key);
        Frame(InView());
    };
    struct Case {
        int key;
        int operation;
    };
    for (const Case& c : {Case{'W', 7}, Case{'E', 120}, Case{'R', 896}, Case{'Q', -1}}) {
        press(c.key);
        EXPECT_EQ(View().mOperation, c.operation) << static_cast<char>(c.key);
    }

    press(258);
    EXPECT_TRUE(SceneViewPannel::FlyMode());
    press('W');
    EXPECT_EQ(View().mOperation, -1);
    // Flying while editing: the clock stands still, the camera still moves on the editor's time.
    const float before = EditorCamera()->GetTranslationVec3().y;
    keys.insert('W');
    for (int frame = 0; frame < 10; ++frame)
        Frame(InView());
    keys.erase('W');
    const float z = EditorCamera()->GetZoomMat2()[0][0];
    EXPECT_NEAR(EditorCamera()->GetTranslationVec3().y - before, 9.0f / 60.0f * 200.0f * (1.0f + z), 0.5f);
    press(258);
    EXPECT_FALSE(SceneViewPannel::FlyMode());
}

TEST_F(SceneViewTest, DraggingInMoveModePansTheCameraByTheZoomAndSelectsNothing) {
    editor.Host().mSelectedEntity = 5;
    auto& input = editor.input;
    input.cursorX = 500.0;
    input.cursorY = 300.0;
    Frame(InView());
    input.buttons.insert(1);
    Frame(InView());
    input.cursorX = 540.0;
    input.cursorY = 280.0;
    Frame(InView());
    input.buttons.clear();
    Frame(InView());
    const glm::vec3 position = EditorCamera()->GetTranslationVec3();
    EXPECT_NEAR(position.x, -0.8f * 40.0f, 1e-3f);
    EXPECT_NEAR(position.y, -0.8f * 20.0f, 1e-3f);

    // With a gizmo operation only the right button pans.
    View().mOperation = 7;
    input.buttons.insert(0);
    Frame(InView());
    input.cursorX = 600.0;
    Frame(InView());
    input.buttons.clear();
    Frame(InView());
    EXPECT_NEAR(EditorCamera()->GetTranslationVec3().x, position.x, 1e-3f);
    EXPECT_EQ(editor.Host().mSelectedEntity, 5u);
}

TEST_F(SceneViewTest, WhilePlayingTheCursorHidesOverTheImageAndEscapeHeldStops) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    Frame(InView());
    EXPECT_TRUE(QWSys::CursorShown());
    View().Play();
    Frame(InView());
    EXPECT_FALSE(QWSys::CursorShown());
    Frame();
    EXPECT_TRUE(QWSys::CursorShown());
    // The image fits the window at 16:9 while playing.
    EXPECT_EQ(editor.layer.mViewSize, glm::vec2(kWidth, kWidth / 16.0f * 9.0f));

    qwtest::LogCapture logCapture;
    editor.input.keys.insert(256);
    for (int frame = 0; frame < 3 && !Time::IsFrozen(); ++frame)
        Frame();
    editor.input.keys.clear();
    logCapture.Take();
    EXPECT_TRUE(Time::IsFrozen());
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL", 1), 1u);
}

// While editing the whole 16:9 frame fits the view, as the layout's 1180 x 706 panel shows it, so the
// selected entity is never beyond the panel's edge; the wheel still zooms the camera.
TEST_F(SceneViewTest, WhileEditingTheWholeFrameFitsTheView) {
    struct Case {
        ImVec2 window;
        glm::vec2 image;
    };
    const Case cases[] = {
        {ImVec2(kWidth, kHeight), glm::vec2(kWidth, kWidth / 16.0f * 9.0f)},
        {ImVec2(1180.0f, 706.0f), glm::vec2(1180.0f, 1180.0f / 16.0f * 9.0f)},
        {ImVec2(600.0f, 300.0f), glm::vec2(300.0f / 9.0f * 16.0f, 300.0f)},
    };
    for (const Case& c : cases) {
        ImGui::SetWindowSize("Sceneview", c.window);
        Frame(InView());
        Frame(InView());
        EXPECT_NEAR(editor.layer.mViewSize.x, c.image.x, 1e-3f) << c.window.x << " x " << c.window.y;
        EXPECT_NEAR(editor.layer.mViewSize.y, c.image.y, 1e-3f) << c.window.x << " x " << c.window.y;
    }
    const glm::vec2 fitted = editor.layer.mViewSize;
    SceneViewPannel::ScrollCallback(nullptr, 0.0, 2.0);
    Frame(InView());
    EXPECT_NEAR(EditorCamera()->GetZoomMat2()[0][0], 0.8f - 2.0f / 7.0f, 1e-5f) << "the wheel zooms the camera";
    EXPECT_EQ(editor.layer.mViewSize, fitted) << "and leaves the frame fitted";
}

TEST_F(SceneViewTest, EveryPackageLoadGivesTheHostItsPackageAndFindsTheSelectedLayerAgain) {
    ImGuiPannel& host = editor.Host();
    LoadPackage("Meadowland", {{"Meadow", "Tree"}, {"Cave", "Bat"}, {"Meadow", "Tree"}});
    EXPECT_EQ(host.mSelectedPackageName, "Meadowland");

    host.mSelectedLayerName = "Meadow";
    host.mSelectedLayer = nullptr;
    editor.scenes.Shutdown();
    editor.scenes.LoadLayers("Meadowland");
    ASSERT_EQ(editor.scenes.GetSceneList().size(), 3u);
    EXPECT_EQ(host.mSelectedLayer, editor.scenes.GetSceneList()[0]);
    EXPECT_EQ(host.mSelectedLayerName, "Meadow");

    // A package without the layer: no selection.
    qwtest::LogCapture logCapture;
    editor.scenes.Shutdown();
    LoadPackage("Town", {{"Street", "Cart"}});
    EXPECT_EQ(host.mSelectedPackageName, "Town");
    EXPECT_EQ(host.mSelectedLayer, nullptr);
    EXPECT_EQ(host.mSelectedLayerName, "");

    // A load that builds no layers leaves no selection behind.
    host.mSelectedLayerName = "Street";
    host.mSelectedLayer = editor.scenes.GetSceneList()[0];
    editor.scenes.LoadScene("");
    logCapture.Take();
    EXPECT_TRUE(editor.scenes.GetSceneList().empty());
    EXPECT_EQ(host.mSelectedLayer, nullptr);
}

TEST_F(SceneViewTest, TheStopEventGivesTheSceneViewTheEditorCamera) {
    QWEngine::editor = true;
    EventList::Init();
    View().mCamera = nullptr;
    qwtest::LogCapture logCapture;
    EventList::StopMainGameEvent().Invoke(1);
    logCapture.Take();
    EventList::Shutdown();
    QWEngine::editor = false;
    ASSERT_NE(EditorCamera(), nullptr);
    EXPECT_EQ(View().mCamera, EditorCamera());
}

TEST_F(SceneViewTest, GizmoDragsMoveTurnAndSnapTheSelectedEntity) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    Scene* meadow = editor.scenes.GetSceneList()[0];
    const unsigned tree = meadow->GetECS()->EManager().GetIDByName("Tree");
    Transform& transform = meadow->GetECS()->GetComponent<Transform>(tree);
    editor.Host().mSelectedLayerName = "Meadow";
    editor.Host().mSelectedLayer = meadow;
    editor.Host().mSelectedEntity = tree;
    // A view that fits the frame at 1920 x 1080, so that a pixel is a unit of the game's frame.
    ImGui::SetWindowSize("Sceneview", ImVec2(1920.0f, 1080.0f));
    Frame(InView());
    auto viewProjection = [&] { return renderer.GetProjection(true) * EditorCamera()->GetTranslation(); };
    auto layout = [&] { return GizmoMath::LayoutFor(viewProjection(), GizmoRect(), transform.Matrix2D(), 0); };
    // A drag of the left button from `from` by `by` pixels, over four frames.
    auto drag = [&](glm::vec2 from, glm::vec2 by) {
        const ImVec2 start(from.x, from.y), end(from.x + by.x, from.y + by.y);
        Frame(start, false);
        Frame(start, true);
        Frame(end, true);
        Frame(end, false);
    };
    struct Case {
        const char* name;
        int operation;
        bool control;
    };
    for (const Case& c : {Case{"translate", 7, false}, Case{"translate snapped", 7, true}, Case{"rotate", 120, false},
                          Case{"rotate snapped", 120, true}, Case{"scale snapped", 896, true}}) {
        SCOPED_TRACE(c.name);
        transform.Translation() = vector2D(-448.3f, 232.1f);
        // Unturned while moved: the gizmo snaps along the entity's own axes.
        transform.Rotation() = c.operation == 7 ? 0.0f : 10.0f;
        transform.Scale() = vector2D(100.0f, 100.0f);
        View().mOperation = c.operation;
        if (c.control)
            editor.input.keys.insert(341);
        Frame(InView());
        Frame(InView());
        const GizmoMath::Layout before = layout();
        ASSERT_GT(before.origin.x, kLeft + 100.0f);
        ASSERT_LT(before.origin.y, kTop + kHeight - 100.0f);
        if (c.operation == 7) {
            const float middle = (GizmoMath::kPlaneNear + GizmoMath::kPlaneFar) / 2.0f;
            drag(before.origin + (before.axisX + before.axisY) * middle, glm::vec2(37.0f, -23.0f));
            const glm::vec2 moved = layout().origin - before.origin;
            // Snapping rounds the move, in world units, to a multiple of 0.5.
            const float dx = transform.Translation().x + 448.3f, dy = transform.Translation().y - 232.1f;
            const float offGridX = std::fabs(std::remainder(dx, 0.5f)), offGridY = std::fabs(std::remainder(dy, 0.5f));
            if (c.control) {
                EXPECT_NEAR(offGridX, 0.0f, 1e-3f) << dx;
                EXPECT_NEAR(offGridY, 0.0f, 1e-3f) << dy;
                EXPECT_NEAR(moved.x, 37.0f, 1.0f);
                EXPECT_NEAR(moved.y, -23.0f, 1.0f);
            } else {
                EXPECT_GT(offGridX + offGridY, 0.01f);
                EXPECT_NEAR(moved.x, 37.0f, 0.05f);
                EXPECT_NEAR(moved.y, -23.0f, 0.05f);
            }
        } else if (c.operation == 120) {
            // 80 degrees along the ring, from its right towards its top (on screen), in two steps.
            const float radius = GizmoMath::kRingRadius;
            auto onRing = [&](float degrees) {
                const float a = glm::radians(degrees);
                return ImVec2(before.origin.x + radius * std::cos(a), before.origin.y - radius * std::sin(a));
            };
            Frame(onRing(0.0f), false);
            Frame(onRing(0.0f), true);
            Frame(onRing(40.0f), true);
            Frame(onRing(80.0f), true);
            Frame(onRing(80.0f), false);
            const float turned = std::fabs(transform.Rotation() - 10.0f);
            EXPECT_NEAR(turned, c.control ? 90.0f : 80.0f, c.control ? 1e-3f : 0.5f) << transform.Rotation();
        } else {
            const glm::vec2 handle = before.origin + before.axisX * GizmoMath::kAxisLength;
            drag(handle, before.axisX * 31.0f);
            EXPECT_FLOAT_EQ(std::fmod(transform.Scale().x, 0.5f), 0.0f) << transform.Scale().x;
            EXPECT_GT(transform.Scale().x, 100.0f);
            EXPECT_FLOAT_EQ(transform.Scale().y, 100.0f);
        }
        editor.input.keys.erase(341);
    }

    // A drag off every handle leaves the entity where it is.
    View().mOperation = 7;
    transform.Translation() = vector2D(-448.3f, 232.1f);
    Frame(InView());
    const GizmoMath::Layout before = layout();
    drag(before.origin + glm::vec2(-60.0f, 60.0f), glm::vec2(40.0f, 40.0f));
    EXPECT_FLOAT_EQ(transform.Translation().x, -448.3f);
    EXPECT_FLOAT_EQ(transform.Translation().y, 232.1f);
}

// One drag of the gizmo, mouse down to mouse up, is one entry of the history, as a drag in the
// inspector is: Ctrl+Z puts the entity back where the drag found it (and leaves the selection
// recorded before it), Ctrl+Y moves it again.
TEST_F(SceneViewTest, AGizmoDragIsOneUndoEntry) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    Scene* meadow = editor.scenes.GetSceneList()[0];
    const unsigned tree = meadow->GetECS()->EManager().GetIDByName("Tree");
    Transform& transform = meadow->GetECS()->GetComponent<Transform>(tree);
    editor.Host().mSelectedLayerName = "Meadow";
    editor.Host().mSelectedLayer = meadow;
    ChangeLog::AddChange([&] { editor.Host().mSelectedEntity = tree; }, [&] { editor.Host().mSelectedEntity = 0; },
                         "Select Object: Tree");
    editor.Host().mSelectedEntity = tree;
    transform.Translation() = vector2D(-448.0f, 232.0f);
    View().mOperation = SceneViewPannel::Translate;
    // A view that fits the frame at 1920 x 1080, so that a pixel is a unit of the game's frame.
    ImGui::SetWindowSize("Sceneview", ImVec2(1920.0f, 1080.0f));
    Frame(InView());
    Frame(InView());
    auto viewProjection = [&] { return renderer.GetProjection(true) * EditorCamera()->GetTranslation(); };
    const GizmoMath::Layout before = GizmoMath::LayoutFor(viewProjection(), GizmoRect(), transform.Matrix2D(), 0);
    ASSERT_GT(before.origin.x, kLeft + 100.0f);
    ASSERT_LT(before.origin.y, kTop + kHeight - 100.0f);
    const float middle = (GizmoMath::kPlaneNear + GizmoMath::kPlaneFar) / 2.0f;
    const glm::vec2 grab = before.origin + (before.axisX + before.axisY) * middle;
    // Down, four moves, up.
    Frame(ImVec2(grab.x, grab.y), false);
    Frame(ImVec2(grab.x, grab.y), true);
    for (int step = 1; step <= 4; ++step)
        Frame(ImVec2(grab.x + 10.0f * step, grab.y - 6.0f * step), true);
    Frame(ImVec2(grab.x + 40.0f, grab.y - 24.0f), false);
    Frame(ImVec2(grab.x + 40.0f, grab.y - 24.0f), false);
    const vector2D moved = transform.GetTranslation();
    ASSERT_GT(std::fabs(moved.x + 448.0f), 1.0f);
    ASSERT_GT(std::fabs(moved.y - 232.0f), 1.0f);
    ASSERT_EQ(ChangeLog::UndoStack().size(), 2u);
    EXPECT_EQ(ChangeLog::UndoStack().back().label, "Change Entity Translation");

    auto press = [&](int key) {
        editor.input.keys = {341};
        Frame(InView());
        editor.input.keys = {341, key};
        Frame(InView());
        editor.input.keys.clear();
        Frame(InView());
    };
    press('Z');
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, -448.0f);
    EXPECT_FLOAT_EQ(transform.GetTranslation().y, 232.0f);
    EXPECT_EQ(editor.Host().mSelectedEntity, tree) << "the selection stays";
    ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
    EXPECT_EQ(ChangeLog::UndoStack().back().label, "Select Object: Tree");
    press('Y');
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, moved.x);
    EXPECT_FLOAT_EQ(transform.GetTranslation().y, moved.y);

    // A click on a handle that moves nothing records nothing.
    Frame(ImVec2(grab.x, grab.y), false);
    const glm::vec2 again = GizmoMath::LayoutFor(viewProjection(), GizmoRect(), transform.Matrix2D(), 0).origin +
                            (before.axisX + before.axisY) * middle;
    Frame(ImVec2(again.x, again.y), false);
    Frame(ImVec2(again.x, again.y), true);
    Frame(ImVec2(again.x, again.y), false);
    Frame(ImVec2(again.x, again.y), false);
    EXPECT_EQ(ChangeLog::UndoStack().size(), 2u);
}

TEST_F(SceneViewTest, TheGizmoSitsWhereTheGameImageShowsTheEntity) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    Scene* meadow = editor.scenes.GetSceneList()[0];
    const unsigned tree = meadow->GetECS()->EManager().GetIDByName("Tree");
    Transform& transform = meadow->GetECS()->GetComponent<Transform>(tree);
    editor.Host().mSelectedLayerName = "Meadow";
    editor.Host().mSelectedLayer = meadow;
    editor.Host().mSelectedEntity = tree;
    View().mOperation = 7;
    // Large enough to show the middle of the game image, where the camera's position is drawn.
    ImGui::SetWindowSize("Sceneview", ImVec2(1800.0f, 960.0f));
    Frame(InView());
    const glm::vec3 camera = EditorCamera()->GetTranslationVec3();
    transform.Translation() = vector2D(camera.x, camera.y);
    const glm::vec2 centre = editor.layer.mViewCenter;
    // The x handle, 60 pixels right of the middle of the image, dragged 30 pixels to the right.
    const ImVec2 handle(centre.x + 60.0f, centre.y), moved(centre.x + 90.0f, centre.y);
    Frame(handle, false);
    Frame(handle, true);
    Frame(moved, true);
    Frame(moved, false);
    EXPECT_GT(transform.Translation().x, camera.x + 1.0f);
    EXPECT_FLOAT_EQ(transform.Translation().y, camera.y);
}
