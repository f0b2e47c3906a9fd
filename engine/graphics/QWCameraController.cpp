#include "graphics/QWCameraController.h"

#include "core/Time.h"

void QWCameraController::Init() {}

void QWCameraController::Update() {}

void QWCameraController::Shutdown() {
    mCameras.clear();
    mMainCamera = nullptr;
}

void QWCameraController::InitCameras() {
    if (Time::IsFrozen()) {
        if (GetCamera("editor") == nullptr)
            AddCamera("editor", new Camera());
        return;
    }
}

void QWCameraController::AddCamera(std::string name, Camera* camera) { mCameras.emplace(std::move(name), camera); }

Camera* QWCameraController::GetCamera(std::string name) {
    auto it = mCameras.find(name);
    return it == mCameras.end() ? nullptr : it->second;
}
