#pragma once
#include "core/EditorView.h"
#include "scene/SceneEditorHooks.h"

// The editor's side of the views the engine below it has of the editor layer: the system module's
// (create, drive and ask the layer) and the scenes' (scripts, selection and scene view camera).
class ImGuiLayerView : public EditorView, public SceneEditorHooks {
public:
    static ImGuiLayerView& Instance();

    EditorLayerRef Create(IEngine* engine) override;
    EditorLayerRef Attached(IEngine& engine) override;
    void Init(EditorLayerRef layer) override;
    void Shutdown(EditorLayerRef layer) override;
    void Frame(EditorLayerRef layer) override;
    bool MaximizedOnPlay(EditorLayerRef layer) override;
    void StopPlay(EditorLayerRef layer) override;
    bool MayClose(EditorLayerRef layer) override;
    glm::vec2 ViewCenter(EditorLayerRef layer) override;
    glm::vec2 ViewSize(EditorLayerRef layer) override;
    int Style(EditorLayerRef layer) override;
    void SetStyle(EditorLayerRef layer, int style) override;
    bool ParticleMode(EditorLayerRef layer) override;

    void UpdateScripts(ECS& store) override;
    void DetachScripts(ECS& store) override;
    Selection EditorSelection() override;
    void ShowInSceneView(Camera& camera) override;
    void ConsoleLine(const std::string& line) override;
};
