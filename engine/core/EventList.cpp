#include "core/EventList.h"

#include <cmath>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "core/QWSys.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/SceneViewPannel.h"
#include "graphics/QWCameraController.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/QWMenuManager.h"

Action<int> EventList::playerWinEvent;
Action<int> EventList::restartMainGame;
Action<int> EventList::stopMainGame;
Action<int> EventList::startMainGame;
Action<int> EventList::playerReloadFinish;
Action<int> EventList::roomStart;
Action<int> EventList::roomFinish;
Action<int> EventList::levelFinish;
Action<int> EventList::pauseGame;
Action<int> EventList::resumeGame;
Action<int> EventList::reloadSuccess;
Action<int> EventList::reloadFail;
Action<int> EventList::reloadPass;
Action<int> EventList::enemyDefeated;
Action<int> EventList::barrierTriggered;

EventList& EventList::Instance() {
    static EventList instance;
    return instance;
}

namespace {

// The hub's handlers check every module they reach: a missing one skips its step.

QWSceneManager* Scenes() { return QWEngine::Instance().Get<QWSceneManager>(); }

void OnStopMainGame(int) {
    if (!QWEngine::editor) {
        if (GLFWwindow* window = glfwGetCurrentContext())
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        return;
    }
    Time::ResetDeltaTime();
    Time::Freeze();
    if (QWSceneManager* scenes = Scenes())
        scenes->FirstScene();
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    auto* sys = QWEngine::Instance().Get<QWSys>();
    if (cameras != nullptr && sys != nullptr && sys->GetGuiLayer() != nullptr) {
        Camera* editor = cameras->GetCamera("editor");
        ImGuiPannel* host = sys->GetGuiLayer()->GetPannel();
        if (editor != nullptr && host != nullptr)
            host->GetSceneViewPannel()->mCamera = editor;
        else if (editor == nullptr)
            cameras->InitCameras();
    }
    if (auto* menus = QWEngine::Instance().Get<QWMenuManager>())
        menus->Init();
    QWSound::StopAll();
}

void OnPlayerWin(int) {
    QWSound::PostEvent("PLAY_STINGER_VICTORY", QWSound::UniversalGOID());
    if (QWSceneManager* scenes = Scenes())
        scenes->SwitchScene("Glory Screen", false, -1.0f);
}

void OnStartMainGame(int) {
    QWSceneManager* scenes = Scenes();
    if (scenes == nullptr)
        return;
    // Without a "Main Menu" layer there is no menu music to pause.
    if (Scene* menu = scenes->GetScene("Main Menu")) {
        const unsigned music = menu->GetECS()->EManager().GetIDByName("MainMenuMusic");
        (void)music;
        // TODO(audio): post "PAUSE_ALL" on the Audio component's game object of `music`, once the Audio
        // component exists.
    }
    scenes->NextScene();
}

void OnRoomStart(int) {}

void OnRoomFinish(int) {}

void OnLevelFinish(int) {
    QWSound::StopAll();
    if (QWSceneManager* scenes = Scenes())
        scenes->NextScene();
}

struct HubHandler {
    Action<int>& (*event)();
    const char* name;
    void (*handler)(int);
};

const HubHandler kHub[] = {
    {&EventList::StopMainGameEvent, "Stop, Get Some help", &OnStopMainGame},
    {&EventList::PlayerWinEvent, "WinGame", &OnPlayerWin},
    {&EventList::StartMainGameEvent, "StartMainGame", &OnStartMainGame},
    {&EventList::RoomStartEvent, "RoomStart", &OnRoomStart},
    {&EventList::RoomFinishEvent, "RoomFinish", &OnRoomFinish},
    {&EventList::LevelFinishEvent, "LevelFinish", &OnLevelFinish},
};

} // namespace

int AngleToDirection16(float degrees) {
    if (degrees > 0.0f)
        return static_cast<int>((std::fabs(degrees - 180.0f) + 11.25f) / 22.5f);
    return 8 + static_cast<int>((std::fabs(degrees) + 11.25f) / 22.5f);
}

void EventList::Init() {
    for (const HubHandler& hub : kHub)
        hub.event().Subscribe(hub.handler, hub.name);
}

void EventList::Shutdown() {
    for (const HubHandler& hub : kHub)
        hub.event().Unsubscribe(hub.name);
}
