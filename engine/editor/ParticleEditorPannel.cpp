/*
 * Runs a particle editing mode whose emitters live as entities in a private preview scene, are
 * changed through ImGui windows and are updated and drawn live. Draw is the per-frame entry: it
 * looks up engine services, takes over the main camera, builds the scene once, rechecks the
 * selection and acts on a finished file pick before the windows use any of these. SelectedEmitter,
 * mSelectedId and mNameEdit form one shared selection, set together by Select. A file pick spans
 * frames: a menu records its purpose in mPicking and TakePickedFile acts on it later. New emitters
 * start from one template object, and their form is recorded at once so that later edits show.
 */
#include "editor/ParticleEditorPannel.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include <rapidjson/document.h>

#include "core/ContentName.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "system/QWSys.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Transform.h"
#include "editor/DrawnName.h"
#include "editor/Gizmo.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/SceneViewPannel.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWRenderer.h"
#include "graphics/QWShaderManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "particles/ParticleComponent.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/Scene.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLeftControl = 341;
constexpr float kPreviewZoom = 0.3f;
constexpr const char* kWindow = "Particle Editor";

// The integer is widened to pointer size before the reinterpret_cast, since a 32-bit name does not
// match a 64-bit pointer.
ImTextureID TextureId(unsigned name) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)); }

// While editing the game clock stands still, so Input::KeyDown, which waits for a held time, never
// reports: the key counts as held once it was down at the last input snapshot and still is.
bool KeyHeld(int key) { return InputBackend::slot.Get()->KeyDown(key) && Input::keyStates[key]; }

// The types named by the elements of a "components" array.
bool ListsType(const rapidjson::Value& components, std::string_view type) {
    // The caller must have checked that `components` is an array: GetArray asserts on any other
    // value.
    for (const rapidjson::Value& element : components.GetArray())
        if (element.IsObject() && JsonHelper::IsString(element, "type") &&
            JsonHelper::GetString(element, "type") == type)
            return true;
    return false;
}

// A window-wide button of `fraction` of the window's width, 30 pixels high, centred.
bool CentredButton(const char* label, float fraction) {
    const float width = ImGui::GetWindowWidth() * fraction;
    // In a window 400 wide, a fraction of 0.5 gives a button 200 wide that starts at 100, leaving
    // 100 on each side.
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - width) / 2.0f);
    return ImGui::Button(label, ImVec2(width, 30.0f));
}

} // namespace

ParticleEditorPannel::ParticleEditorPannel(ImGuiPannel* host) : PanelHost(host) {}

// Defined here, not in the header, because the unique_ptr members need the complete Scene and
// Camera types to delete them.
ParticleEditorPannel::~ParticleEditorPannel() = default;

void ParticleEditorPannel::Bind() {
    IEngine* engine = PanelHost != nullptr ? PanelHost->GetEngine() : nullptr;
    // Services are looked up again only when the engine pointer changes. With no engine all of
    // them are null, which is why the other methods test each one before use.
    if (engine == mBound)
        return;
    mBound = engine;
    mSys = engine != nullptr ? engine->Get<QWSys>() : nullptr;
    mGfx = engine != nullptr ? engine->Get<QWGfx>() : nullptr;
    mRenderer = engine != nullptr ? engine->Get<QWRenderer>() : nullptr;
    mCameras = engine != nullptr ? engine->Get<QWCameraController>() : nullptr;
    mShaders = engine != nullptr ? engine->Get<QWShaderManager>() : nullptr;
    mSources = engine != nullptr ? engine->Get<QWSpriteSourceManager>() : nullptr;
    mMeshes = engine != nullptr ? engine->Get<QWMeshManager>() : nullptr;
    mFactory = engine != nullptr ? engine->Get<QWParticleComponentFactory>() : nullptr;
    mComponentNames = mFactory != nullptr ? mFactory->GetNames() : std::vector<std::string>();
}

void ParticleEditorPannel::Draw() {
    Bind();
    SetUpCamera();
    if (mPreview == nullptr)
        CreatePreview();
    // Must come before anything that dereferences SelectedEmitter: the pointer leads into the
    // preview store and may have gone stale since the last frame.
    CheckSelection();
    // Handled before the windows, so an emitter opened from a file is already listed in this
    // frame.
    TakePickedFile();
    if (mWindowOpen) {
        DrawMainWindow();
        DrawEmitterSystems();
        DrawEmitterSettings();
        DrawPreview();
    }
    // Tested after the windows, because deleting an emitter in the list clears the selection
    // within the same frame.
    if (SelectedEmitter != nullptr)
        DrawExtraSettings();
    // Last: a modal window that opens before another window appears cannot be placed.
    mPicker.Draw();
}

void ParticleEditorPannel::SetUpCamera() {
    Camera* camera = mCameras != nullptr ? mCameras->GetMainCamera() : nullptr;
    if (camera == nullptr)
        return;
    // The copy has to be taken before the setters below change the view, or RestoreCamera would
    // bring back the preview's view. It is taken once per camera object, and again if another
    // camera becomes the main one.
    if (mCameraBefore == nullptr || mCameraKept != camera) {
        mCameraKept = camera;
        mCameraBefore = std::make_unique<Camera>(*camera);
    }
    // Applied every frame, so the preview stays centred on the origin, where new emitters are
    // placed.
    camera->SetTranslationXY(0.0f, 0.0f);
    camera->SetZoomXY(kPreviewZoom, kPreviewZoom);
    camera->SetDirty();
}

void ParticleEditorPannel::RestoreCamera() {
    Camera* camera = mCameras != nullptr ? mCameras->GetMainCamera() : nullptr;
    // A camera of another package (switched meanwhile) keeps its own view.
    if (camera != nullptr && camera == mCameraKept && mCameraBefore != nullptr) {
        *camera = *mCameraBefore;
        camera->SetDirty();
    }
    // Forgetting the copy makes the next SetUpCamera take a fresh one when the mode is entered
    // again.
    mCameraKept = nullptr;
    mCameraBefore.reset();
}

void ParticleEditorPannel::CreatePreview() {
    mPreview = std::make_unique<Scene>();
    mPreview->AddName("Particle Preview");
    // Both pointers are borrowed from the scene that mPreview owns, so they are valid only as long
    // as that scene is.
    PreviewECS = mPreview->GetECS();
    PreviewArchetypes = mPreview->GetArchetypeECS();
    PreviewECS->Init();
    PreviewArchetypes->Init();
    // The entities are built only after both stores are initialised. DrawMenuBar finds the second
    // one by the name "ParticleBkgWhite", so that name has to stay the same in both places.
    QWEntityFactory::Build(PreviewECS, "ParticleBkg");
    QWEntityFactory::Build(PreviewECS, "ParticleBkgWhite");
}

// Sets the pointer, the id and the text of the name field together so that they describe the same
// entity. An id without an emitter clears all three; callers pass 0 to drop the selection.
void ParticleEditorPannel::Select(unsigned entity) {
    auto* emitters = PreviewECS != nullptr ? PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
    ParticleEmitter* emitter = emitters != nullptr ? emitters->Find(entity) : nullptr;
    SelectedEmitter = emitter;
    mSelectedId = emitter != nullptr ? entity : 0;
    mNameEdit = emitter != nullptr ? PreviewECS->EManager().NameOf(entity) : std::string();
}

void ParticleEditorPannel::CheckSelection() {
    if (SelectedEmitter == nullptr && mSelectedId == 0)
        return;
    auto* emitters = PreviewECS != nullptr ? PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
    ParticleEmitter* found = emitters != nullptr ? emitters->Find(mSelectedId) : nullptr;
    // The address is compared too: if the store now keeps this emitter elsewhere, the old pointer
    // would dangle, so the selection is dropped. An entity already marked destroyed is dropped
    // even if its emitter can still be found.
    if (found == nullptr || found != SelectedEmitter || PreviewECS->EntityIsDestroyed(mSelectedId))
        Select(0);
}

unsigned ParticleEditorPannel::EmitterFromTemplate(const std::string& name) {
    if (PreviewECS == nullptr)
        return 0;
    rapidjson::Document doc;
    if (Report unread; !JsonHelper::ReadContentFile(doc, kTemplatePath, unread))
        return 0;
    if (!doc.IsObject() || !JsonHelper::IsArray(doc, "components")) {
        Log::Line() << "Particle editor: the template object " << kTemplatePath
                    << " has no \"components\" list; no emitter was made";
        return 0;
    }
    rapidjson::Value& components = doc["components"];
    // Checked before any entity is created, so a template lacking either type leaves nothing
    // behind in the preview store.
    if (!ListsType(components, ParticleEmitter::TypeName()) || !ListsType(components, Transform::TypeName())) {
        Log::Line() << "Particle editor: the template object " << kTemplatePath
                    << " needs a ParticleEmitter and a Transform; no emitter was made";
        return 0;
    }
    Entity entity = QWEntityFactory::Create(PreviewECS, name);
    PreviewECS->Read(&entity, components);
    PreviewECS->EManager().Add(entity.ID(), name, std::string_view());
    // Being listed in the template does not prove that a component was made. The callers fetch
    // these components without a check of their own, so a missing one has to end here, with the
    // half-made entity destroyed.
    if (!PreviewECS->HasComponent<ParticleEmitter>(entity.ID()) || !PreviewECS->HasComponent<Transform>(entity.ID())) {
        Log::Line()
            << "Particle editor: the template's ParticleEmitter or Transform could not be made; no emitter was made";
        PreviewECS->DestroyEntity(entity.ID());
        return 0;
    }
    return entity.ID();
}

unsigned ParticleEditorPannel::OpenParticleFile(const std::string& path) {
    // The name is the file's, less its last extension: "Sparks.big.json" gives "Sparks.big".
    const std::string name = fs::path(path).stem().string();
    const unsigned id = EmitterFromTemplate(name);
    if (id == 0)
        return 0;
    ParticleEmitter& emitter = PreviewECS->GetComponent<ParticleEmitter>(id);
    // Drops the particle components that came with the template, so the emitter holds those of the
    // file alone.
    emitter.ClearParticleComponents();
    // A file that did not load gives no emitter: saving one would write over the file.
    if (Report unread; !LoadParticleComponents(path, id, unread)) {
        PreviewECS->DestroyEntity(id);
        return 0;
    }
    PreviewECS->GetComponent<Transform>(id).Translation() = vector2D(0.0f, 0.0f);
    // The sprite is read once the file's components are in and before Init, the same order as for
    // a picked sprite file.
    emitter.ReadSprite();
    Entity(id, PreviewECS).Init();
    // Comes last so that the recorded form includes whatever loading and Init set; taken earlier,
    // an untouched emitter could already count as edited.
    MarkSaved(id);
    return id;
}

unsigned ParticleEditorPannel::AddEmitter() {
    const unsigned id = EmitterFromTemplate("Emitter");
    if (id == 0)
        return 0;
    PreviewECS->GetComponent<Transform>(id).Translation() = vector2D(0.0f, 0.0f);
    Entity(id, PreviewECS).Init();
    MarkSaved(id);
    // MarkSaved has just recorded "Emitter" as this emitter's file, though it was opened from
    // none. With the record emptied, saving it while a readable Emitter.json exists counts as
    // replacing another effect and raises the question.
    mFileNames[id].clear();
    return id;
}

bool ParticleEditorPannel::LoadParticleComponents(const std::string& path, unsigned entity, Report& report) {
    auto* emitters = PreviewECS != nullptr ? PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
    ParticleEmitter* emitter = emitters != nullptr ? emitters->Find(entity) : nullptr;
    if (emitter == nullptr)
        return report.Fail("Particle editor: entity " + std::to_string(entity) + " has no ParticleEmitter; " + path +
                           " was not loaded");
    // The file's line is written by the read; the console shows it again.
    Report problem;
    if (emitter->AppendParticleFile(path, problem))
        return true;
    if (PanelHost != nullptr)
        PanelHost->ConsoleLine(problem.Text());
    return report.Keep(problem.Text());
}

// SaveEmitter also returns false after putting the replace question, whatever the answer, so false
// does not always mean that an error occurred.
bool ParticleEditorPannel::SaveSelected() {
    if (SelectedEmitter == nullptr || PreviewECS == nullptr)
        return false;
    return SaveEmitter(mSelectedId);
}

void ParticleEditorPannel::DeleteEmitter(unsigned entity) {
    if (PreviewECS == nullptr)
        return;
    PreviewECS->DestroyEntity(entity);
    // Both records go with the entity, so UnsavedFiles and SaveEdited no longer visit it and its
    // id carries no old file name.
    mSavedForms.erase(entity);
    mFileNames.erase(entity);
    // The selection is cleared even when the deleted emitter was not the selected one.
    Select(0);
}

void ParticleEditorPannel::TakePickedFile() {
    std::string path;
    if (!mPicker.TakeChoice(path) || path.empty())
        return;
    // The purpose is copied and reset before acting, so one choice is used for one action.
    const Pick picked = mPicking;
    mPicking = Pick::None;
    // Folder and last extension are dropped: "Data/Textures/smoke.png" gives "smoke".
    const std::string stem = fs::path(path).stem().string();
    switch (picked) {
    case Pick::ParticleFile:
        OpenParticleFile(path);
        break;
    case Pick::SpriteFile:
        // The selection may have been dropped while the picker was open; the choice then has no
        // effect. The same holds for a texture.
        if (Report refused;
            SelectedEmitter != nullptr && ContentName::Accept(stem, "particle sprite file", path, refused)) {
            SelectedEmitter->GetSpriteFilename() = stem;
            SelectedEmitter->ReadSprite();
            SelectedEmitter->Init();
        }
        break;
    case Pick::Texture:
        if (Report refused; SelectedEmitter != nullptr && ContentName::Accept(stem, "texture", path, refused)) {
            SpriteData& sprite = SelectedEmitter->GetSprite();
            // The grid is read before the source is replaced, so a sheet cut into 4 columns and 2
            // rows stays cut that way with the new texture. Without a source the sprite's own
            // counts are used.
            const int cols = sprite.Source != nullptr ? sprite.Source->GetCols() : sprite.Cols;
            const int rows = sprite.Source != nullptr ? sprite.Source->GetRows() : sprite.Rows;
            sprite.Texture = stem;
            if (mSources != nullptr)
                sprite.Source = mSources->GetSpriteSource(stem, cols, rows);
        }
        break;
    case Pick::None:
        break;
    }
}

void ParticleEditorPannel::DrawMainWindow() {
    ImGuiWindowFlags flags = ImGuiWindowFlags_MenuBar;
    if (Fullscreen) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->WorkPos);
        ImGui::SetNextWindowSize(viewport->WorkSize);
        // Without docking the panes are windows of their own: the main window stays behind them.
        flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus;
    }
    // In fullscreen no close button is offered. Otherwise closing the window clears mWindowOpen,
    // and Draw then skips the main window and its panes.
    ImGui::Begin(kWindow, Fullscreen ? nullptr : &mWindowOpen, flags);
    // A window that never comes to the front starts behind all others, the host window too: it is
    // put in front as it appears, and the panes, which appear after it, in front of it.
    if (ImGui::IsWindowAppearing())
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    DrawMenuBar();
    ImGui::End();
}

void ParticleEditorPannel::DrawMenuBar() {
    // EndMenuBar and EndMenu may be called only when their Begin call returned true, unlike End,
    // which every Begin of a window needs.
    if (!ImGui::BeginMenuBar())
        return;
    if (ImGui::BeginMenu("Open")) {
        if (ImGui::MenuItem("Particle File")) {
            mPicker.Open("Particle Files (*.json)", "./Data/ParticleBehaviours", ".json");
            mPicking = Pick::ParticleFile;
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Save")) {
        if (SelectedEmitter != nullptr && ImGui::MenuItem("Selected Particle"))
            SaveSelected();
        ImGui::EndMenu();
    }
    // The menu serves as a button: opening it already leaves the mode. Only the host's flag is
    // cleared here; the camera's view comes back through RestoreCamera, which is a separate call.
    if (ImGui::BeginMenu("Back to Editor")) {
        if (PanelHost != nullptr)
            PanelHost->mParticleMode = false;
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Options")) {
        if (ImGui::MenuItem("Toggle Fullscreen"))
            Fullscreen = !Fullscreen;
        if (ImGui::MenuItem("Toggle White Background") && PreviewECS != nullptr) {
            const unsigned white = PreviewECS->EManager().GetIDByName("ParticleBkgWhite");
            auto* sprites = PreviewECS->FindComponentManager<Sprite>();
            // Hide() gives a reference to the flag, so assigning to it flips the sprite's
            // visibility in place. Nothing happens when the backdrop has no id or no sprite.
            if (Sprite* sprite = sprites != nullptr && white != 0 ? sprites->Find(white) : nullptr)
                sprite->Hide() = !sprite->Hide();
        }
        ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
}

void ParticleEditorPannel::DrawEmitterSystems() {
    ImGui::Begin("Emitter Systems");
    auto* emitters = PreviewECS != nullptr ? PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
    if (emitters != nullptr)
        emitters->CollectIds(mIds);
    else
        mIds.clear();
    // Sorting by id keeps the rows in a steady order, whatever order the store hands the ids out
    // in.
    std::sort(mIds.begin(), mIds.end());
    // Deletion waits until the loop is over, so the store does not change while its emitters are
    // being listed and the open popup is closed properly first.
    unsigned doomed = 0;
    // Kept apart from mIds.empty(), since the ids may all belong to destroyed entities, and "No
    // Emitters" is due then too.
    bool listed = false;
    for (unsigned id : mIds) {
        if (PreviewECS->EntityIsDestroyed(id))
            continue;
        listed = true;
        // Every row uses the label "##emitter"; the pushed entity id keeps the rows and their
        // context menus distinct for ImGui.
        ImGui::PushID(static_cast<int>(id));
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
        if (id == mSelectedId)
            flags |= ImGuiTreeNodeFlags_Selected;
        // NoTreePushOnOpen means no TreePop is needed. The name goes through "%s" so that a
        // percent sign in it is not read as a format.
        ImGui::TreeNodeEx("##emitter", flags, "%s", DrawnName::Of(PreviewECS->EManager().NameOf(id)));
        if (ImGui::IsItemClicked())
            Select(id);
        if (ImGui::BeginPopupContextItem("EmitterMenu")) {
            if (ImGui::MenuItem("Delete"))
                doomed = id;
            ImGui::EndPopup();
        }
        ImGui::PopID();
    }
    if (!listed)
        ImGui::TextUnformatted("No Emitters");
    if (doomed != 0)
        DeleteEmitter(doomed);
    ImGui::Separator();
    if (CentredButton("Add Emitter", 0.5f))
        AddEmitter();
    ImGui::End();
}

void ParticleEditorPannel::DrawEmitterSettings() {
    ImGui::Begin("Emitter Settings");
    if (SelectedEmitter == nullptr) {
        ImGui::TextUnformatted("No Emitter Selected");
    } else {
        ImGui::TextUnformatted("Name: ");
        ImGui::SameLine();
        DrawnName::Field("##name", mNameEdit);
        // An emptied name is kept as "Deez"; the field shows it once it is left.
        const bool editing = ImGui::IsItemActive();
        if (mNameEdit.empty() && !editing)
            mNameEdit = "Deez";
        EntityManager& names = PreviewECS->EManager();
        const std::string& stored = names.NameOf(mSelectedId);
        const bool empty = mNameEdit.empty();
        // The name is stored only when it differs. While the field is cleared and still being
        // edited, the entity is already called "Deez" but the field stays empty for typing. The
        // name matters beyond display: SaveEmitter builds the file path from it.
        if (empty ? stored != "Deez" : stored != mNameEdit)
            names.UpdateName(mSelectedId, empty ? std::string("Deez") : mNameEdit);
        ImGui::Separator();
        DrawComponentList(*SelectedEmitter);
    }
    ImGui::Separator();
    DrawAddComponent();
    ImGui::End();
}

void ParticleEditorPannel::DrawAddComponent() {
    if (CentredButton("Add Component", 0.75f))
        ImGui::OpenPopup("AddComponent");
    if (!ImGui::BeginPopup("AddComponent"))
        return;
    for (const std::string& name : mComponentNames) {
        // MenuItem is evaluated first so that each name is drawn even when no emitter is selected;
        // a click then does nothing.
        if (!ImGui::MenuItem(name.c_str()) || SelectedEmitter == nullptr || mFactory == nullptr)
            continue;
        // Acts from the next update on; the emitter is not restarted.
        SelectedEmitter->AddParticleComponent(mFactory->Create(name));
    }
    ImGui::EndPopup();
}

void ParticleEditorPannel::DrawPreview() {
    ImGui::Begin("Preview");
    if (PreviewECS != nullptr) {
        if (mGfx != nullptr)
            mGfx->BeginRender();
        // The preview advances here, one update for each time this window is drawn.
        PreviewECS->Update();
        PreviewECS->Draw();
        if (mGfx != nullptr)
            mGfx->EndRender();
        if (ImGuiLayer* layer = mSys != nullptr ? mSys->GetGuiLayer() : nullptr)
            layer->ScreenshotGame();
    }

    const ImVec2 window = ImGui::GetWindowSize();
    // Fits a 16:9 image into the window. At 1600 by 450, 450/9 = 50 is not above 1600/16 = 100, so
    // the height decides and the image is 800 by 450. At 800 by 900, 100 is above 50, so the width
    // decides and it is again 800 by 450.
    ImVec2 size(window.y / 9.0f * 16.0f, window.y);
    if (window.y / 9.0f > window.x / 16.0f)
        size = ImVec2(window.x, window.x / 16.0f * 9.0f);
    // Read before the image is submitted, because that moves the cursor; the gizmo needs the
    // image's top left corner.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    // The texture coordinates run from (0, 1) to (1, 0), which flips the image vertically: OpenGL
    // textures start at the bottom row, ImGui images at the top.
    ImGui::Image(TextureId(PanelHost != nullptr ? PanelHost->GameViewTexture() : 0u), size, ImVec2(0.0f, 1.0f),
                 ImVec2(1.0f, 0.0f));

    const bool focused = ImGui::IsWindowFocused();
    // A click while the window has focus switches the gizmo on, and it stays on over later frames
    // until the focus is lost.
    if (focused && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        mPreviewClicked = true;
    if (!focused)
        mPreviewClicked = false;
    if (mPreviewClicked && SelectedEmitter != nullptr)
        DrawGizmo(corner.x, corner.y, size.x, size.y);
    ImGui::End();
}

void ParticleEditorPannel::DrawGizmo(float left, float top, float width, float height) {
    Camera* camera = mCameras != nullptr ? mCameras->GetMainCamera() : nullptr;
    // PreviewECS is not tested here: DrawPreview calls this only with an emitter selected, and
    // Select finds one only in an existing store.
    auto* transforms = PreviewECS->FindComponentManager<Transform>();
    Transform* transform = transforms != nullptr ? transforms->Find(mSelectedId) : nullptr;
    if (camera == nullptr || transform == nullptr)
        return;
    const glm::mat4 projection = mRenderer != nullptr ? mRenderer->GetProjection(true) : glm::mat4(1.0f);
    // With left control held the gizmo gets these steps of 0.5 per axis; a null pointer leaves the
    // movement free.
    const float snap[3] = {0.5f, 0.5f, 0.5f};
    // The gizmo maps the preview's view onto the image, so it shares the image's corner.
    PlaceWithGizmo(*transform, camera->GetTranslation(), projection, left, top, width, height, Gizmo::TRANSLATE,
                   KeyHeld(kLeftControl) ? snap : nullptr);
}
