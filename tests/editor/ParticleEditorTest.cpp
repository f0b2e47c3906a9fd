/*
 * Drives the particle editor's panel the way a user would, through menus, rows, typed fields and
 * drags, and checks the emitters that result, the files written and the messages logged. A typical
 * test adds or opens an emitter, selects it, performs an action and lets frames run before it
 * reads the state back. The panel, the preview's component store, the cameras and the temporary
 * folder come from the shared ParticleEditorTest fixture. Selection matters throughout: saving,
 * the settings windows and the move gizmo act on the selected emitter. Windows have to be drawn
 * with that selection before their widgets can be reached, hence the frame that usually follows a
 * Select call.
 */
#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ParticleEditorFixture.h"
#include "editor/GizmoMath.h"
#include "graphics/Camera.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "particles/LifetimeMod.h"
#include "particles/ParticleComponent.h"
#include "particles/SizeMod.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

using ptest::ParticleEditorTest;

// Keeps the order of the emitter's component list, so comparing the result with a literal vector
// checks order and duplicates as well as membership.
std::vector<std::string> Names(const ParticleEmitter& emitter) {
    std::vector<std::string> names;
    for (const ParticleComponent* component : emitter.GetComponents())
        names.emplace_back(component->Name());
    return names;
}

// Uses values other than round defaults, and a list as well as scalars, so that one text can serve
// for loading, for the exact text of a save and as a valid file for the template failures.
const char* const kSparks = R"({"ParticleComponents": [
    {"type": "LifetimeMod", "MaxLifetime": 1.5, "MinLifetime": 0.5, "Randomize": true},
    {"type": "SizeMod", "InitSize": [4.0, 4.0], "EndSize": [1.0, 1.0]}
]})";

} // namespace

// Two emitters are added so that a shared name is covered: both are called "Emitter" and are told
// apart by id alone.
TEST_F(ParticleEditorTest, AddEmitterMakesEmittersNamedEmitterThatRunOnTheEditorClock) {
    EXPECT_EQ(Emitters(), 0u);
    // The two backdrops are in the preview from the first frame on.
    EXPECT_NE(Store().EManager().GetIDByName("ParticleBkg"), 0u);
    EXPECT_NE(Store().EManager().GetIDByName("ParticleBkgWhite"), 0u);

    const unsigned first = AddEmitter();
    const unsigned second = AddEmitter();
    ASSERT_NE(first, second);
    for (unsigned id : {first, second}) {
        EXPECT_EQ(Store().EManager().NameOf(id), "Emitter");
        ASSERT_TRUE(Store().HasComponent<Transform>(id));
        EXPECT_EQ(Store().GetComponent<Transform>(id).GetTranslation(), vector2D(0.0f, 0.0f));
        // The template's effect came with it.
        ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
        EXPECT_EQ(emitter.GetComponents().size(), 8u);
        EXPECT_EQ(emitter.GetSpriteFilename(), "TemplateParticleSprite");
    }
    // The game clock stands still while editing; the preview runs on the editor's frame time.
    ASSERT_TRUE(Time::IsFrozen());
    // Emission needs time to pass. With the game clock asserted frozen just above, particles that
    // appear during these frames can come from no advance of that clock.
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_GT(Live(Store().GetComponent<ParticleEmitter>(first)), 3u);

    // Saving the selected one writes Emitter.json.
    Panel().Select(second);
    // The file name comes from the emitter's name and not its id, so the second emitter also saves
    // as Emitter.json.
    EXPECT_TRUE(Panel().SaveSelected());
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/ParticleBehaviours/Emitter.json"));
}

TEST_F(ParticleEditorTest, OpenNamesTheEmitterAfterTheFileAndSaveWritesItsComponentsInOrder) {
    // The second dot is deliberate input: only the last extension is dropped, so "Sparks.big.json"
    // must give the name "Sparks.big" and later save under the same file name.
    editor.dir.Write("elsewhere/Sparks.big.json", kSparks);
    Menu("Open", "Particle File");
    ASSERT_TRUE(Panel().Picker().IsOpen());
    EXPECT_EQ(Panel().Picking(), ParticleEditorPannel::Pick::ParticleFile);
    Panel().Picker().Choose((editor.dir.Path() / "elsewhere/Sparks.big.json").string());
    // The chosen path is taken up while a frame runs, so the emitter count is read only after this
    // one.
    Frame();
    ASSERT_EQ(Emitters(), 1u);
    const unsigned id = LastEmitter();
    EXPECT_EQ(Store().EManager().NameOf(id), "Sparks.big");
    // The file's components replace the template's effect.
    ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
    EXPECT_EQ(Names(emitter), (std::vector<std::string>{"LifetimeMod", "SizeMod"}));
    EXPECT_EQ(Store().GetComponent<Transform>(id).GetTranslation(), vector2D(0.0f, 0.0f));

    // "Save" offers nothing until an emitter is selected.
    Menu("Save", "Selected Particle");
    const fs::path saved = editor.dir.Path() / "Data/ParticleBehaviours/Sparks.big.json";
    // The name is already known at this point, so a save that ignored the missing selection would
    // have created exactly this path.
    EXPECT_FALSE(fs::exists(saved));
    // The first click closes the menu.
    Click(Row(0));
    Click(Row(0));
    ASSERT_EQ(Panel().SelectedEmitter, &emitter);
    Menu("Save", "Selected Particle");
    ASSERT_TRUE(fs::exists(saved));
    // The comparison covers the whole text: member order, four-space indentation, number lists on
    // one line, 4.0 keeping its decimal, and the final newline.
    EXPECT_EQ(Read("Data/ParticleBehaviours/Sparks.big.json"), R"({
    "ParticleComponents": [
        {
            "type": "LifetimeMod",
            "MaxLifetime": 1.5,
            "MinLifetime": 0.5,
            "Randomize": true
        },
        {
            "type": "SizeMod",
            "InitSize": [4.0, 4.0],
            "EndSize": [1.0, 1.0]
        }
    ]
}
)");
}

TEST_F(ParticleEditorTest, ElementsThatAreNoRegisteredComponentAddNothing) {
    const unsigned id = AddEmitter();
    ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
    // Removes the template's own components first, so that whatever the emitter holds afterwards
    // came from the files loaded below.
    emitter.ClearParticleComponents();
    // Of these seven elements only the second and the last are objects whose "type" is a string
    // naming a known component. The others are a number, an object without a type, an unknown
    // type, a type that is not a string, and a bare string. Bad elements stand before and between
    // the good ones, so stopping at the first bad one would lose components.
    editor.dir.Write("Mixed.json", R"({"ParticleComponents": [
        7,
        {"type": "LifetimeMod", "MaxLifetime": 2.0},
        {"MaxLifetime": 1.0},
        {"type": "Sparkle"},
        {"type": 5},
        "SizeMod",
        {"type": "SizeMod"}
    ]})");
    qwtest::LogCapture logCapture;
    Report report;
    Panel().LoadParticleComponents((editor.dir.Path() / "Mixed.json").string(), id, report);
    const std::string out = logCapture.Take();
    EXPECT_EQ(Names(emitter), (std::vector<std::string>{"LifetimeMod", "SizeMod"}));
    // The cast is unchecked and relies on the order just compared, where element 0 is the
    // LifetimeMod.
    EXPECT_EQ(static_cast<LifetimeMod*>(emitter.GetComponents()[0])->MaxLifetime, 2.0f);
    EXPECT_NE(out.find("\"Sparkle\""), std::string::npos) << out;
    // Each loaded component must point back to the emitter that holds it, not merely sit in its
    // list.
    for (ParticleComponent* component : emitter.GetComponents())
        EXPECT_EQ(component->Owner(), &emitter);

    // Files that give no list add nothing, and say so.
    struct Case {
        const char* what;
        const char* text;
    };
    // The cases fail at different depths: the parse itself, the lookup of the list, the list's
    // kind, and the kind of the root value.
    const Case cases[] = {
        {"not JSON", "{\"ParticleComponents\": ["},
        {"no list", R"({"Components": []})"},
        {"list of the wrong kind", R"({"ParticleComponents": {"type": "SizeMod"}})"},
        {"no object", R"([{"type": "SizeMod"}])"},
    };
    for (const Case& c : cases) {
        editor.dir.Write("Broken.json", c.text);
        // Discards what was logged before, so that the text taken after the load belongs to this
        // case alone.
        logCapture.Take();
        Report report;
        Panel().LoadParticleComponents((editor.dir.Path() / "Broken.json").string(), id, report);
        const std::string said = logCapture.Take();
        // The two are the LifetimeMod and SizeMod from Mixed.json; a failed load neither adds to
        // them nor clears them.
        EXPECT_EQ(emitter.GetComponents().size(), 2u) << c.what;
        EXPECT_FALSE(said.empty()) << c.what;
    }
    logCapture.Take();
    Panel().LoadParticleComponents((editor.dir.Path() / "Absent.json").string(), id, report);
    EXPECT_FALSE(logCapture.Take().empty());
    EXPECT_EQ(emitter.GetComponents().size(), 2u);
}

TEST_F(ParticleEditorTest, TypedNamesAreStoredAndCheckedBeforeSaving) {
    const unsigned id = AddEmitter();
    Panel().Select(id);
    Frame();
    struct Case {
        const char* typed;
        const char* stored;
        const char* file; // written into Data/ParticleBehaviours/, or null when refused
    };
    // An empty name is replaced by "Deez", while names with a slash or backslash are stored as
    // typed and refused only on saving. Taken as paths, "../Escape" would land at Data/Escape.json
    // and "sub/Spark" inside a new folder, which are the two places looked at after the loop.
    const Case cases[] = {
        {"Ember", "Ember", "Ember.json"},        {"", "Deez", "Deez.json"},
        {"../Escape", "../Escape", nullptr},     {"sub/Spark", "sub/Spark", nullptr},
        {"back\\slash", "back\\slash", nullptr},
    };
    for (const Case& c : cases) {
        Type("Emitter Settings", "##name", c.typed);
        EXPECT_EQ(Store().EManager().NameOf(id), c.stored) << c.typed;
        // Starts after the typing, so the captured text holds only what the save logs.
        qwtest::LogCapture logCapture;
        const bool saved = Panel().SaveSelected();
        const std::string out = logCapture.Take();
        EXPECT_EQ(saved, c.file != nullptr) << c.typed;
        if (c.file != nullptr) {
            EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/ParticleBehaviours" / c.file)) << c.typed;
        } else {
            EXPECT_NE(out.find("particle file"), std::string::npos) << out;
        }
    }
    // Nothing landed beside the folder.
    EXPECT_FALSE(fs::exists(editor.dir.Path() / "Data/Escape.json"));
    EXPECT_FALSE(fs::exists(editor.dir.Path() / "Data/ParticleBehaviours/sub"));
}

TEST_F(ParticleEditorTest, MaxParticlesBelowZeroIsStoredAsZeroWithTheEmitterRestarted) {
    const unsigned id = AddEmitter();
    Panel().Select(id);
    Place("Extra Settings", ImVec2(1550.0f, 60.0f), ImVec2(370.0f, 1000.0f));
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
    // Particles have to be alive first, or the empty pool checked below would not show that the
    // edit restarted the emitter.
    ASSERT_GT(Live(emitter), 0u);
    Type("Extra Settings", "##MaxParticles", "-5");
    EXPECT_EQ(emitter.GetSettings().MaxParticles, 0);
    EXPECT_TRUE(emitter.GetSettings().ParticlePool.empty());
    // Going from 0 back to 12 shows that the pool is rebuilt to the new size, not just emptied
    // when the limit shrinks.
    Type("Extra Settings", "##MaxParticles", "12");
    EXPECT_EQ(emitter.GetSettings().MaxParticles, 12);
    EXPECT_EQ(emitter.GetSettings().ParticlePool.size(), 12u);
}

TEST_F(ParticleEditorTest, RowsAndColumnsStayWithinOneToAHundred) {
    const unsigned id = AddEmitter();
    Panel().Select(id);
    Place("Extra Settings", ImVec2(1500.0f, 60.0f), ImVec2(420.0f, 1000.0f));
    Frame();
    SpriteData& sprite = Store().GetComponent<ParticleEmitter>(id).GetSprite();
    ASSERT_NE(sprite.Source, nullptr);
    // Drags far past the upper limit, a little back, then past it again, so the limit has to hold
    // on a repeated approach too and not only on the first.
    for (const char* field : {"##Rows", "##Cols"}) {
        Drag("Extra Settings", field, 30.0f, 8);
        Drag("Extra Settings", field, -3.0f, 1);
        Drag("Extra Settings", field, 30.0f, 8);
    }
    EXPECT_EQ(sprite.Rows, 100);
    EXPECT_EQ(sprite.Cols, 100);
    // The source is read through the sprite at each check instead of being kept in a local, so the
    // counts come from whichever source the sprite uses after the edits.
    ASSERT_NE(sprite.Source, nullptr);
    EXPECT_EQ(sprite.Source->GetRows(), 100);
    EXPECT_EQ(sprite.Source->GetCols(), 100);
    Drag("Extra Settings", "##SpriteIndex", 300.0f, 40);
    // Frame indices start at zero, so a sheet of 100 by 100 ends at index 9999.
    EXPECT_EQ(sprite.FrameIndex, 100 * 100 - 1);

    // The same pattern downwards. The lower limit is 1 and not 0, so the sheet always has at least
    // one frame.
    for (const char* field : {"##Rows", "##Cols"}) {
        Drag("Extra Settings", field, -30.0f, 8);
        Drag("Extra Settings", field, 3.0f, 1);
        Drag("Extra Settings", field, -30.0f, 8);
    }
    EXPECT_EQ(sprite.Rows, 1);
    EXPECT_EQ(sprite.Cols, 1);
    EXPECT_EQ(sprite.Source->GetRows(), 1);
    EXPECT_EQ(sprite.Source->GetCols(), 1);

    // Typed counts are kept within the range as well.
    Type("Extra Settings", "##Rows", "500");
    Type("Extra Settings", "##Cols", "-3");
    // 500 is cut down to 100 and -3 is raised to 1.
    EXPECT_EQ(sprite.Rows, 100);
    EXPECT_EQ(sprite.Cols, 1);
    EXPECT_EQ(sprite.Source->GetRows(), 100);
}

TEST_F(ParticleEditorTest, DeletingAnyEmitterClearsTheSelection) {
    const unsigned first = AddEmitter();
    const unsigned second = AddEmitter();
    const unsigned third = AddEmitter();
    Panel().Select(first);
    Frame();
    ASSERT_TRUE(Drawn("Extra Settings"));
    // Row 1 is the second emitter while the first is selected, so the selection is cleared even
    // though the deleted emitter was not the selected one.
    ContextMenu(Row(1), "Delete");
    EXPECT_EQ(Panel().SelectedEmitter, nullptr);
    EXPECT_FALSE(Drawn("Extra Settings"));
    EXPECT_FALSE(Store().HasComponent<ParticleEmitter>(second));
    EXPECT_TRUE(Store().HasComponent<ParticleEmitter>(first));

    Panel().Select(third);
    Frame();
    // With the second emitter gone, row 1 is now the third, which this time is the selected one.
    // Only the first remains afterwards.
    ContextMenu(Row(1), "Delete");
    EXPECT_EQ(Panel().SelectedEmitter, nullptr);
    EXPECT_EQ(Emitters(), 1u);
}

TEST_F(ParticleEditorTest, ATemplateWithoutAnEmitterOrATransformMakesNoEmitter) {
    editor.dir.Write("Sparks.json", kSparks);
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"no emitter", R"({"components": [{"type": "Transform"}]})"},
        {"no transform", R"({"components": [{"type": "ParticleEmitter"}]})"},
        {"no components", R"({"list": []})"},
        {"not JSON", R"({"components": [)"},
    };
    for (const Case& c : cases) {
        editor.dir.Write("Data/Objects/ParticleTemplate.json", c.text);
        // Takes an id as the baseline. If it is 7, the Create call at the end of this pass must
        // return 8; an entity made and then dropped by either failed attempt would have used up a
        // number in between.
        const unsigned ids = Store().EManager().Create();
        qwtest::LogCapture logCapture;
        EXPECT_EQ(Panel().AddEmitter(), 0u) << c.what;
        // The particle file itself is valid, so a result of 0 here is due to the template alone.
        EXPECT_EQ(Panel().OpenParticleFile((editor.dir.Path() / "Sparks.json").string()), 0u) << c.what;
        const std::string out = logCapture.Take();
        EXPECT_FALSE(out.empty()) << c.what;
        EXPECT_EQ(Emitters(), 0u) << c.what;
        // No id was taken.
        EXPECT_EQ(Store().EManager().Create(), ids + 1) << c.what;
    }
}

TEST_F(ParticleEditorTest, AddComponentAppendsAndTheRemoveButtonTakesItOut) {
    const unsigned id = AddEmitter();
    ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
    emitter.ClearParticleComponents();
    // Without a selection the list adds nothing.
    Press("Emitter Settings", "Add Component");
    Menu("Options");
    EXPECT_TRUE(emitter.GetComponents().empty());

    Panel().Select(id);
    Frame();
    for (const char* name : {"PulseMod", "TintMod"}) {
        Press("Emitter Settings", "Add Component");
        // The list's entries live in a popup window, so their ids are hashed from that window's
        // id, found at the top of ImGui's stack of open popups. The assertion keeps back() from
        // being called on an empty stack.
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        // ActivateItem only queues the activation; ImGui carries it out in a following frame, so
        // the component is not there until frames have run.
        ImGui::ActivateItem(ImHashStr(name, 0, g.OpenPopupStack.back().Window->ID));
        Frame();
        Frame();
    }
    ASSERT_EQ(Names(emitter), (std::vector<std::string>{"PulseMod", "TintMod"}));
    EXPECT_EQ(emitter.GetComponents()[1]->Owner(), &emitter);

    // The "X" of the first header.
    ImGuiWindow* window = ImGui::FindWindowByName("Emitter Settings");
    const int scope = 0;
    // Rebuilds the id ImGui gives a button inside PushID(0): the integer's bytes are hashed with
    // the window's id as seed, and the label "X" is hashed with that result. Every header has the
    // same label, so the index is what tells the buttons apart. If the panel changes its id scope,
    // this must change with it.
    const ImGuiID x = ImHashStr("X", 0, ImHashData(&scope, sizeof(scope), window->ID));
    Press("Emitter Settings", x);
    EXPECT_EQ(Names(emitter), (std::vector<std::string>{"TintMod"}));
}

TEST_F(ParticleEditorTest, BackToEditorAndTheWhiteBackground) {
    const unsigned white = Store().EManager().GetIDByName("ParticleBkgWhite");
    ASSERT_TRUE(Store().HasComponent<Sprite>(white));
    Sprite& sprite = Store().GetComponent<Sprite>(white);
    EXPECT_TRUE(sprite.Hide());
    Menu("Options", "Toggle White Background");
    EXPECT_FALSE(sprite.Hide());
    Menu("Options", "Toggle Fullscreen");
    // One toggle leaves the flag off, so the panel was in fullscreen before it.
    EXPECT_FALSE(Panel().Fullscreen);
    Menu("Back to Editor");
    EXPECT_FALSE(editor.Host().mParticleMode);
    // The mode flag is already cleared, but the editor's own windows are looked for only after a
    // whole frame has been drawn in the new mode.
    Frame();
    EXPECT_TRUE(Drawn("Console"));
    EXPECT_FALSE(Drawn("Emitter Systems"));
}

// The particle editor shows its preview through the main camera at its own zoom; back in the
// editor (by "Back to Editor" or by Page Up) the main camera has the view it had before.
TEST_F(ParticleEditorTest, BackToEditorGivesTheMainCameraItsViewBack) {
    constexpr int kPageUp = 266;
    // The test begins in the particle editor, so it leaves once to reach the normal editor view
    // that has to be preserved.
    Menu("Back to Editor");
    Frame();
    // While editing, the main camera is the editor's camera, as the controller's update sets it.
    cameras.Update();
    Camera* main = cameras.GetMainCamera();
    ASSERT_EQ(main, EditorCamera());
    ASSERT_NE(main, nullptr);
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    const Case kCases[] = {
        {"Back to Editor", [&] { Menu("Back to Editor"); }},
        {"Page Up",
         [&] {
             // The key is down for a single frame and then released, which makes it one press and
             // leaves the next pass free of a held key.
             editor.input.keys.insert(kPageUp);
             Frame();
             editor.input.keys.erase(kPageUp);
         }},
    };
    // Each pass starts in the normal editor because the one before ended by leaving the particle
    // editor.
    for (const Case& c : kCases) {
        // A view of the editor's own: zoomed out with the wheel over the scene view, and moved.
        Frame(InView());
        // The callback is called directly with no window. The frame before it put the mouse over
        // the scene view, which is where the wheel has to act.
        SceneViewPannel::ScrollCallback(nullptr, 0.0, -4.0);
        Frame();
        main->SetTranslationXY(40.0f, -25.0f);
        // Zoom and position are kept as copies, since the camera they come from is the same object
        // the preview changes.
        const glm::mat2 zoom = main->GetZoomMat2();
        const glm::vec3 position = main->GetTranslationVec3();
        editor.Host().mParticleMode = true;
        Frame();
        ASSERT_TRUE(Drawn("Emitter Systems")) << c.how;
        // Without a differing zoom here, the equality checks after leaving would pass even if
        // nothing had been restored.
        EXPECT_NE(main->GetZoomMat2(), zoom) << "the preview's own zoom";
        c.leave();
        Frame();
        EXPECT_FALSE(editor.Host().mParticleMode) << c.how;
        EXPECT_EQ(main->GetZoomMat2(), zoom) << c.how;
        EXPECT_EQ(main->GetTranslationVec3(), position) << c.how;
    }
}

namespace {

// Where the preview draws its image, and so its gizmo: the largest 16:9 rectangle in the window.
GizmoMath::ScreenRect PreviewRect() {
    ImGuiWindow* window = ImGui::FindWindowByName("Preview");
    const ImVec2 size = window->Size;
    // Compares how many 16:9 units fit each way. A 1600 by 1000 window gives 111 against 100, so
    // the width limits and the image is 1600 by 900; a 1600 by 450 window gives 50 against 100, so
    // the height limits and the image is 800 by 450.
    const bool wide = size.y / 9.0f > size.x / 16.0f;
    const float width = wide ? size.x : size.y / 9.0f * 16.0f;
    const float height = wide ? size.x / 16.0f * 9.0f : size.y;
    // The corner is where the window's content starts. It has to match the place the panel draws
    // to, or the computed handle positions would miss the gizmo.
    return {window->DC.CursorStartPos.x, window->DC.CursorStartPos.y, width, height};
}

} // namespace

TEST_F(ParticleEditorTest, TheMoveGizmoActsOnTheSelectedEmitterOnceThePreviewWasClicked) {
    // While editing the main camera is the editor's; the particle editor centres it.
    cameras.Update();
    ASSERT_NE(cameras.GetMainCamera(), nullptr);
    const unsigned id = AddEmitter();
    Panel().Select(id);
    // Puts the focus on another window, so that the first press in the preview is one that merely
    // focuses it.
    ImGui::SetWindowFocus("Emitter Systems");
    Frame();
    EXPECT_EQ(cameras.GetMainCamera()->GetTranslationVec3().x, 0.0f);
    EXPECT_FLOAT_EQ(cameras.GetMainCamera()->GetZoomMat2()[0][0], 0.3f);
    Transform& transform = Store().GetComponent<Transform>(id);
    auto layout = [&] {
        // Recomputed on each call from the current camera and transform, so calls before and after
        // a drag can be compared in screen pixels.
        const glm::mat4 viewProjection = renderer.GetProjection(true) * cameras.GetMainCamera()->GetTranslation();
        return GizmoMath::LayoutFor(viewProjection, PreviewRect(), transform.Matrix2D(), 0);
    };
    // Moves the mouse to the start with the button up, presses there, holds for two frames at the
    // end point and releases. The first frame lets ImGui know what is hovered before the press
    // arrives.
    auto drag = [&](glm::vec2 from, glm::vec2 by) {
        const ImVec2 start(from.x, from.y), end(from.x + by.x, from.y + by.y);
        Frame(start, false);
        Frame(start, true);
        Frame(end, true);
        Frame(end, true);
        Frame(end, false);
    };
    // Halfway between the near and far edge of the plane handle. Applied to both axes, it gives
    // the centre of the square that moves the emitter in two directions at once.
    const float middle = (GizmoMath::kPlaneNear + GizmoMath::kPlaneFar) / 2.0f;
    GizmoMath::Layout before = layout();
    ASSERT_GT(before.origin.x, 400.0f);

    // The press that focuses the preview does not yet count as its click: nothing moves.
    drag(before.origin + (before.axisX + before.axisY) * middle, glm::vec2(40.0f, -25.0f));
    EXPECT_EQ(transform.GetTranslation(), vector2D(0.0f, 0.0f));
    EXPECT_FALSE(Panel().PreviewClicked());

    // Focused, it takes the click and the gizmo drags the emitter as far as the mouse went.
    before = layout();
    drag(before.origin + (before.axisX + before.axisY) * middle, glm::vec2(40.0f, -25.0f));
    EXPECT_TRUE(Panel().PreviewClicked());
    // Measures the movement on screen, so the expected 40 and -25 pixels hold whatever the
    // preview's zoom is.
    const glm::vec2 moved = layout().origin - before.origin;
    EXPECT_NEAR(moved.x, 40.0f, 0.1f);
    EXPECT_NEAR(moved.y, -25.0f, 0.1f);
    // Screen y grows downwards and world y upwards, so a drag of -25 pixels raises the emitter and
    // both coordinates end up positive.
    EXPECT_GT(transform.GetTranslation().x, 0.0f);
    EXPECT_GT(transform.GetTranslation().y, 0.0f);

    // Another window focused: the preview no longer counts as clicked.
    ImGui::SetWindowFocus("Emitter Systems");
    Frame();
    // The flag follows the focus, so returning to the preview takes a focusing press again before
    // the gizmo responds.
    EXPECT_FALSE(Panel().PreviewClicked());
}
