#pragma once

// The editor's panel host: holds the editor windows and draws them once a frame.
class ImGuiPannel {
public:
    // Starts the editor in edit mode: the clock is frozen.
    void Init();
    // Draws every editor window of the frame.
    void Pannel();

    // Only the particle editor is drawn (Page Up toggles it); emitters then run on real time.
    bool mParticleMode = false;
};
