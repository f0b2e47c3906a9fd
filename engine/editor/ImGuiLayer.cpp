#include "editor/ImGuiLayer.h"

void ImGuiLayer::Init() {
    mPannel.Init();
    setColors(style, 1.0f);
}

void ImGuiLayer::Update() {}

void ImGuiLayer::Render() {}

void ImGuiLayer::Shutdown() {}

void ImGuiLayer::setColors(Style newStyle, float alpha) {
    style = newStyle;
    styleAlpha = alpha;
}
