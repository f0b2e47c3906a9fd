#pragma once
#include "core/Module.h"
#include "editor/ImGuiPannel.h"

// The in-engine editor layer. Owned and driven by the system module, never registered.
class ImGuiLayer : public Module {
public:
    // The editor theme: 0 Light, 1 Dark, any other value a custom theme.
    enum Style : int { Light = 0, Dark = 1 };

    void Init() override;
    void Update() override;
    void Shutdown() override;
    // Renders the frame's editor drawing into the current frame buffer.
    void Render();

    // Applies the theme to the whole editor.
    void setColors(Style style, float alpha);

    ImGuiPannel& GetPannel() { return mPannel; }

    Style style = Dark;
    float styleAlpha = 1.0f;
    // Set while the game plays in the maximised game view.
    bool maximizeOnPlay = false;
    // Centre of the game view in window coordinates.
    float gameViewCenterX = 0.0f;
    float gameViewCenterY = 0.0f;

private:
    ImGuiPannel mPannel;
};
