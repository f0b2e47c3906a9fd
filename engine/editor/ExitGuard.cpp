#include "editor/ExitGuard.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <iostream>

#include "core/MessageBox.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "editor/ImGuiPannel.h"
#include "editor/SceneViewPannel.h"
#include "graphics/GLCall.h"
#include "scene/QWSceneManager.h"

namespace {

QWSceneManager* Scenes(ImGuiPannel* host) {
    IEngine* engine = host != nullptr ? host->GetEngine() : nullptr;
    return engine != nullptr ? engine->Get<QWSceneManager>() : nullptr;
}

} // namespace

bool ExitGuard::MayClose() {
    switch (mState) {
    case State::Closing:
        return true;
    case State::StoppingPlay:
    case State::Asking:
        return false;
    case State::Editing:
        break;
    }
    if (!Time::IsFrozen() && mHost != nullptr && mHost->GetSceneViewPannel() != nullptr) {
        // What is unsaved is the package as edited, which comes back once play has stopped.
        mHost->GetSceneViewPannel()->StopPlay();
        if (!Time::IsFrozen()) {
            mHost->ConsoleLine("Not closed: play cannot stop while scripts build; close again once they are built");
            return false;
        }
        mState = State::StoppingPlay;
        return false;
    }
    return Decide();
}

void ExitGuard::Update() {
    if (mState != State::StoppingPlay)
        return;
    QWSceneManager* scenes = Scenes(mHost);
    if (scenes != nullptr && scenes->SwitchPending())
        return;
    if (Decide())
        RequestClose();
}

bool ExitGuard::Decide() {
    QWSceneManager* scenes = Scenes(mHost);
    const std::vector<std::string> unsaved = scenes != nullptr ? scenes->UnsavedFiles() : std::vector<std::string>();
    if (unsaved.empty()) {
        mState = State::Closing;
        return true;
    }
    std::string text = "These files have changes that are not saved:\n";
    for (const std::string& file : unsaved)
        text += "    " + file + "\n";
    text += "Save them before closing?";
    mState = State::Asking;
    QWQuestionBox(kCaption, text, {"Save", "Discard", "Cancel"}, [this](int answer) { Answered(answer); });
    return false;
}

void ExitGuard::Answered(int answer) {
    QWSceneManager* scenes = Scenes(mHost);
    if (answer == Save && scenes != nullptr && !mHost->SaveLayers(scenes->GetSceneList())) {
        mHost->ConsoleLine("Not closed: not everything could be saved");
        std::cout << "Not closed: not everything could be saved" << std::endl;
        mState = State::Editing;
        return;
    }
    if (answer == Save || answer == Discard) {
        mState = State::Closing;
        RequestClose();
        return;
    }
    mState = State::Editing;
}

void ExitGuard::RequestClose() {
    GLFWwindow* window = glcall::HasContext() ? glfwGetCurrentContext() : nullptr;
    if (window != nullptr)
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}
