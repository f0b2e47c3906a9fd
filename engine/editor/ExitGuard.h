#pragma once
#include <string>
#include <vector>

class ImGuiPannel;

// Closing the editor with unsaved changes: before the window closes, play is stopped and, when a
// save would change a file, a question asks whether to save the changes, discard them or stay.
class ExitGuard {
public:
    static constexpr const char* kCaption = "Unsaved Changes";
    enum Answer : int { Save = 0, Discard = 1, Cancel = 2 };

    explicit ExitGuard(ImGuiPannel* host) : mHost(host) {}

    // The window was asked to close: true when it may close now; otherwise false, after stopping
    // play or asking the question (the window then closes once it is answered with save or discard).
    bool MayClose();
    // Once per editor frame: goes on with a close that waited for play to stop.
    void Update();

private:
    enum class State { Editing, StoppingPlay, Asking, Closing };

    // With play stopped: closes when nothing is unsaved, otherwise asks.
    bool Decide();
    void Answered(int answer);
    // Asks the window to close again (the launcher then calls MayClose).
    static void RequestClose();

    ImGuiPannel* mHost;
    State mState = State::Editing;
};
