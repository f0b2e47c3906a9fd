/*
 * Keeps cameras by name and decides which of them is the main one. The name table holds plain
 * pointers, some to cameras stored in mOwned and some to cameras that belong to components, so a
 * component's camera must be removed before it is destroyed. InitCameras fills the table, Update
 * picks the main camera again on each call, and the pause and resume events move that camera away
 * and back.
 */
#include "graphics/QWCameraController.h"

#include <atomic>
#include <vector>

#include "core/EventList.h"
#include "core/Input.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "graphics/CameraHandler.h"

// constinit sets the slot up before any dynamic initialiser runs, so it does not depend on the
// order in which source files are initialised.
constinit Slot<bool(ECS*&)> QWCameraController::mainGameQuery{"main-game query"};

// The counter is shared by all controllers, so a number is not handed out twice, even after a
// controller is replaced.
void QWCameraController::Changed() {
    static std::atomic<std::uint64_t> changes{0};
    mChanges = ++changes;
}

QWCameraController::~QWCameraController() {
    EventList::PauseGameEvent().Unsubscribe("PauseCamera", this);
    EventList::ResumeGameEvent().Unsubscribe("ResumeCamera", this);
}

void QWCameraController::Init() { SubscribeEvents(); }

// Reached from both Init and InitCameras; the name checks keep the second call from subscribing
// again.
void QWCameraController::SubscribeEvents() {
    if (!EventList::PauseGameEvent().HasCallback("PauseCamera"))
        EventList::PauseGameEvent().SubscribeMethod<&QWCameraController::PauseCamera>(this, "PauseCamera");
    if (!EventList::ResumeGameEvent().HasCallback("ResumeCamera"))
        EventList::ResumeGameEvent().SubscribeMethod<&QWCameraController::ResumeCamera>(this, "ResumeCamera");
}

// While time is frozen, the main camera is the editor's, or null if there is none. Otherwise
// "default" wins over "other", and with neither present the previous choice stays.
void QWCameraController::Update() {
    if (Time::IsFrozen()) {
        mMainCamera = GetCamera("editor");
        return;
    }
    if (Camera* camera = GetCamera("default"))
        mMainCamera = camera;
    else if (Camera* other = GetCamera("other"))
        mMainCamera = other;
}

void QWCameraController::Shutdown() {
    // Only the name table is emptied. Cameras in mOwned stay allocated, and OwnedCamera resets and
    // registers them again when asked.
    mCameras.clear();
    Changed();
    mMainCamera = nullptr;
    EventList::PauseGameEvent().Unsubscribe("PauseCamera");
    EventList::ResumeGameEvent().Unsubscribe("ResumeCamera");
}

// An existing camera is reset in place, so its address and pointers to it stay valid. If the name
// already belongs to another camera, the table keeps that one, and the returned camera is not the
// one GetCamera finds.
Camera* QWCameraController::OwnedCamera(const std::string& name) {
    std::unique_ptr<Camera>& owned = mOwned[name];
    if (owned)
        *owned = Camera();
    else
        owned = std::make_unique<Camera>();
    if (mCameras.emplace(name, owned.get()).second)
        Changed();
    return owned.get();
}

// When frozen, only the editor camera is ensured and no events are subscribed. Otherwise the
// cameras come from the components of the main game's store, or "other" is used if the query finds
// no layer.
void QWCameraController::InitCameras() {
    if (Time::IsFrozen()) {
        if (GetCamera("editor") == nullptr)
            OwnedCamera("editor");
        return;
    }

    ECS* store = nullptr;
    auto* mainGame = mainGameQuery.Get();
    const bool layerFound = mainGame != nullptr && mainGame(store);
    if (layerFound) {
        if (store != nullptr) {
            if (auto* handlers = store->FindComponentManager<CameraHandler>()) {
                std::vector<unsigned> ids;
                handlers->CollectIds(ids);
                for (unsigned id : ids) {
                    CameraHandler* handler = handlers->Find(id);
                    if (handler == nullptr)
                        continue;
                    AddCamera("default", &handler->GetCamera());
                    mMainCamera = &handler->GetCamera();
                    if (GetCamera("uiCam") == nullptr)
                        OwnedCamera("uiCam");
                }
            }
        }
    } else {
        // A name that is taken keeps its camera; "other" is only made when absent.
        Camera* other = GetCamera("other");
        mMainCamera = other != nullptr ? other : OwnedCamera("other");
    }
    SubscribeEvents();
}

// Does not take ownership, and a name already in use keeps its camera.
void QWCameraController::AddCamera(std::string name, Camera* camera) {
    if (mCameras.emplace(std::move(name), camera).second)
        Changed();
}

void QWCameraController::AddCamera(std::string name, glm::vec2 position, float rotation, glm::vec2 zoom) {
    if (mCameras.count(name) != 0)
        return;
    Camera* camera = OwnedCamera(name);
    *camera = Camera(position, rotation, zoom);
}

Camera* QWCameraController::GetCamera(std::string name) {
    auto it = mCameras.find(name);
    return it == mCameras.end() ? nullptr : it->second;
}

// Drops each name that refers to the camera and clears the main camera if it matches, so no
// pointer to it is left in either. A camera in mOwned is not freed.
void QWCameraController::RemoveCamera(const Camera* camera) {
    if (camera == nullptr)
        return;
    if (std::erase_if(mCameras, [camera](const auto& entry) { return entry.second == camera; }) != 0)
        Changed();
    if (mMainCamera == camera)
        mMainCamera = nullptr;
}

void QWCameraController::ForgetCamera(const Camera* camera) {
    if (auto* controller = QWEngine::Instance().Get<QWCameraController>())
        controller->RemoveCamera(camera);
}

// Saves position and zoom, then puts the camera at the origin with zoom 1. Pause and resume must
// alternate, because another pause would overwrite the saved values with these neutral ones.
void QWCameraController::PauseCamera(int) {
    if (mMainCamera == nullptr)
        return;
    const glm::vec3 position = mMainCamera->GetTranslationVec3();
    // The saved z is fixed at 1, so resuming sets z to 1 whatever it was before.
    mSavedPosition = glm::vec3(position.x, position.y, 1.0f);
    mMainCamera->SetTranslationVec3(glm::vec3(0.0f));
    mSavedZoom = mMainCamera->GetZoomMat2();
    mMainCamera->SetZoomXY(1.0f, 1.0f);
}

void QWCameraController::ResumeCamera(int) {
    if (mMainCamera == nullptr)
        return;
    mMainCamera->SetTranslationVec3(mSavedPosition);
    // Only the diagonal of the zoom matrix is used: x zoom from [0][0] and y zoom from [1][1].
    mMainCamera->SetZoomXY(mSavedZoom[0][0], mSavedZoom[1][1]);
}
