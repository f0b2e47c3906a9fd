#include "GLEditorSession.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/QWOptions.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "platform/MessageBox.h"
#include "editor/ChangeLog.h"
#include "editor/ExitGuard.h"
#include "editor/GizmoMath.h"
#include "editor/SceneViewPannel.h"
#include "graphics/QWRenderer.h"
#include "graphics/SpriteBatch.h"
#include "scene/Scene.h"

namespace {

using editorgl::Drawn;

// The screen rectangles of the images a window drew in the last frame (draw commands with a texture
// other than the font atlas), in drawing order.
std::vector<ImRect> ImageRects(const char* name) {
    std::vector<ImRect> rects;
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (window == nullptr)
        return rects;
    const ImTextureID font = ImGui::GetIO().Fonts->TexID;
    const ImDrawList& list = *window->DrawList;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.TextureId == font || cmd.ElemCount == 0 || cmd.UserCallback != nullptr)
            continue;
        ImRect rect(ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f));
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
            const ImDrawVert& v =
                list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
            rect.Add(v.pos);
        }
        rects.push_back(rect);
    }
    return rects;
}

// The buffer and vertex array names that exist in the current context. Names are handed out upwards
// from the lowest, so a span well past a fresh name holds every one in use.
struct GLNames {
    int buffers = 0;
    int arrays = 0;
};
GLNames LiveGLNames() {
    GLuint buffer = 0, array = 0;
    glGenBuffers(1, &buffer);
    glGenVertexArrays(1, &array);
    const GLuint span = std::max<GLuint>(std::max(buffer, array) + 4096u, 1u << 16);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &array);
    GLNames names;
    for (GLuint name = 1; name < span; ++name) {
        names.buffers += glIsBuffer(name) == GL_TRUE ? 1 : 0;
        names.arrays += glIsVertexArray(name) == GL_TRUE ? 1 : 0;
    }
    return names;
}

// The editor's session on the first level, with the scene view's play copies cleared away.
class SceneViewSession : public editorgl::GLEditorSession {
protected:
    // The game opens on its splash screen: on to the first level, as the game goes there.
    void BeforeAttach() override { OpenInGame("Level One"); }
    void TearDown() override {
        // Play copies a failed run left behind in the content folder.
        for (const char* layerName : {"Level One Field", "Level One UI", "Pause Menu"})
            std::remove(Scene::LayerPath(layerName, true).c_str());
        GLEditorSession::TearDown();
    }

    SceneViewPannel& View() { return *layer->GetPannel()->GetSceneViewPannel(); }
    QWSceneManager& Scenes() { return *engine.Get<QWSceneManager>(); }

    // The game image's rectangle on screen, as the gizmo sees it.
    GizmoMath::ScreenRect ViewRect() const {
        const glm::vec2 corner = layer->mViewCenter - layer->mViewSize / 2.0f;
        return GizmoMath::ScreenRect{corner.x, corner.y, layer->mViewSize.x, layer->mViewSize.y};
    }
    glm::mat4 ViewProjection() {
        return engine.Get<QWRenderer>()->GetProjection(true) * View().mCamera->GetTranslation();
    }
    static glm::vec2 ViewMiddle() {
        const ImGuiWindow* view = ImGui::FindWindowByName("Sceneview");
        return glm::vec2(view->Pos.x + view->Size.x / 2.0f, view->Pos.y + view->Size.y / 2.0f);
    }
    // The field layer's crate selected with the translate gizmo, unturned, in the middle of the scene
    // view, after two frames with the pointer at `pointer` from that middle; null if it is missing.
    Transform* CentreTheSelectedCrate(ImVec2 pointer) {
        Scene* field = Scenes().GetScene("Main Game");
        ECS* store = field != nullptr ? field->GetECS() : nullptr;
        const unsigned crate = store != nullptr ? store->EManager().GetIDByName("Crate") : 0u;
        if (crate == 0u || !store->HasComponent<Transform>(crate)) {
            ADD_FAILURE() << "no crate with a transform in the field layer";
            return nullptr;
        }
        Transform& transform = store->GetComponent<Transform>(crate);
        ImGuiPannel& host = *layer->GetPannel();
        host.mSelectedLayerName = field->GetName();
        host.mSelectedLayer = field;
        host.mSelectedEntity = crate;
        View().mOperation = SceneViewPannel::Translate;
        const glm::vec2 middle = ViewMiddle();
        const glm::vec3 spot = GizmoMath::ScreenToWorld(ViewProjection(), ViewRect(), middle, glm::vec3(0.0f));
        transform.Translation() = vector2D(spot.x, spot.y);
        transform.Rotation() = 0.0f;
        Hover(ImVec2(middle.x + pointer.x, middle.y + pointer.y));
        Frame();
        Frame();
        return &transform;
    }

    void FinishSwitch() {
        for (int frame = 0; frame < 600 && Scenes().SwitchPending(); ++frame)
            Frame();
        ASSERT_FALSE(Scenes().SwitchPending());
    }
    // The middles of the toolbar's images, left to right: history, play, stop, full screen. A button
    // may be taller than the menu bar, which clips it: the middle of the part that shows (and takes
    // clicks).
    static std::vector<ImVec2> ToolbarButtons() {
        std::vector<ImRect> rects = ImageRects("DockSpace Demo");
        std::sort(rects.begin(), rects.end(), [](const ImRect& a, const ImRect& b) { return a.Min.x < b.Min.x; });
        const ImRect bar = ImGui::FindWindowByName("DockSpace Demo")->MenuBarRect();
        std::vector<ImVec2> middles;
        for (ImRect& rect : rects) {
            rect.ClipWith(bar);
            middles.push_back(rect.GetCenter());
        }
        return middles;
    }
    std::vector<std::string> LayerNames() {
        std::vector<std::string> names;
        for (Scene* scene : Scenes().GetSceneList())
            names.push_back(scene->GetName());
        return names;
    }
};

} // namespace

TEST_F(SceneViewSession, TheViewShowsTheLatestGameFrameUpright) {
    EXPECT_TRUE(Drawn("Sceneview"));
    // The windows of the layout leave the host's menu bar, with the toolbar, uncovered.
    const float barBottom = ImGui::FindWindowByName("DockSpace Demo")->MenuBarRect().Max.y;
    for (const char* name : {"Sceneview", "Content Browser", "Console"})
        EXPECT_GE(ImGui::FindWindowByName(name)->Pos.y, barBottom) << name;

    // A game frame: red above, blue below.
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    const auto gameFrame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, height / 2, width, height - height / 2);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, 0, width, height / 2);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    // The editor frame alone, without the grid: it copies the game frame and draws over it.
    QWOptions& options = *engine.Get<QWOptions>();
    options.showGrid = false;
    gameFrame();
    sys->FrameStart();

    // While editing the whole frame fits the view at 16:9, as while playing; the game frame fills
    // it, its upper half red.
    const ImVec2 window = ImGui::FindWindowByName("Sceneview")->Size;
    const glm::vec2 size = layer->mViewSize;
    EXPECT_NEAR(size.x / size.y, 16.0f / 9.0f, 1e-3f);
    EXPECT_TRUE(size.x == window.x || size.y == window.y) << size.x << " x " << size.y;
    EXPECT_LE(size.x, window.x);
    EXPECT_LE(size.y, window.y);
    const glm::vec2 corner = layer->mViewCenter - layer->mViewSize / 2.0f;
    auto pixel = [&](float x, float y) {
        unsigned char rgba[4] = {};
        glReadPixels(static_cast<int>(corner.x + x), height - 1 - static_cast<int>(corner.y + y), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    EXPECT_EQ(pixel(size.x * 0.3f, size.y * 0.25f), (std::vector<int>{255, 0, 0}))
        << corner.x << "," << corner.y << " " << size.x << " x " << size.y << " in " << width << " x " << height;
    EXPECT_EQ(pixel(size.x * 0.3f, size.y * 0.75f), (std::vector<int>{0, 0, 255}));

    // With the grid, its lines show over the opaque frame: along a row of the blue half some pixels
    // are lighter than the frame.
    options.showGrid = true;
    gameFrame();
    sys->FrameStart();
    int lines = 0;
    for (float x = 20.0f; x < size.x - 20.0f; x += 1.0f)
        lines += pixel(x, size.y * 0.75f) != std::vector<int>{0, 0, 255} ? 1 : 0;
    EXPECT_GT(lines, 2) << "grid lines over the game's frame";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneViewSession, MouseDrivesTheGizmoAndTheToolbarPlaysAndStopsInPlace) {
    Transform* crate = CentreTheSelectedCrate(ImVec2(-200.0f, 150.0f));
    ASSERT_NE(crate, nullptr);
    Transform& transform = *crate;
    const GizmoMath::ScreenRect rect = ViewRect();
    auto viewProjection = [&] { return ViewProjection(); };
    ScreenshotIfAsked();

    // A drag of the free square moves the crate by as many pixels on screen.
    const GizmoMath::Layout before = GizmoMath::LayoutFor(viewProjection(), rect, transform.Matrix2D(), 0);
    const float grab = (GizmoMath::kPlaneNear + GizmoMath::kPlaneFar) / 2.0f;
    const glm::vec2 from = glm::round(before.origin + (before.axisX + before.axisY) * grab);
    Hover(ImVec2(from.x, from.y));
    Frame();
    Frame(true);
    const ImVec2 pressedAt = ImGui::GetIO().MousePos;
    Hover(ImVec2(from.x + 40.0f, from.y - 25.0f));
    Frame(true);
    Frame(true);
    Frame();
    const ImVec2 releasedAt = ImGui::GetIO().MousePos;
    EXPECT_EQ(releasedAt.x - pressedAt.x, 40.0f);
    const GizmoMath::Layout after = GizmoMath::LayoutFor(viewProjection(), rect, transform.Matrix2D(), 0);
    EXPECT_NEAR(after.origin.x - before.origin.x, releasedAt.x - pressedAt.x, 0.05f);
    EXPECT_NEAR(after.origin.y - before.origin.y, releasedAt.y - pressedAt.y, 0.05f);
    const float movedX = transform.Translation().x;

    // The toolbar's images: history, play, stop, full screen.
    const std::string edited = Scenes().GetCurrent();
    const std::vector<std::string> layers = LayerNames();
    const std::vector<ImVec2> buttons = ToolbarButtons();
    ASSERT_EQ(buttons.size(), 4u);
    const ImVec2 history = buttons[0], play = buttons[1], stop = buttons[2], fullScreen = buttons[3];
    const bool historyShown = ChangeLog::Visible();
    Click(history);
    EXPECT_NE(ChangeLog::Visible(), historyShown);
    Click(history);
    EXPECT_EQ(ChangeLog::Visible(), historyShown);

    Click(play);
    ASSERT_FALSE(Time::IsFrozen());
    EXPECT_EQ(View().mSavedPackage, edited);
    // The game moves on to another package while played.
    Scenes().SwitchScene("Level Two", false, -1.0f);
    FinishSwitch();
    EXPECT_EQ(Scenes().GetCurrent(), "Level Two");

    Click(stop);
    EXPECT_TRUE(Time::IsFrozen());
    FinishSwitch();
    EXPECT_EQ(Scenes().GetCurrent(), edited);
    EXPECT_EQ(LayerNames(), layers);
    // The crate comes back from the play copy, where the gizmo left it.
    ECS& back = *Scenes().GetScene("Main Game")->GetECS();
    const unsigned again = back.EManager().GetIDByName("Crate");
    ASSERT_TRUE(back.HasComponent<Transform>(again));
    EXPECT_NEAR(back.GetComponent<Transform>(again).Translation().x, movedX, 1e-3f);

    // Played maximised, the editor is not drawn; Escape held ends play.
    Click(fullScreen);
    ASSERT_TRUE(layer->mMaximizeOnPlay);
    Click(play);
    ASSERT_FALSE(Time::IsFrozen());
    qwtest::ScriptedInputBackend keys;
    InputBackend::slot.Install(&keys);
    keys.keys.insert(256);
    for (int frame = 0; frame < 30 && !Time::IsFrozen(); ++frame)
        Frame();
    keys.keys.clear();
    InputBackend::slot.Reset();
    EXPECT_TRUE(Time::IsFrozen());
    FinishSwitch();
    EXPECT_EQ(Scenes().GetCurrent(), edited);
}

// A press on the game image, on the gizmo or beside it, with the pointer arriving in the same frame,
// goes to the gizmo or the view: the window stays where the layout put it.
TEST_F(SceneViewSession, APressOnTheImageNeverMovesTheWindow) {
    Transform* crate = CentreTheSelectedCrate(ImVec2(-300.0f, 200.0f));
    ASSERT_NE(crate, nullptr);
    Transform& transform = *crate;
    ImGuiWindow* view = ImGui::FindWindowByName("Sceneview");
    const GizmoMath::ScreenRect rect = ViewRect();
    const glm::mat4 viewProjection = ViewProjection();
    const glm::vec2 middle = ViewMiddle();
    const GizmoMath::Layout gizmo = GizmoMath::LayoutFor(viewProjection, rect, transform.Matrix2D(), 0);
    const float grab = (GizmoMath::kPlaneNear + GizmoMath::kPlaneFar) / 2.0f;
    const glm::vec2 onGizmo = glm::round(gizmo.origin + (gizmo.axisX + gizmo.axisY) * grab);

    struct Press {
        const char* where;
        glm::vec2 at;
        bool movesCrate;
    };
    const Press presses[] = {
        {"on the gizmo", onGizmo, true},
        {"on the image beside the gizmo", glm::vec2(middle.x - 250.0f, middle.y + 120.0f), false},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.where);
        const ImVec2 placed = view->Pos;
        const float crateX = transform.Translation().x;
        // Pressed where the pointer lands, then dragged.
        Hover(ImVec2(press.at.x, press.at.y));
        Frame(true);
        Hover(ImVec2(press.at.x + 60.0f, press.at.y + 40.0f));
        Frame(true);
        Frame(true);
        Frame();
        Frame();
        EXPECT_EQ(view->Pos.x, placed.x);
        EXPECT_EQ(view->Pos.y, placed.y);
        if (press.movesCrate)
            EXPECT_NE(transform.Translation().x, crateX);
        else
            EXPECT_EQ(transform.Translation().x, crateX);
    }
}

// Play and Stop from the toolbar, again and again: each Stop builds the level again from its play copy,
// and the GL objects of the level it replaced go with it.
TEST_F(SceneViewSession, PlayAndStopAgainAndAgainKeepNoGLObjectsOfEarlierRuns) {
    Frame();
    const std::vector<ImVec2> buttons = ToolbarButtons();
    ASSERT_EQ(buttons.size(), 4u);
    const ImVec2 play = buttons[1], stop = buttons[2];
    const std::string edited = Scenes().GetCurrent();
    const auto cycle = [&] {
        Click(play);
        ASSERT_FALSE(Time::IsFrozen());
        for (int frame = 0; frame < 10; ++frame)
            Frame();
        Click(stop);
        ASSERT_TRUE(Time::IsFrozen());
        FinishSwitch();
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        ASSERT_EQ(Scenes().GetCurrent(), edited);
    };
    for (int warm = 0; warm < 2; ++warm)
        ASSERT_NO_FATAL_FAILURE(cycle());
    // The sprite batch keeps a corner buffer for each quad shape it has drawn: a sheet first drawn in
    // a later run (an enemy's rarer move) adds one for good, which is no run's leftover.
    const SpriteBatch& batch = engine.Get<QWRenderer>()->Batch();
    const GLNames before = LiveGLNames();
    const std::size_t shapesBefore = batch.ShapeCount();
    constexpr int kCycles = 6;
    for (int run = 0; run < kCycles; ++run)
        ASSERT_NO_FATAL_FAILURE(cycle());
    const GLNames after = LiveGLNames();
    const auto newShapes = static_cast<int>(batch.ShapeCount() - shapesBefore);
    EXPECT_GT(before.arrays, 0);
    EXPECT_EQ(after.buffers - newShapes, before.buffers)
        << "buffers after " << kCycles << " cycles, less " << newShapes << " new quad shapes";
    EXPECT_EQ(after.arrays, before.arrays) << "vertex arrays after " << kCycles << " cycles";
}

// Play and Stop clicked one after the other as fast as frames allow: a Play that comes while Stop's
// switch back to the edited package is under way waits for it, so after the last Stop the package is
// back with every unsaved edit (a new layer, a moved crate), still unsaved, and no layer goes
// unread.
TEST_F(SceneViewSession, PlayAndStopAsFastAsFramesAllowLoseNoUnsavedEdit) {
    Frame();
    layer->NewScene();
    Scene* field = Scenes().GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    const unsigned crate = field->GetECS()->EManager().GetIDByName("Crate");
    ASSERT_TRUE(field->GetECS()->HasComponent<Transform>(crate));
    const float movedX = field->GetECS()->GetComponent<Transform>(crate).Translation().x + 123.0f;
    field->GetECS()->GetComponent<Transform>(crate).Translation().x = movedX;
    Frame();
    const std::string edited = Scenes().GetCurrent();
    const std::vector<std::string> layers = LayerNames();
    ASSERT_NE(std::find(layers.begin(), layers.end(), "New Scene"), layers.end());
    const std::vector<std::string> unsaved = Scenes().Saving().UnsavedFiles();
    ASSERT_FALSE(unsaved.empty());

    const std::vector<ImVec2> buttons = ToolbarButtons();
    ASSERT_EQ(buttons.size(), 4u);
    const ImVec2 play = buttons[1], stop = buttons[2];
    testing::internal::CaptureStdout();
    int waited = 0;
    for (int click = 0; click < 24; ++click) {
        const bool pending = Scenes().SwitchPending();
        Click(play);
        waited += pending ? 1 : 0;
        Click(stop);
    }
    if (!Time::IsFrozen())
        Click(stop);
    FinishSwitch();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_GT(waited, 0) << "no Play came during a switch";
    EXPECT_TRUE(Time::IsFrozen());
    EXPECT_EQ(Scenes().GetCurrent(), edited);
    EXPECT_EQ(LayerNames(), layers);
    Scene* back = Scenes().GetScene("Main Game");
    ASSERT_NE(back, nullptr);
    const unsigned again = back->GetECS()->EManager().GetIDByName("Crate");
    ASSERT_TRUE(back->GetECS()->HasComponent<Transform>(again));
    EXPECT_NEAR(back->GetECS()->GetComponent<Transform>(again).Translation().x, movedX, 1e-3f);
    EXPECT_EQ(Scenes().Saving().UnsavedFiles(), unsaved);
    EXPECT_EQ(said.find("Layer not read"), std::string::npos) << said;

    // Another package chosen while Stop's switch is under way (as a click in the "Scene Hierarchy"
    // asks to leave): it waits for the edited package, then asks about its unsaved files.
    Click(play);
    Click(stop);
    ASSERT_TRUE(Scenes().SwitchPending());
    QWMessageBoxClearRecord();
    bool left = false;
    layer->GetPannel()->GetExitGuard().LeavePackage([&left] { left = true; });
    EXPECT_TRUE(QWMessageBoxRecord().empty());
    FinishSwitch();
    Frame();
    EXPECT_FALSE(left);
    ASSERT_EQ(QWMessageBoxRecord().size(), 1u);
    const MessageBoxRecord question = QWMessageBoxRecord().back();
    EXPECT_EQ(question.caption, ExitGuard::kCaption);
    for (const std::string& file : unsaved)
        EXPECT_NE(question.text.find(file), std::string::npos) << file << " in " << question.text;
    question.answered(ExitGuard::Cancel);
    EXPECT_FALSE(left);
    EXPECT_EQ(LayerNames(), layers);
}
