#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Report.h"
#include "editor/FilePicker.h"

class Camera;
class ECS;
class ECSArchetype;
class IEngine;
class ImGuiLayer;
class ImGuiPannel;
class ParticleComponent;
class ParticleEmitter;
class QWCameraController;
class QWGfx;
class QWMeshManager;
class QWParticleComponentFactory;
class QWRenderer;
class QWShaderManager;
class QWSpriteSourceManager;
class QWSys;
class Scene;
struct ImFont;

// The editor's particle mode: a preview layer of its own (two backdrops and any number of emitters
// made from the template object), the emitter list, the selected emitter's settings and particle
// components, a live preview with a move gizmo, and saving the selected emitter as a particle file.
// Drawn by the panel host instead of the other editor windows while its particle mode is on.
class ParticleEditorPannel {
public:
    // What the file picker was opened for.
    enum class Pick { None, ParticleFile, SpriteFile, Texture };

    static constexpr const char* kTemplatePath = "./Data/Objects/ParticleTemplate.json";
    static constexpr int kMinGrid = 1;
    static constexpr int kMaxGrid = 100;

    explicit ParticleEditorPannel(ImGuiPannel* host);
    ~ParticleEditorPannel();
    ParticleEditorPannel(const ParticleEditorPannel&) = delete;
    ParticleEditorPannel& operator=(const ParticleEditorPannel&) = delete;

    // The whole mode, once per editor frame. Needs a current ImGui frame. The first draw keeps the
    // main camera as it was; the preview then sets its own view.
    void Draw();
    // Back to the editor: the main camera gets the view it had before the first draw of the mode.
    void RestoreCamera();
    // Appends the components of a particle file to the emitter of that preview entity. Elements that
    // are no object, have no "type" string or name an unregistered type are skipped, each with a line.
    // False, with the line in `report`, when the file did not load; why is then in the console too.
    bool LoadParticleComponents(const std::string& path, unsigned entity, Report& report);

    // What "Open" > "Particle File" does with a chosen path: a new emitter named after the file,
    // holding the file's components. The new entity's id, 0 when nothing was made (also when the
    // file did not load).
    unsigned OpenParticleFile(const std::string& path);
    // What "Add Emitter" does: a new emitter entity "Emitter" from the template. Its id, or 0.
    unsigned AddEmitter();
    // What "Save" > "Selected Particle" does. False (with one line, in the console too) when nothing
    // was written.
    bool SaveSelected();
    static constexpr const char* kReplaceCaption = "Replace Particle";
    // The particle files of the emitters edited since they were opened, made or last saved.
    std::vector<std::string> UnsavedFiles() const;
    // Saves every edited emitter as its particle file; the files that were not saved.
    std::vector<std::string> SaveEdited();

    // The selected emitter, or null; checked against the preview store every frame.
    ParticleEmitter* SelectedEmitter = nullptr;
    unsigned SelectedEntity() const { return mSelectedId; }
    void Select(unsigned entity);
    // The preview store and its archetype store; null until the first draw.
    ECS* PreviewECS = nullptr;
    ECSArchetype* PreviewArchetypes = nullptr;
    ImGuiPannel* PanelHost = nullptr;
    bool Fullscreen = true;

    FilePicker& Picker() { return mPicker; }
    Pick Picking() const { return mPicking; }
    bool WindowOpen() const { return mWindowOpen; }
    bool PreviewClicked() const { return mPreviewClicked; }

private:
    void Bind();
    void SetUpCamera();
    void CreatePreview();
    // The selection is dropped when its entity or emitter is gone.
    void CheckSelection();
    void TakePickedFile();
    // Reads the template object into a new entity of that name. Its id, 0 (after one line) when the
    // template cannot be read or lacks an emitter or a transform.
    unsigned EmitterFromTemplate(const std::string& name);
    void DeleteEmitter(unsigned entity);
    // Saves that emitter as the particle file of its name; false (with one line, in the console too)
    // when nothing was written. The file of another effect (one the emitter was not opened from or
    // saved as) is replaced only once the question "Replace Particle" is answered Replace; without
    // `ask` it is left alone and reported.
    bool SaveEmitter(unsigned entity, bool ask = true);
    bool WriteEmitter(unsigned entity);
    // What saving the emitter would write (its name, its components and its sprite settings); empty
    // when the entity holds no emitter. An edit is what makes it differ from the one kept last.
    std::string SavedForm(unsigned entity) const;
    // The emitter's form from now on counts as saved.
    void MarkSaved(unsigned entity);

    void DrawMainWindow();
    void DrawMenuBar();
    void DrawEmitterSystems();
    void DrawEmitterSettings();
    void DrawComponentList(ParticleEmitter& emitter);
    void DrawAddComponent();
    void DrawPreview();
    void DrawGizmo(float left, float top, float width, float height);
    void DrawExtraSettings();
    void DrawEmitterFields(ParticleEmitter& emitter);
    void DrawShaderFields(ParticleEmitter& emitter);
    void DrawSpriteFields(ParticleEmitter& emitter);
    // A framed header, open at first, in the small Black font with padding (4, 4).
    bool Header(const char* label);

    IEngine* mBound = nullptr;
    QWSys* mSys = nullptr;
    QWGfx* mGfx = nullptr;
    QWRenderer* mRenderer = nullptr;
    QWCameraController* mCameras = nullptr;
    QWShaderManager* mShaders = nullptr;
    QWSpriteSourceManager* mSources = nullptr;
    QWMeshManager* mMeshes = nullptr;
    QWParticleComponentFactory* mFactory = nullptr;

    std::unique_ptr<Scene> mPreview;
    unsigned mSelectedId = 0;
    bool mWindowOpen = true;
    bool mPreviewClicked = false;
    std::string mNewShaderName = "NewShader";
    std::string mNameEdit;
    FilePicker mPicker;
    Pick mPicking = Pick::None;
    // Kept between frames: the emitters' ids and the component waiting to be removed.
    std::vector<unsigned> mIds;
    std::vector<std::string> mComponentNames;
    // The main camera as the editor had it, while the mode shows the preview's view.
    Camera* mCameraKept = nullptr;
    std::unique_ptr<Camera> mCameraBefore;
    // Per emitter entity, its form when it was opened, made or last saved.
    std::map<unsigned, std::string> mSavedForms;
    // Per emitter entity, the name of the particle file it was opened from or saved as ("" for one
    // made in the editor).
    std::map<unsigned, std::string> mFileNames;
};
