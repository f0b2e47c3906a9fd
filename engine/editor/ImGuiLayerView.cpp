#include "editor/ImGuiLayerView.h"

#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/SceneViewPannel.h"
#include "editor/Script.h"

namespace {
// The panel host of the layer the system module holds, or null.
ImGuiPannel* SystemHost() {
    ImGuiLayer* layer = ImGuiLayerView::Instance().Attached(QWEngine::Instance());
    return layer != nullptr ? layer->GetPannel() : nullptr;
}
} // namespace

ImGuiLayerView& ImGuiLayerView::Instance() {
    static ImGuiLayerView view;
    return view;
}

ImGuiLayer* ImGuiLayerView::Create(IEngine* engine) {
    auto* layer = new ImGuiLayer();
    layer->SetParent(engine);
    return layer;
}

ImGuiLayer* ImGuiLayerView::Attached(IEngine& engine) {
    auto* sys = engine.Get<QWSys>();
    return sys != nullptr ? sys->GetGuiLayer() : nullptr;
}

void ImGuiLayerView::Init(ImGuiLayer& layer) { layer.Init(); }

void ImGuiLayerView::Shutdown(ImGuiLayer& layer) { layer.Shutdown(); }

void ImGuiLayerView::Frame(ImGuiLayer& layer) {
    layer.Update();
    layer.DrawPanel();
    layer.Render();
}

bool ImGuiLayerView::MaximizedOnPlay(ImGuiLayer& layer) { return layer.mMaximizeOnPlay; }

void ImGuiLayerView::StopPlay(ImGuiLayer& layer) {
    if (ImGuiPannel* host = layer.GetPannel())
        host->GetSceneViewPannel()->StopPlay();
}

bool ImGuiLayerView::MayClose(ImGuiLayer& layer) { return layer.MayClose(); }

glm::vec2 ImGuiLayerView::ViewCenter(ImGuiLayer& layer) { return layer.mViewCenter; }

glm::vec2 ImGuiLayerView::ViewSize(ImGuiLayer& layer) { return layer.mViewSize; }

int ImGuiLayerView::Style(ImGuiLayer& layer) { return static_cast<int>(layer.mStyle); }

void ImGuiLayerView::SetStyle(ImGuiLayer& layer, int style) {
    layer.mStyle = static_cast<ImGuiLayer::Style>(style);
    layer.setColors(layer.mStyle, 1.0f);
}

bool ImGuiLayerView::ParticleMode(ImGuiLayer& layer) {
    return layer.GetPannel() != nullptr && layer.GetPannel()->mParticleMode;
}

void ImGuiLayerView::UpdateScripts(ECS& store) { Script::UpdateStore(store); }

void ImGuiLayerView::DetachScripts(ECS& store) { Script::DetachStore(store); }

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

void ImGuiLayerView::ShowInSceneView(Camera& camera) {
    if (ImGuiPannel* host = SystemHost())
        host->GetSceneViewPannel()->mCamera = &camera;
}
