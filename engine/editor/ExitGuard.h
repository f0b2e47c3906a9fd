#pragma once
#include <functional>
#include <string>
#include <vector>

class ImGuiPannel;

// Leaving work with unsaved changes: closing the editor, or leaving the current package for another
// one. Play is stopped first (what is unsaved is the package as edited, which comes back once play
// has stopped); then, when something would be lost, a question asks whether to save the changes,
// discard them or stay. Closing asks about every editor that holds changes (the package's layers and
// files, the archetype editor, the particle editor); leaving the package asks about the package's
// files. Both name the edits that no file holds (the behaviour-tree graph): those cannot be saved,
// and when nothing else is unsaved the question offers only to discard them or stay.
class ExitGuard {
public:
    static constexpr const char* kCaption = "Unsaved Changes";
    enum Answer : int { Save = 0, Discard = 1, Cancel = 2 };

    explicit ExitGuard(ImGuiPannel* host) : mHost(host) {}

    // The window was asked to close: true when it may close now; otherwise false, after stopping
    // play or asking the question (the window then closes once it is answered with save or discard).
    bool MayClose();
    // The designer leaves the current package (a switch to another one, its deletion, a new one):
    // `leave` runs now when nothing of the package is unsaved, otherwise once the question is answered
    // with discard, or with save and everything saved; never on cancel. Ignored while another
    // question or close is under way.
    void LeavePackage(std::function<void()> leave);
    // Once per editor frame: goes on with a close or a leave that waited for play to stop.
    void Update();

    // The files closing now would leave unsaved, one line per file.
    std::vector<std::string> UnsavedOnClose() const;
    // What leaving the current package now would lose.
    std::vector<std::string> UnsavedOnLeave() const;
    // Edits that no file holds (closing or leaving loses them; they cannot be saved).
    std::vector<std::string> HeldInMemory() const;

private:
    enum class State { Editing, StoppingPlay, Asking, Closing };
    enum class Purpose { Close, Leave };

    // Stops play when it runs, and waits for a package switch under way; false when play cannot stop
    // (scripts build).
    bool StopPlay();
    // With play stopped: goes on when nothing is unsaved, otherwise asks.
    bool Decide();
    void Answered(int answer);
    // Saves what the question named; false (with a line saying what was not saved) when not all of it.
    bool SaveAll();
    // Goes on with what was asked for: the close or the leave.
    void Proceed();
    // Asks the window to close again (the launcher then calls MayClose).
    static void RequestClose();

    ImGuiPannel* mHost;
    State mState = State::Editing;
    Purpose mPurpose = Purpose::Close;
    std::function<void()> mLeave;
};
