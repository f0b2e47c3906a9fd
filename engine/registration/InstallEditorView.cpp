// Installs the editor layer's views for the system module and the scenes when the library loads.
#include "core/EditorView.h"
#include "editor/ImGuiLayerView.h"
#include "scene/SceneEditorHooks.h"

namespace {
struct InstallEditorLayerView {
    InstallEditorLayerView() {
        EditorView::Install(&ImGuiLayerView::Instance());
        SceneEditorHooks::Install(&ImGuiLayerView::Instance());
    }
} sInstallEditorLayerView;
} // namespace
