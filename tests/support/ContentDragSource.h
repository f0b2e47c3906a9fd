#pragma once
#include <string>

#include <imgui.h>

namespace qwtest {

// A window "Drag Source" at (x, 40), 200 x 200, whose one button drags a content-browser entry: the
// payload "Content_Browser_Item" holding `file` and its NUL. Drawn in every frame of a drag.
inline void ContentDragSource(const std::string& file, float x) {
    const std::string payload = file + '\0';
    ImGui::SetNextWindowPos(ImVec2(x, 40.0f));
    ImGui::SetNextWindowSize(ImVec2(200.0f, 200.0f));
    ImGui::Begin("Drag Source");
    ImGui::Button("entry", ImVec2(150.0f, 150.0f));
    if (ImGui::BeginDragDropSource()) {
        ImGui::SetDragDropPayload("Content_Browser_Item", payload.data(), payload.size());
        ImGui::EndDragDropSource();
    }
    ImGui::End();
}

} // namespace qwtest
