#pragma once

#include <imgui.h>

namespace qwtest {

// An ImGui context of its own for a test, without a window or a renderer: display size set, font
// atlas built, no layout file. Frames are fed by setting io's mouse and calling NewFrame/EndFrame.
class HeadlessImGui {
public:
    explicit HeadlessImGui(ImVec2 displaySize = ImVec2(800.0f, 600.0f)) : mContext(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = displaySize;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    ~HeadlessImGui() { ImGui::DestroyContext(mContext); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

private:
    ImGuiContext* mContext;
};

} // namespace qwtest
