/*
 * Shows the game's frame in an editor window, where the user looks around, edits the selected
 * entity's transform and switches between editing and playing. Draw runs each frame: it binds the
 * engine's systems, moves the camera, draws the image, takes drops, then adds grid, gizmo and
 * tools, and last the toolbar, whose buttons call Play and StopPlay. A frozen game clock is what
 * tells editing from playing. Zoom, fly mode and mouse holds live in one static state; the scroll
 * callback changes the zoom there and UpdateCamera passes it on to the camera.
 */
#include "editor/SceneViewPannel.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include <glm/gtc/type_ptr.hpp>
#include <rapidjson/document.h>

#include "audio/QWSound.h"
#include "core/ContentName.h"
#include "core/IEngine.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "platform/WindowSystem.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "editor/ChangeLog.h"
#include "editor/Gizmo.h"
#include "editor/MapSpawned.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/LayerScripts.h"
#include "game/QWCutsceneManager.h"
#include "graphics/Camera.h"
#include "graphics/GLCall.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWRenderer.h"
#include "graphics/Texture.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/QWMenuManager.h"
#include "world/QWNavigationMesh.h"

namespace fs = std::filesystem;

namespace {

// Added to the stored zoom to get the camera's scale: a zoom of 0 shows at 0.8. A larger scale
// shows more of the world.
constexpr float kBaseZoom = 0.8f;
constexpr float kGridCells = 64.0f;
constexpr float kGridOffset = 0.7f;
// Key codes in GLFW's numbering, where letter keys equal their capital characters, hence 'Q' or
// 'W' further down.
constexpr int kTab = 258;
constexpr int kEscape = 256;
constexpr int kLeftShift = 340;
constexpr int kLeftControl = 341;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr const char* kWindow = "Sceneview";
constexpr const char* kWaitingForScripts = "Recompiling Scripts: Play and Stop wait for the build";
constexpr const char* kWaitingForSwitch = "Switching package: Play and Stop wait for it";
constexpr const char* kFileTypeText = "The file type you submitted was not a .qws or .scene\nPlease try again";

// The view's process-wide state: there is one editor.
struct ViewState {
    double zoom = 0.0;
    bool fly = false;
    // Written by UpdateCamera and read by ScrollCallback, which has no panel to ask.
    bool hovered = false;
    bool rightHeld = false;
    bool leftHeld = false;
    // Mouse position up to which a drag has already been applied to the camera.
    glm::vec2 anchor{0.0f, 0.0f};
    // Size of the tools box as measured in the frame before, since its content is laid out only
    // after the box is opened.
    ImVec2 toolsSize{0.0f, 0.0f};
};

ViewState& View() {
    static ViewState state;
    return state;
}

ImTextureID TextureId(unsigned name) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)); }

// The editor's keys are read live: while editing the game clock stands still, so the held times
// that Input::KeyDown waits for never grow. A key counts as held once it was down at the last input
// snapshot and still is.
bool EditorKeyHeld(int key) { return InputBackend::slot.Get()->KeyDown(key) && Input::keyStates[key]; }

} // namespace

// The icons are owned by the panel and deleted in its destructor. The scroll callback is installed
// only with a GL context and a current window, so the panel can also be built without them.
SceneViewPannel::SceneViewPannel(ImGuiPannel* owner)
    : mOwner(owner), mPlayIcon(new Texture("./Data/Textures/play.png")),
      mStopIcon(new Texture("./Data/Textures/Stop.png")),
      mFullScreenIcon(new Texture("./Data/Textures/FullScreen.png")),
      mHistoryIcon(new Texture("./Data/Textures/History.png")), mDragIcon(new Texture("./Data/Textures/Drag.png")),
      mTransformIcon(new Texture("./Data/Textures/Transform.png")),
      mResizeIcon(new Texture("./Data/Textures/Resize.png")), mRotateIcon(new Texture("./Data/Textures/Rotate.png")),
      mWorkIcon(new Texture("./Data/Textures/Work.png")), mFlyIcon(new Texture("./Data/Textures/Fly.png")) {
    if (glcall::HasContext())
        if (GLFWwindow* window = WindowSystem::CurrentWindow())
            WindowSystem::SetScrollCallback(window, &SceneViewPannel::ScrollCallback);
}

SceneViewPannel::~SceneViewPannel() {
    for (Texture* icon : {mPlayIcon, mStopIcon, mFullScreenIcon, mHistoryIcon, mDragIcon, mTransformIcon, mResizeIcon,
                          mRotateIcon, mWorkIcon, mFlyIcon})
        delete icon;
}

double SceneViewPannel::Zoom() { return View().zoom; }

// Spacing shrinks as the view zooms out: a zoom of 0 gives 64 / 0.7, about 91.4 pixels, and a zoom
// of 0.3 gives 64. A zoom of -0.7 would divide by about zero, which is why DrawGrid checks the
// result before it loops.
float SceneViewPannel::GridSpacing() { return kGridCells / static_cast<float>(View().zoom + kGridOffset); }

bool SceneViewPannel::FlyMode() { return View().fly; }

void SceneViewPannel::ResetForTests() { View() = ViewState{}; }

// A plain function without a panel, so it works on the static state alone. The wheel counts only
// if the pointer was over the view at the last UpdateCamera. One notch up (yoffset 1) lowers the
// zoom by about 0.14, which zooms in.
void SceneViewPannel::ScrollCallback(GLFWwindow*, double, double yoffset) {
    ViewState& view = View();
    if (!view.hovered)
        return;
    view.zoom -= yoffset / 7.0;
    // Written as a negated comparison so that a NaN zoom also ends up at the minimum.
    if (!(view.zoom >= kMinZoom))
        view.zoom = kMinZoom;
    if (view.zoom > kMaxZoom)
        view.zoom = kMaxZoom;
}

// Needs mCamera to be set; UpdateCamera checks that before both of its calls.
void SceneViewPannel::ApplyZoom() {
    // Set only where the camera shows another zoom: a camera taken anew, the wheel turned, or the
    // camera reset in place (the controller remakes its "editor" camera at a package switch).
    const float scale = static_cast<float>(View().zoom) + kBaseZoom;
    const glm::mat2 shown = mCamera->GetZoomMat2();
    if (shown[0][0] != scale || shown[1][1] != scale)
        mCamera->SetZoomXY(scale, scale);
}

// Caches the engine's systems and looks them up again only when the owner's engine pointer
// changes. Without an engine they all become null, so users of these members have to test them.
// Play and StopPlay call this as well, so they do not depend on a Draw having run first.
void SceneViewPannel::Bind() {
    IEngine* engine = mOwner != nullptr ? mOwner->GetEngine() : nullptr;
    if (engine == mBound)
        return;
    mBound = engine;
    mSys = engine != nullptr ? engine->Get<QWSys>() : nullptr;
    mOptions = engine != nullptr ? engine->Get<QWOptions>() : nullptr;
    mScenes = engine != nullptr ? engine->Get<QWSceneManager>() : nullptr;
    mCameras = engine != nullptr ? engine->Get<QWCameraController>() : nullptr;
    mCutscenes = engine != nullptr ? engine->Get<QWCutsceneManager>() : nullptr;
    mMenus = engine != nullptr ? engine->Get<QWMenuManager>() : nullptr;
    mNavigation = engine != nullptr ? engine->Get<QWNavigationMesh>() : nullptr;
    mRenderer = engine != nullptr ? engine->Get<QWRenderer>() : nullptr;
}

bool SceneViewPannel::Editing() const { return Time::IsFrozen(); }

bool SceneViewPannel::ScriptsBuilding() {
    if (mScenes == nullptr)
        return false;
    bool building = false;
    // The visit covers all layers' scripts, so the flag is combined with "or": a later idle script
    // must not clear what an earlier one set.
    ForEachLayerScript(mScenes->GetSceneList(), mScriptIds,
                       [&building](Script& script) { building = building || script.mBuilding; });
    return building;
}

void SceneViewPannel::Draw() {
    Bind();
    mScriptsRebuilding = false;
    bool open = true;
    // The frame is fitted to the window, so the window cannot size itself to the frame: without a
    // saved layout it starts at the layout's size.
    ImGui::SetNextWindowSize(ImVec2(1080.0f, 624.0f), ImGuiCond_FirstUseEver);
    // A press in the view belongs to the gizmo or the camera: it never drags the window out of the layout.
    ImGui::Begin(kWindow, &open,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoMove);
    // Corner of the window's content before anything is drawn. The grid starts here and covers the
    // window's size, not just the image.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 windowSize = ImGui::GetWindowSize();

    UpdateCamera();
    mScriptsRebuilding = ScriptsBuilding();

    // The whole 16:9 frame fits the window, editing or playing: the selected entity stays in sight
    // in a panel smaller than the frame.
    ImVec2 size;
    // The side that is tighter for 16:9 decides. A window of 1080 x 624 has 69.3 per unit of
    // height against 67.5 per unit of width, so the width is kept and the frame is 1080 x 607.5. A
    // window of 1600 x 600 keeps its height and gives about 1066.7 x 600.
    if (windowSize.y / 9.0f > windowSize.x / 16.0f)
        size = ImVec2(windowSize.x, windowSize.x / 16.0f * 9.0f);
    else
        size = ImVec2(windowSize.y / 9.0f * 16.0f, windowSize.y);
    ImGuiLayer* layer = mSys != nullptr ? mSys->GetGuiLayer() : nullptr;
    if (layer != nullptr) {
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        // Both values describe the image drawn below, in screen coordinates, so they are taken
        // while the cursor still stands at its corner. A corner at (100, 50) with a size of 1600 x
        // 900 gives the centre (900, 500).
        layer->mViewSize = glm::vec2(size.x, size.y);
        layer->mViewCenter = glm::vec2(cursor.x + size.x / 2.0f, cursor.y + size.y / 2.0f);
    }

    // The gizmo maps the game's view onto the image, so it shares the image's corner.
    const ImVec2 imageCorner = ImGui::GetCursorScreenPos();
    const ImVec4 tint = mScriptsRebuilding ? ImVec4(0.4f, 0.4f, 0.4f, 1.0f) : ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    // The texture coordinates run from (0, 1) to (1, 0), which flips the image: OpenGL's rows
    // start at the bottom, ImGui's at the top.
    ImGui::Image(TextureId(mOwner != nullptr ? mOwner->GameViewTexture() : 0u), size, ImVec2(0.0f, 1.0f),
                 ImVec2(1.0f, 0.0f), tint, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));

    // IsItemHovered speaks of the last item, so this has to follow the image directly. The cursor
    // is hidden only while playing with the pointer over the frame.
    const bool showCursor = Editing() || !ImGui::IsItemHovered();
    if (QWSys::CursorShown() != showCursor)
        QWSys::QWShowCursor(showCursor);

    // Attaches to the last item as well, which makes the image the area that accepts drops.
    // EndDragDropTarget may be called only when this returned true.
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("Content_Browser_Item"))
            if (payload->Data != nullptr && payload->DataSize > 0) {
                const char* data = static_cast<const char*>(payload->Data);
                // The payload ends in a NUL byte; a payload without one is read to its end.
                size_t length = 0;
                while (length < static_cast<size_t>(payload->DataSize) && data[length] != '\0')
                    ++length;
                TakeDrop(std::string(data, length));
            }
        ImGui::EndDragDropTarget();
    }
    // Over the game's frame, which is opaque; under the gizmo.
    DrawGrid(origin.x, origin.y, windowSize.x, windowSize.y);

    // Keys come before the gizmo, so a tool chosen by key is already the one drawn in this frame.
    GizmoKeys();
    DrawGizmo(imageCorner.x, imageCorner.y, size.x, size.y);

    if (mScriptsRebuilding && layer != nullptr) {
        ImGuiIO& io = ImGui::GetIO();
        // Remembered so that the pop below matches the push; with an empty font list neither
        // happens.
        const bool font = io.Fonts->Fonts.Size > 0;
        if (font)
            ImGui::PushFont(io.Fonts->Fonts[0]);
        ImGui::SetCursorPos(ImVec2(layer->mViewCenter.x / 2.0f, layer->mViewCenter.y));
        ImGui::TextUnformatted("Recompiling Scripts");
        if (font)
            ImGui::PopFont();
    }

    if (Editing())
        DrawTools();
    ImGui::End();
    // Comes after End, so BeginMenuBar acts on the window that encloses this one. The view itself
    // is opened without a menu bar flag.
    DrawToolbar();
}

void SceneViewPannel::DrawGrid(float left, float top, float width, float height) {
    const float spacing = GridSpacing();
    // The negated test stops NaN as well as zero and negative spacings. With a zero or negative
    // step the loops below would not reach their end.
    if (!(spacing > 0.0f) || mCamera == nullptr || !Editing() || mOptions == nullptr || !mOptions->showGrid)
        return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 colour = IM_COL32(200, 200, 200, 40);
    // The remainder of the camera position sets the first line, so the grid moves along with the
    // world. With x at 100 and a spacing of 64 the first line lies at -36, left of the edge, and
    // the next ones at 28 and 92. The sign differs for y because screen y grows downwards.
    const glm::vec3 position = mCamera->GetTranslationVec3();
    // An infinite spacing leaves at most one line per axis.
    for (float u = std::fmod(-position.x, spacing); u < width; u += spacing)
        draw->AddLine(ImVec2(left + u, top), ImVec2(left + u, top + height), colour, 1.0f);
    for (float v = std::fmod(position.y, spacing); v < height; v += spacing)
        draw->AddLine(ImVec2(left, top + v), ImVec2(left + width, top + v), colour, 1.0f);
}

// Chooses the action by extension, compared with case, and passes on only the stem:
// "Some/Folder/Forest.qws" imports the layer "Forest", whatever folder it was dragged from. A name
// that ContentName refuses ends the drop without a change.
void SceneViewPannel::TakeDrop(const std::string& file) {
    const fs::path path(file);
    const std::string extension = path.extension().string();
    const std::string stem = path.stem().string();
    if (extension == ".qws") {
        if (Report refused; mScenes == nullptr || !ContentName::Accept(stem, "layer", file, refused))
            return;
        mScenes->ImportLayer(stem);
        return;
    }
    if (extension == ".scene") {
        if (Report refused; mScenes != nullptr && ContentName::Accept(stem, "package", file, refused))
            mScenes->AddPackage(stem);
        return;
    }
    // A .json file needs a selected layer to go into. With none selected this test fails and the
    // drop ends at the message box below.
    if (extension == ".json" && mOwner != nullptr && !mOwner->mSelectedLayerName.empty()) {
        Scene* layer = mScenes != nullptr ? mScenes->GetScene(mOwner->mSelectedLayerName) : nullptr;
        if (layer == nullptr) {
            Log::Line() << "Sceneview: no loaded layer is named \"" << ContentName::Shown(mOwner->mSelectedLayerName)
                        << "\"; \"" << ContentName::Shown(file) << "\" was not added";
            return;
        }
        Report unread;
        if (!ContentName::Accept(stem, "object", file, unread))
            return;
        rapidjson::Document document;
        // The object is read from the objects folder by its stem, not from the dropped path. If
        // reading fails, the layer has not been touched yet.
        if (!JsonHelper::ReadContentFile(document, "./Data/Objects/" + stem + ".json", unread))
            return;
        // The archetype is named after the file: "Crate.json" becomes "Crate Archetype".
        Scene::ReadObject(document, layer->GetECS(), layer->GetArchetypeECS(), stem + " Archetype");
        return;
    }
    QWMessageBox("File Type", kFileTypeText);
}

// Works while the view is focused or merely hovered, so a tool can be changed without clicking
// into it first.
void SceneViewPannel::GizmoKeys() {
    if (!ImGui::IsWindowFocused() && !ImGui::IsWindowHovered())
        return;
    if (Input::KeyPressed(kTab, -1))
        View().fly = !View().fly;
    // In fly mode W steers the camera, so it must not also select Translate. The chosen tool stays
    // as it was and is back in use when fly mode ends.
    if (View().fly)
        return;
    if (Input::KeyPressed('Q', -1))
        mOperation = MoveMode;
    if (Input::KeyPressed('W', -1))
        mOperation = Translate;
    if (Input::KeyPressed('E', -1))
        mOperation = Rotate;
    if (Input::KeyPressed('R', -1))
        mOperation = Scale;
}

// Draws the gizmo for the selected entity and tracks one drag from start to end. Each exit without
// a drag in progress goes through EndGizmoHold, so a drag cut short, for example by deselecting
// the entity or starting play, is still recorded. When nothing was held that call does nothing.
void SceneViewPannel::DrawGizmo(float left, float top, float width, float height) {
    if (!Editing() || mOperation == MoveMode || mOwner == nullptr || mOwner->mSelectedEntity == 0 ||
        mOwner->mSelectedLayer == nullptr || mCamera == nullptr)
        return EndGizmoHold();
    ECS* store = mOwner->mSelectedLayer->GetECS();
    auto* transforms = store != nullptr ? store->FindComponentManager<Transform>() : nullptr;
    // An entity that no layer file holds takes no edit (MapSpawned).
    if (transforms == nullptr || !store->EManager().EntityExists(mOwner->mSelectedEntity) ||
        MapSpawned::IsSpawned(*store, mOwner->mSelectedEntity))
        return EndGizmoHold();
    Transform* transform = transforms->Find(mOwner->mSelectedEntity);
    if (transform == nullptr)
        return EndGizmoHold();
    // Taken before PlaceWithGizmo, which writes into the transform; afterwards the starting pose
    // would be gone.
    const Pose before{transform->Translation(), transform->Rotation(), transform->Scale()};

    const glm::mat4 projection = mRenderer != nullptr ? mRenderer->GetProjection(true) : glm::mat4(1.0f);
    const bool snapping = EditorKeyHeld(kLeftControl);
    // With left control held, rotation snaps in steps of 45 degrees, moving and scaling in steps
    // of 0.5.
    const float step = mOperation == Rotate ? 45.0f : 0.5f;
    const float snap[3] = {step, step, step};
    PlaceWithGizmo(*transform, mCamera->GetTranslation(), projection, left, top, width, height, mOperation,
                   snapping ? snap : nullptr);
    if (!Gizmo::IsUsing())
        return EndGizmoHold();
    // Only the first frame of a drag stores its start, so the whole drag becomes one entry in the
    // change log and not one per frame. The operation is stored too, because a key can switch the
    // tool before the drag ends and the label must name the edit that was made.
    if (!mGizmoHold.held)
        mGizmoHold = GizmoHold{true, mOperation, ComponentHandle(*store, mOwner->mSelectedEntity, "Transform"), before};
}

void SceneViewPannel::EndGizmoHold() {
    if (!mGizmoHold.held)
        return;
    // Cleared before the early exits below, so a finished hold is handled once even if it records
    // nothing.
    mGizmoHold.held = false;
    const Transform* transform = mGizmoHold.transform.As<Transform>();
    // The handle finds no transform when the component is gone by now; then there is nothing to
    // record.
    if (transform == nullptr)
        return;
    const Pose start = mGizmoHold.start;
    const Pose end{transform->GetTranslation(), transform->GetRotation(), transform->GetScale()};
    // A press on the gizmo that left the pose exactly as it was adds no entry.
    if (end.translation == start.translation && end.rotation == start.rotation && end.scale == start.scale)
        return;
    // The pose is captured by value, since the change log runs these functions long after this
    // call and after mGizmoHold has been reused.
    auto place = [](const Pose& pose) {
        return [pose](Transform& t) {
            t.Translation() = pose.translation;
            t.Rotation() = pose.rotation;
            t.Scale() = pose.scale;
        };
    };
    // Labelled as the inspector labels the same edit.
    const char* label = mGizmoHold.operation == Rotate  ? "Change Entity Rotation"
                        : mGizmoHold.operation == Scale ? "Change Entity Scale"
                                                        : "Change Entity Translation";
    // The end pose is passed first and the start pose second. Both are bound to the handle, not to
    // the transform pointer found above.
    ChangeLog::AddChange(mGizmoHold.transform.Bind<Transform>(place(end)),
                         mGizmoHold.transform.Bind<Transform>(place(start)), label);
}

void SceneViewPannel::DrawTools() {
    ViewState& view = View();
    ImGui::SetCursorPos(ImVec2(9.0f, 31.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0.1f, 0.1f, 0.1f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 4.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
    // Opened with the size measured in the previous frame, so a switch between the tool buttons
    // and the longer fly help fits one frame later.
    ImGui::BeginChild("TOOLS", view.toolsSize, true);
    ImGui::BeginGroup();

    const ImVec2 button(30.0f, 30.0f);
    const ImVec4 clear(0.0f, 0.0f, 0.0f, 0.0f);
    const ImVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    ImGui::PushID("Mode");
    if (ImGui::ImageButton(TextureId((view.fly ? mFlyIcon : mWorkIcon)->getID()), button, ImVec2(0.0f, 0.0f),
                           ImVec2(1.0f, 1.0f), 0, clear, white))
        view.fly = !view.fly;
    ImGui::PopID();
    // Still refers to the mode button, as PopID adds no item.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Mode: %s Toggle(Tab) \nFly Mode: Move camera with WASD \nWork Mode: Gizmos",
                          view.fly ? "Fly" : "Work");
    ImGui::Separator();

    if (!view.fly) {
        struct Tool {
            Texture* icon;
            int operation;
            const char* tooltip;
        };
        const Tool tools[] = {
            {mDragIcon, MoveMode, "Move Mode (Q)\nMove around with right or left click"},
            {mTransformIcon, Translate, "Translate Mode (W)"},
            {mRotateIcon, Rotate, "Rotate Mode (E)"},
            {mResizeIcon, Scale, "Scale Mode (R)"},
        };
        for (const Tool& tool : tools) {
            // Read before the button is drawn, because a click changes mOperation in the middle of
            // this loop. The selected tool gets the darker colour.
            const bool current = mOperation == tool.operation;
            mOwner->setButtonColor(current ? ImVec4(0.05f, 0.05f, 0.05f, 1.0f) : ImVec4(0.2f, 0.2f, 0.2f, 1.0f));
            ImGui::PushID(tool.operation);
            if (ImGui::ImageButton(TextureId(tool.icon->getID()), button, ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), -1,
                                   clear, white))
                mOperation = tool.operation;
            ImGui::PopID();
            mOwner->resetButtonColor();
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("%s", tool.tooltip);
        }
    } else {
        for (const char* line : {"W - Up", "S - Down", "A - Left", "D - Right", "Shift - Fast"})
            ImGui::TextUnformatted(line);
    }

    ImGui::EndGroup();
    // After EndGroup the last item is the group as a whole, so this is the size of all the
    // content. The 16 added below leave room for the border padding: a group of 30 x 140 makes a
    // box of 46 x 156.
    const ImVec2 group = ImGui::GetItemRectSize();
    view.toolsSize = ImVec2(group.x + 16.0f, group.y + 16.0f);
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

// Places one button at a fixed height and returns whether it was pressed. A null colour keeps the
// current button style; otherwise the colour is set and reset around this button alone. For ImGui
// a negative padding means the style's frame padding, and 0 means none.
bool SceneViewPannel::ToolbarButton(const char* id, Texture* icon, float x, int padding, const ImVec4* colour) {
    ImGui::SetCursorPos(ImVec2(x, 5.0f));
    if (colour != nullptr)
        mOwner->setButtonColor(*colour);
    ImGui::PushID(id);
    const bool pressed =
        ImGui::ImageButton(TextureId(icon->getID()), ImVec2(30.0f, 22.0f), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f),
                           padding, ImVec4(0.0f, 0.0f, 0.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    ImGui::PopID();
    if (colour != nullptr)
        mOwner->resetButtonColor();
    return pressed;
}

void SceneViewPannel::DrawToolbar() {
    // When this returns false nothing has been pushed, and EndMenuBar must not be called.
    if (!ImGui::BeginMenuBar())
        return;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
    // The middle buttons are placed from this width, 40 apart: with 800 available Play stands at
    // 330, Stop at 370, full screen at 410 and the waiting text at 450.
    const float w = ImGui::GetContentRegionAvail().x;
    // Read once, before the buttons. If Play is pressed below, canStop still sees the old value,
    // so the same frame cannot start the game and stop it again.
    const bool editing = Editing();

    if (ToolbarButton("History", mHistoryIcon, 5.0f, 0, nullptr))
        ChangeLog::Visible() = !ChangeLog::Visible();

    // Play and Stop wait for a script build (the game runs the code being built once it has loaded)
    // and for a package switch (the package Play keeps and Stop goes back to is the one it ends on).
    const bool switching = SwitchPending();
    // Null means nothing is in the way. A running script build is named first when a package
    // switch is pending too.
    const char* waiting = mScriptsRebuilding ? kWaitingForScripts : switching ? kWaitingForSwitch : nullptr;
    const ImVec4 green(0.1f, 0.5f, 0.1f, 1.0f);
    const bool canPlay = editing && waiting == nullptr;
    // The button is drawn even when play is not possible, so the press has to be checked against
    // canPlay as well; it then just lacks the green colour.
    if (ToolbarButton("Play", mPlayIcon, w / 2.0f - 70.0f, -1, canPlay ? &green : nullptr) && canPlay)
        Play();
    // Kept here because the Stop button becomes the last item next; the tooltip test further down
    // asks about both.
    const bool playHovered = ImGui::IsItemHovered();

    const ImVec4 red(0.5f, 0.0f, 0.0f, 1.0f);
    const bool canStop = !editing && waiting == nullptr;
    const bool stopPressed = ToolbarButton("Stop", mStopIcon, w / 2.0f - 30.0f, 0, canStop ? &red : nullptr);
    if ((stopPressed || Input::KeyDown(kEscape)) && canStop)
        StopPlay();
    if (waiting != nullptr && (playHovered || ImGui::IsItemHovered()))
        ImGui::SetTooltip("%s", waiting);

    ImGuiLayer* layer = mSys != nullptr ? mSys->GetGuiLayer() : nullptr;
    const ImVec4 blue(0.0f, 0.0f, 0.5f, 1.0f);
    // Without a layer the button stays plain and a press has no effect.
    const bool maximise = layer != nullptr && layer->mMaximizeOnPlay;
    if (ToolbarButton("FullScreen", mFullScreenIcon, w / 2.0f + 10.0f, 0, maximise ? &blue : nullptr) &&
        layer != nullptr) {
        layer->mMaximizeOnPlay = !layer->mMaximizeOnPlay;
        if (!Editing())
            QWSys::QWShowCursor(false);
    }

    if (waiting != nullptr) {
        ImGui::SetCursorPos(ImVec2(w / 2.0f + 50.0f, 5.0f));
        ImGui::TextUnformatted(waiting);
    }

    ImGui::PopStyleVar();
    ImGui::EndMenuBar();
}

// Applies the zoom, then moves the camera by keys in fly mode or by dragging in work mode. It runs
// before the image is drawn and also records whether the view is hovered, which the scroll
// callback relies on.
void SceneViewPannel::UpdateCamera() {
    ViewState& view = View();
    if (mCamera == nullptr) {
        // The controller keeps its "editor" camera for the whole run, so it is looked up once per
        // editing session, never every frame; while playing the editor camera is not shown.
        view.hovered = false;
        if (mCameras == nullptr || !Editing())
            return;
        mCamera = mCameras->GetCamera("editor");
        if (mCamera != nullptr)
            ApplyZoom();
        return;
    }
    const bool hovered = ImGui::IsWindowHovered();
    const bool focused = ImGui::IsWindowFocused();
    ApplyZoom();
    view.hovered = hovered;

    // Read after ApplyZoom, so speed and drag distance below follow the zoom of this frame.
    const float z = mCamera->GetZoomMat2()[0][0];
    if (view.fly && focused) {
        // Flying gets faster the further the view is zoomed out: at a scale of 0.8 it covers 360
        // units per second, or 900 with shift. The step uses the editor's own time because the
        // game clock is frozen while editing.
        const float speed = (EditorKeyHeld(kLeftShift) ? 500.0f : 200.0f) * (1.0f + z);
        const float step = Time::EditorDt() * speed;
        if (EditorKeyHeld('D'))
            mCamera->IncrementTranslationXY(step, 0.0f);
        if (EditorKeyHeld('A'))
            mCamera->IncrementTranslationXY(-step, 0.0f);
        if (EditorKeyHeld('W'))
            mCamera->IncrementTranslationXY(0.0f, step);
        if (EditorKeyHeld('S'))
            mCamera->IncrementTranslationXY(0.0f, -step);
    }

    if (!hovered && !focused)
        return;
    // One drag at a time: a second button pressed during a drag neither starts another nor moves
    // the anchor.
    const bool anyHeld = view.rightHeld || view.leftHeld;
    if (Input::MouseTriggered(1) && !anyHeld) {
        view.rightHeld = true;
        view.anchor = Input::MouseTranslation();
    }
    if (!Input::MousePressed(1))
        view.rightHeld = false;
    if (!view.rightHeld && !view.leftHeld) {
        if (Input::MouseTriggered(0)) {
            view.leftHeld = true;
            view.anchor = Input::MouseTranslation();
        }
    }
    if (!Input::MousePressed(0))
        view.leftHeld = false;
    if (!view.rightHeld && !view.leftHeld)
        return;
    if (view.fly)
        return;
    // The right button pans with each tool, the left one only in MoveMode; with the other tools a
    // left drag is left to the gizmo.
    if (mOperation != MoveMode && !view.rightHeld)
        return;
    const glm::vec2 mouse = Input::MouseTranslation();
    const glm::vec2 delta = mouse - view.anchor;
    // Moved on with the mouse, so each frame adds only its own distance. At a scale of 0.8 a move
    // of 10 to the right lowers the camera's x by 8, and the scene follows the pointer.
    view.anchor = mouse;
    const glm::vec3 position = mCamera->GetTranslationVec3();
    mCamera->SetTranslationXY(position.x - z * delta.x, position.y - z * delta.y);
}

bool SceneViewPannel::SwitchPending() const { return mScenes != nullptr && mScenes->SwitchPending(); }

// Switches from editing to playing. The copy of the package is made before anything else changes,
// so when that fails the reason goes to the console and the editor is still in its editing state.
void SceneViewPannel::Play() {
    Bind();
    // During a switch (Stop's way back among them) the package is not the one edited yet.
    if (!Editing() || SwitchPending())
        return;
    // The package as it is being edited, kept in memory: Stop gives exactly this back.
    Report refused;
    if (mScenes != nullptr && !mScenes->Saving().HoldPlayCopy(refused)) {
        if (mOwner != nullptr)
            mOwner->ConsoleReport(0, refused.Text());
        return;
    }
    if (mCutscenes != nullptr)
        mCutscenes->Shutdown();
    Time::Unfreeze();
    ImGuiLayer* layer = mSys != nullptr ? mSys->GetGuiLayer() : nullptr;
    if (layer != nullptr && layer->mMaximizeOnPlay && QWSys::CursorShown())
        QWSys::QWShowCursor(false);
    // The name StopPlay switches back to.
    mSavedPackage = mScenes != nullptr ? mScenes->GetCurrent() : std::string();
    if (mCameras != nullptr) {
        mCameras->Shutdown();
        mCameras->InitCameras();
    }
    // The controller let go of the "editor" name; StopPlay takes the camera again.
    mCamera = nullptr;
}

// Returns from playing to editing: freezes the clock, stops sounds, switches back to the package
// held by Play and takes the editor camera again. Freezing makes Editing true at once, so a second
// call returns early.
void SceneViewPannel::StopPlay() {
    Bind();
    if (Editing())
        return;
    Time::ResetDeltaTime();
    Time::Freeze();
    if (mScenes != nullptr)
        mScenes->ResetGamePaused();
    ImGuiLayer* layer = mSys != nullptr ? mSys->GetGuiLayer() : nullptr;
    if (layer != nullptr && layer->mMaximizeOnPlay && !QWSys::CursorShown())
        QWSys::QWShowCursor(true);
    QWSound::StopAll();
    if (mScenes != nullptr) {
        mScenes->SwitchScene(mSavedPackage, true, -1.0f);
        if (mOwner != nullptr) {
            const std::vector<Scene*>& layers = mScenes->GetSceneList();
            // The selection is found again by name, since the switch can leave other Scene objects
            // in the list. Walking backwards without a break lets the first layer in list order
            // win if a name occurs twice.
            for (auto it = layers.rbegin(); it != layers.rend(); ++it)
                if (*it != nullptr && (*it)->GetName() == mOwner->mSelectedLayerName)
                    mOwner->mSelectedLayer = *it;
        }
    }
    if (mNavigation != nullptr)
        mNavigation->ResetInfluenceData();
    if (mCameras != nullptr) {
        mCamera = mCameras->GetCamera("editor");
        // The cameras are set up again only if the controller has no "editor" camera at this
        // point.
        if (mCamera == nullptr) {
            mCameras->InitCameras();
            mCamera = mCameras->GetCamera("editor");
        }
    }
    if (mMenus != nullptr)
        mMenus->Init();
}

// Lets the gizmo edit a matrix copy and writes it back only while a handle is being dragged. An
// idle frame therefore leaves the transform exactly as it is, without rounding from the way
// through the matrix. A matrix that cannot be taken apart changes nothing either.
void PlaceWithGizmo(Transform& transform, const glm::mat4& view, const glm::mat4& projection, float left, float top,
                    float width, float height, int operation, const float* snap) {
    Gizmo::SetOrthographic(true);
    Gizmo::SetDrawlist(ImGui::GetWindowDrawList());
    Gizmo::SetRect(left, top, width, height);
    glm::mat4 matrix = transform.Matrix2D();
    Gizmo::Manipulate(glm::value_ptr(view), glm::value_ptr(projection), operation, Gizmo::LOCAL, glm::value_ptr(matrix),
                      nullptr, snap);
    if (!Gizmo::IsUsing())
        return;
    glm::vec3 translation(0.0f), rotation(0.0f), scale(0.0f);
    if (!DecomposeTransform(matrix, translation, rotation, scale))
        return;
    transform.Translation() = vector2D(translation.x, translation.y);
    // Only the turn about z matters in 2D. The decomposition gives radians and the transform holds
    // degrees: 1.5708 becomes 90.
    transform.Rotation() = rotation.z * kRadiansToDegrees;
    transform.Scale() = vector2D(scale.x, scale.y);
}

// Splits a matrix into translation, angles in radians and scale. glm indexes by column first, so
// m[3] is the translation and the first three columns are the scaled axes. Returns false, with the
// outputs untouched, when the bottom right element is about zero.
bool DecomposeTransform(const glm::mat4& transform, glm::vec3& translation, glm::vec3& rotation, glm::vec3& scale) {
    constexpr float kEpsilon = 1.1920929e-7f;
    glm::mat4 m = transform;
    if (std::fabs(m[3][3]) < kEpsilon)
        return false;
    // Drops a perspective part, which translation, rotation and scale cannot express.
    if (std::fabs(m[0][3]) >= kEpsilon || std::fabs(m[1][3]) >= kEpsilon || std::fabs(m[2][3]) >= kEpsilon) {
        m[0][3] = m[1][3] = m[2][3] = 0.0f;
        m[3][3] = 1.0f;
    }
    translation = glm::vec3(m[3]);
    glm::vec3 columns[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    for (int i = 0; i < 3; ++i) {
        // The length of an axis is its scale, so no scale comes out negative. For a quarter turn
        // with a scale of 2 the first column is (0, 2, 0): its length is 2, the unit axis is (0,
        // 1, 0), and atan2(1, 0) below gives 1.5708 for z.
        scale[i] = glm::length(columns[i]);
        // A column of length 0 stays as it is: no direction to recover, and no NaN in the angles.
        if (scale[i] > 0.0f)
            columns[i] /= scale[i];
    }
    // Rounding can leave a unit axis slightly longer than 1, and asin of such a value would be
    // NaN.
    rotation.y = std::asin(glm::clamp(-columns[0].z, -1.0f, 1.0f));
    if (std::cos(rotation.y) != 0.0f) {
        rotation.x = std::atan2(columns[1].z, columns[2].z);
        rotation.z = std::atan2(columns[0].y, columns[0].x);
    } else {
        rotation.x = std::atan2(-columns[2].x, columns[1].y);
        rotation.z = 0.0f;
    }
    return true;
}
