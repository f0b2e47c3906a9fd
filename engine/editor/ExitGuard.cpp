/*
 * Holds back a close or a package switch until play has stopped and unsaved work is dealt with.
 * Both requests take the same path: StopPlay, then Decide, which either proceeds at once or opens
 * a question whose reply reaches Answered. Since stopping and answering can take several frames,
 * mState, mPurpose and mLeave carry the one request under way, and Update resumes it after a wait.
 * Closing is final: once it is reached, MayClose keeps returning true.
 */
#include "editor/ExitGuard.h"

#include <algorithm>
#include <iostream>

#include "core/ContentName.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "platform/WindowSystem.h"
#include "editor/BehaviourEditorPannel.h"
#include "editor/ImGuiPannel.h"
#include "editor/ObjectPannel.h"
#include "editor/ParticleEditorPannel.h"
#include "editor/SceneViewPannel.h"
#include "graphics/GLCall.h"
#include "scene/QWSceneManager.h"
#include "scene/ScenePackage.h"

namespace {

// A missing host, engine or manager all come out as null, so callers need a single check.
QWSceneManager* Scenes(ImGuiPannel* host) {
    IEngine* engine = host != nullptr ? host->GetEngine() : nullptr;
    return engine != nullptr ? engine->Get<QWSceneManager>() : nullptr;
}

} // namespace

bool ExitGuard::MayClose() {
    switch (mState) {
    case State::Closing:
        return true;
    // A request is already under way; a repeated close must not start a second question.
    case State::StoppingPlay:
    case State::Asking:
        return false;
    case State::Editing:
        break;
    }
    mPurpose = Purpose::Close;
    mLeave = nullptr;
    if (!StopPlay())
        return false;
    // StopPlay returns true both when play was already stopped and when it has just begun to stop;
    // only the state tells them apart.
    if (mState == State::StoppingPlay)
        return false;
    return Decide();
}

void ExitGuard::LeavePackage(std::function<void()> leave) {
    if (mState != State::Editing || !leave)
        return;
    mPurpose = Purpose::Leave;
    // Stored before play is stopped, because Decide may run it within this very call.
    mLeave = std::move(leave);
    if (!StopPlay()) {
        // Dropped so that a refused leave cannot run with a later request.
        mLeave = nullptr;
        return;
    }
    if (mState == State::Editing)
        Decide();
}

bool ExitGuard::StopPlay() {
    // A switch under way (Stop's way back to the edited package among them) is waited for: what is
    // unsaved is known once the package it ends on is there.
    if (Time::IsFrozen()) {
        QWSceneManager* scenes = Scenes(mHost);
        if (scenes != nullptr && scenes->SwitchPending())
            mState = State::StoppingPlay;
        return true;
    }
    // Without a scene view there is nothing to stop play with, so the request goes on as if it
    // were stopped.
    if (mHost == nullptr || mHost->GetSceneViewPannel() == nullptr)
        return true;
    mHost->GetSceneViewPannel()->StopPlay();
    // Time still running after the call is how a refusal to stop shows.
    if (!Time::IsFrozen()) {
        mHost->ConsoleLine(
            mPurpose == Purpose::Close
                ? "Not closed: play cannot stop while scripts build; close again once they are built"
                : "Package not left: play cannot stop while scripts build; try again once they are built");
        return false;
    }
    // Set even though time is frozen by now: the decision is left to Update, which first waits
    // until no package switch is pending.
    mState = State::StoppingPlay;
    return true;
}

void ExitGuard::Update() {
    if (mState != State::StoppingPlay)
        return;
    QWSceneManager* scenes = Scenes(mHost);
    if (scenes != nullptr && scenes->SwitchPending())
        return;
    // Reset before Decide, which sets Asking or Closing itself.
    mState = State::Editing;
    // Decide stands first so that it runs for a leave as well. A close needs a new request because
    // MayClose has already answered false to the first one; a leave has been run by Proceed.
    if (Decide() && mPurpose == Purpose::Close)
        RequestClose();
}

std::vector<std::string> ExitGuard::UnsavedOnLeave() const {
    QWSceneManager* scenes = Scenes(mHost);
    std::vector<std::string> unsaved = scenes != nullptr ? scenes->Saving().UnsavedFiles() : std::vector<std::string>();
    // The package list is the editor's, not the package's: it stays as it is across a switch.
    unsaved.erase(std::remove(unsaved.begin(), unsaved.end(), ScenePackage::ListPath()), unsaved.end());
    return unsaved;
}

std::vector<std::string> ExitGuard::HeldInMemory() const {
    std::vector<std::string> held;
    if (mHost == nullptr)
        return held;
    // The graph edits a tree of the package's entities: leaving the package drops it as closing does.
    if (BehaviourEditorPannel* graph = mHost->GetBehaviourEditor(); graph != nullptr && graph->HoldsEdits())
        held.push_back("the behaviour tree in the Behaviour Editor (edited in memory; no file holds it)");
    return held;
}

// Unlike UnsavedOnLeave, this keeps the package list among the files, since closing would lose its
// changes too.
std::vector<std::string> ExitGuard::UnsavedOnClose() const {
    QWSceneManager* scenes = Scenes(mHost);
    std::vector<std::string> unsaved = scenes != nullptr ? scenes->Saving().UnsavedFiles() : std::vector<std::string>();
    if (mHost == nullptr)
        return unsaved;
    if (ObjectPannel* objects = mHost->GetObjectPannel()) {
        const std::string archetype = objects->UnsavedArchetype();
        if (!archetype.empty())
            unsaved.push_back(archetype + " (Archetype Editor)");
    }
    if (ParticleEditorPannel* particles = mHost->GetParticleEditor())
        for (const std::string& file : particles->UnsavedFiles())
            unsaved.push_back(file + " (Particle Editor)");
    return unsaved;
}

// True means the request went ahead at once; false means a question is open and Answered will
// continue.
bool ExitGuard::Decide() {
    const std::vector<std::string> unsaved = mPurpose == Purpose::Close ? UnsavedOnClose() : UnsavedOnLeave();
    const std::vector<std::string> held = HeldInMemory();
    if (unsaved.empty() && held.empty()) {
        Proceed();
        return true;
    }
    const bool closing = mPurpose == Purpose::Close;
    std::string text;
    if (!unsaved.empty()) {
        text += "These files have changes that are not saved:\n";
        for (const std::string& file : unsaved)
            text += "    " + file + "\n";
    }
    if (!held.empty()) {
        text += "These edits are held in memory only and will be lost:\n";
        for (const std::string& edit : held)
            text += "    " + edit + "\n";
    }
    // Set before the box opens, because Answered resets the state and its result must not be
    // overwritten.
    mState = State::Asking;
    if (unsaved.empty()) {
        // Nothing can be saved: only losing the edits or staying is offered.
        text += closing ? "Discard them and close?" : "Discard them and leave the package?";
        // Answers are button positions. Here position 0 is Discard, while Answer has Save at 0, so
        // it is translated; any other position counts as Cancel.
        QWQuestionBox(kCaption, text, {"Discard", "Cancel"},
                      [this](int answer) { Answered(answer == 0 ? Discard : Cancel); });
        return false;
    }
    text += closing ? "Save them before closing?" : "Save them before leaving the package?";
    // These buttons stand in the order of Answer, so the position passes through unchanged. The
    // callback holds `this`, so the guard must outlive the question.
    QWQuestionBox(kCaption, text, {"Save", "Discard", "Cancel"}, [this](int answer) { Answered(answer); });
    return false;
}

void ExitGuard::Answered(int answer) {
    // Back to Editing first, so that a cancel or a failed save leaves the guard ready for the next
    // request. Proceed overrides this for a close.
    mState = State::Editing;
    if (answer == Save && !SaveAll()) {
        const std::string line = mPurpose == Purpose::Close ? "Not closed: not everything could be saved"
                                                            : "Package not left: not everything could be saved";
        mHost->ConsoleLine(line);
        mLeave = nullptr;
        return;
    }
    if (answer == Save || answer == Discard) {
        Proceed();
        // The state is Closing by now, so the MayClose that follows returns true without asking
        // again.
        if (mPurpose == Purpose::Close)
            RequestClose();
        return;
    }
    mLeave = nullptr;
}

// A failure does not stop the remaining saves, so the console line can name everything that was
// not saved.
bool ExitGuard::SaveAll() {
    std::vector<std::string> failed;
    QWSceneManager* scenes = Scenes(mHost);
    if (scenes != nullptr && !scenes->Saving().UnsavedFiles().empty() && !mHost->SaveLayers(scenes->GetSceneList()))
        failed.push_back("the package's layers and files");
    // Leaving a package does not ask about these two editors, so it does not save them either.
    if (mPurpose == Purpose::Close) {
        ObjectPannel* objects = mHost->GetObjectPannel();
        if (objects != nullptr && !objects->UnsavedArchetype().empty() && !objects->SaveArchetype())
            failed.push_back(objects->UnsavedArchetype());
        if (ParticleEditorPannel* particles = mHost->GetParticleEditor())
            for (const std::string& file : particles->SaveEdited())
                failed.push_back(file);
    }
    if (failed.empty())
        return true;
    // Two failures read "Not saved: a; b". The last entry is recognised by its address, not its
    // text, so equal names still get their separator.
    std::string line = "Not saved:";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O2 reports a false -Wrestrict in the inlined string copy here: the two cannot overlap.
    for (const std::string& what : failed)
        line += " " + ContentName::Shown(what) + (&what == &failed.back() ? "" : ";");
#pragma GCC diagnostic pop
    mHost->ConsoleLine(line);
    return false;
}

void ExitGuard::Proceed() {
    if (mPurpose == Purpose::Close) {
        mState = State::Closing;
        return;
    }
    mState = State::Editing;
    // Moved out before it runs, with the state already Editing, so that `leave` may itself call
    // LeavePackage without replacing the function being executed. A moved-from std::function has
    // no specified content, hence the explicit reset.
    std::function<void()> leave = std::move(mLeave);
    mLeave = nullptr;
    if (leave)
        leave();
}

void ExitGuard::RequestClose() {
    // Without a context no window is closed here, but the state stays Closing, so the next
    // MayClose still agrees.
    if (glcall::HasContext())
        WindowSystem::CloseCurrentWindow();
}
