#pragma once
#include "core/EditorView.h"
#include "scene/SceneEditorHooks.h"

// The editor's side of the views the engine below it has of the editor layer: the system module's
// (create, drive and ask the layer) and the scenes' (scripts, selection and scene view camera).
class ImGuiLayerView : public EditorView, public SceneEditorHooks {
public:
    static ImGuiLayerView& Instance();

    ImGuiLayer* Create(IEngine* engine) override;
    ImGuiLayer* Attached(IEngine& engine) override;
    void Init(ImGuiLayer& layer) override;
    void Shutdown(ImGuiLayer& layer) override;
    void Frame(ImGuiLayer& layer) override;
    bool MaximizedOnPlay(ImGuiLayer& layer) override;
    void StopPlay(ImGuiLayer& layer) override;
    bool MayClose(ImGuiLayer& layer) override;
    glm::vec2 ViewCenter(ImGuiLayer& layer) override;
    glm::vec2 ViewSize(ImGuiLayer& layer) override;
    int Style(ImGuiLayer& layer) override;
    void SetStyle(ImGuiLayer& layer, int style) override;
    bool ParticleMode(ImGuiLayer& layer) override;

    void UpdateScripts(ECS& store) override;
    void DetachScripts(ECS& store) override;
    Selection EditorSelection() override;
    void ShowInSceneView(Camera& camera) override;
    void ConsoleLine(const std::string& line) override;
};
