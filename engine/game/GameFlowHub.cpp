#include "game/GameFlowHub.h"

#include <iterator>

#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "platform/WindowSystem.h"
#include "ecs/ECS.h"
#include "game/GameCodePackages.h"
#include "graphics/QWCameraController.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "scene/SceneEditorHooks.h"
#include "ui/QWMenuManager.h"

namespace {

// The hub's handlers check every module they reach: a missing one skips its step.

QWSceneManager* Scenes() { return QWEngine::Instance().Get<QWSceneManager>(); }

void OnStopMainGame(int) {
    if (!QWEngine::editor) {
        WindowSystem::CloseCurrentWindow();
        return;
    }
    Time::ResetDeltaTime();
    Time::Freeze();
    if (QWSceneManager* scenes = Scenes())
        scenes->FirstScene();
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    auto* sys = QWEngine::Instance().Get<QWSys>();
    if (cameras != nullptr && sys != nullptr && sys->GetGuiLayer() != nullptr) {
        // The scene view goes back to the editor's camera, made first when there is none.
        if (Camera* editor = cameras->GetCamera("editor")) {
            if (SceneEditorHooks* hooks = SceneEditorHooks::slot.Get())
                hooks->ShowInSceneView(*editor);
        } else {
            cameras->InitCameras();
        }
    }
    if (auto* menus = QWEngine::Instance().Get<QWMenuManager>())
        menus->Init();
    QWSound::StopAll();
}

void OnPlayerWin(int) {
    QWSound::PostEvent("PLAY_STINGER_VICTORY", QWSound::UniversalGOID());
    if (QWSceneManager* scenes = Scenes())
        scenes->SwitchScene(gamepackages::kGloryScreen, false, -1.0f);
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

const EventList::HubHandler kHub[] = {
    {&EventList::StopMainGameEvent, "Stop, Get Some help", &OnStopMainGame},
    {&EventList::PlayerWinEvent, "WinGame", &OnPlayerWin},
    {&EventList::StartMainGameEvent, "StartMainGame", &OnStartMainGame},
    {&EventList::RoomStartEvent, "RoomStart", &OnRoomStart},
    {&EventList::RoomFinishEvent, "RoomFinish", &OnRoomFinish},
    {&EventList::LevelFinishEvent, "LevelFinish", &OnLevelFinish},
};

} // namespace

const EventList::HubHandler* GameFlowHub::Handlers(size_t& count) {
    count = std::size(kHub);
    return kHub;
}
