/*
 * Turns calls on an untyped layer reference into calls on the ImGuiLayer behind it. The calls that
 * take a reference cast it unchecked, so it must point at a live ImGuiLayer. The selection,
 * console and camera calls get no reference: they look up the panel host through the system
 * module, and without one they do nothing or give an empty selection.
 */
#include "editor/ImGuiLayerView.h"

#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/SceneViewPannel.h"
#include "editor/Script.h"

namespace {
// The layer a reference from the engine below stands for: the system module holds only ImGuiLayers.
ImGuiLayer& LayerOf(EditorLayerRef layer) { return *static_cast<ImGuiLayer*>(layer); }

// The panel host of the layer the system module holds, or null.
ImGuiPannel* SystemHost() {
    auto* layer = static_cast<ImGuiLayer*>(ImGuiLayerView::Instance().Attached(QWEngine::Instance()));
    return layer != nullptr ? layer->GetPannel() : nullptr;
}
} // namespace

ImGuiLayerView& ImGuiLayerView::Instance() {
    static ImGuiLayerView view;
    return view;
}

// Hands over a raw pointer that nothing here keeps, so the caller has to end the layer. Init is
// not run here either.
EditorLayerRef ImGuiLayerView::Create(IEngine* engine) {
    auto* layer = new ImGuiLayer();
    layer->SetParent(engine);
    return layer;
}

EditorLayerRef ImGuiLayerView::Attached(IEngine& engine) {
    auto* sys = engine.Get<QWSys>();
    return sys != nullptr ? sys->GetGuiLayer() : nullptr;
}

void ImGuiLayerView::Init(EditorLayerRef layer) { LayerOf(layer).Init(); }

void ImGuiLayerView::Shutdown(EditorLayerRef layer) { LayerOf(layer).Shutdown(); }

// The order matters: the panels draw into the ImGui frame, and Render ends that frame, so no
// window can be drawn after it.
void ImGuiLayerView::Frame(EditorLayerRef ref) {
    ImGuiLayer& layer = LayerOf(ref);
    layer.Update();
    layer.DrawPanel();
    layer.Render();
}

bool ImGuiLayerView::MaximizedOnPlay(EditorLayerRef layer) { return LayerOf(layer).mMaximizeOnPlay; }

void ImGuiLayerView::StopPlay(EditorLayerRef layer) {
    if (ImGuiPannel* host = LayerOf(layer).GetPannel())
        host->GetSceneViewPannel()->StopPlay();
}

bool ImGuiLayerView::MayClose(EditorLayerRef layer) { return LayerOf(layer).MayClose(); }

glm::vec2 ImGuiLayerView::ViewCenter(EditorLayerRef layer) { return LayerOf(layer).mViewCenter; }

glm::vec2 ImGuiLayerView::ViewSize(EditorLayerRef layer) { return LayerOf(layer).mViewSize; }

int ImGuiLayerView::Style(EditorLayerRef layer) { return static_cast<int>(LayerOf(layer).mStyle); }

// Storing the style alone would leave the old colours on screen, so the palette is applied at
// once, at full alpha.
void ImGuiLayerView::SetStyle(EditorLayerRef ref, int style) {
    ImGuiLayer& layer = LayerOf(ref);
    layer.mStyle = static_cast<ImGuiLayer::Style>(style);
    layer.setColors(layer.mStyle, 1.0f);
}

bool ImGuiLayerView::ParticleMode(EditorLayerRef ref) {
    ImGuiLayer& layer = LayerOf(ref);
    return layer.GetPannel() != nullptr && layer.GetPannel()->mParticleMode;
}

void ImGuiLayerView::UpdateScripts(ECS& store) { Script::UpdateStore(store); }

void ImGuiLayerView::DetachScripts(ECS& store) { Script::DetachStore(store); }

// Gives the addresses of the host's own fields, not copies: the caller sees the live selection,
// and the pointers end with the host.
SceneEditorHooks::Selection ImGuiLayerView::EditorSelection() {
    ImGuiPannel* host = SystemHost();
    if (host == nullptr)
        return {};
    return {&host->mSelectedPackageName, &host->mSelectedLayerName, &host->mSelectedLayer};
}

void ImGuiLayerView::ConsoleLine(const std::string& line) {
    if (ImGuiPannel* host = SystemHost())
        host->ConsoleLine(line);
}

// The scene view keeps the camera's address, so the camera must outlive that use.
void ImGuiLayerView::ShowInSceneView(Camera& camera) {
    if (ImGuiPannel* host = SystemHost())
        host->GetSceneViewPannel()->mCamera = &camera;
}
