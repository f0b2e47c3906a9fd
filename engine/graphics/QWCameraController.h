#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "core/Module.h"
#include "core/Slot.h"
#include "graphics/Camera.h"

// Keeps the cameras by name ("editor", "default", "uiCam", "other"), chooses the main camera every
// frame, holds the base zoom that maps the 1920 x 1080 reference resolution onto the window, and
// centres the main camera while the game is paused.
//
// Cameras of CameraHandler components belong to their components, which withdraw them when they
// go away. The cameras the controller makes itself belong to it: one per name, kept for the whole
// run and reset when the name is set up again, so pointers handed out stay valid.
class ECS;

class QWCameraController : public Module {
public:
    // Finds the main-game layer: false when there is none; otherwise true, with `store` set to the
    // layer's live store (null when it has none). The scenes stand above and Wire installs it; with
    // none installed there is no main-game layer.
    static Slot<bool(ECS*& store)> mainGameQuery;

    QWCameraController() { Changed(); }
    QWCameraController(const QWCameraController&) = delete;
    QWCameraController& operator=(const QWCameraController&) = delete;
    QWCameraController(QWCameraController&&) = default;
    QWCameraController& operator=(QWCameraController&&) = default;
    ~QWCameraController() override;

    static std::string_view Name() { return "QWCameraController"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // Sets up the camera set for the editor (frozen clock) or for the main-game layer.
    void InitCameras();
    // Inserts the camera unless the name is taken.
    void AddCamera(std::string name, Camera* camera);
    void AddCamera(std::string name, glm::vec2 position, float rotation, glm::vec2 zoom);
    Camera* GetCamera(std::string name);
    Camera* GetMainCamera() { return mMainCamera; }

    // Drops every name that refers to the camera, and the main camera when it is that camera.
    void RemoveCamera(const Camera* camera);
    // RemoveCamera on the registered controller, if there is one.
    static void ForgetCamera(const Camera* camera);

    void PauseCamera(int);
    void ResumeCamera(int);

    // Changes whenever a name is added, dropped or given another camera, and differs between
    // controllers: a pointer kept from GetCamera stays good while this stays the same.
    std::uint64_t Changes() const { return mChanges; }

    void SetBaseZoom(glm::vec2 zoom) { mBaseZoom = zoom; }
    glm::vec2 GetBaseZoom() const { return mBaseZoom; }

private:
    // The controller's own camera of that name, reset to a default camera, and inserted under it.
    Camera* OwnedCamera(const std::string& name);
    void SubscribeEvents();
    void Changed();

    std::unordered_map<std::string, Camera*> mCameras;
    Camera* mMainCamera = nullptr;
    glm::vec3 mSavedPosition{0.0f};
    glm::mat2 mSavedZoom{1.0f};
    glm::vec2 mBaseZoom{1.0f, 1.0f};
    std::unordered_map<std::string, std::unique_ptr<Camera>> mOwned;
    std::uint64_t mChanges = 0;
};
