#pragma once
#include <map>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "core/Module.h"
#include "graphics/Camera.h"

// Keeps the cameras by name, the main camera and the base zoom that maps the 1920 x 1080
// reference resolution onto the window.
class QWCameraController : public Module {
public:
    static std::string_view Name() { return "QWCameraController"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // While the clock is frozen, makes sure the "editor" camera exists.
    void InitCameras();
    // Inserts the camera unless the name is taken.
    void AddCamera(std::string name, Camera* camera);
    Camera* GetCamera(std::string name);
    Camera* GetMainCamera() { return mMainCamera; }

    void SetBaseZoom(glm::vec2 zoom) { mBaseZoom = zoom; }
    glm::vec2 GetBaseZoom() const { return mBaseZoom; }

private:
    std::map<std::string, Camera*> mCameras;
    Camera* mMainCamera = nullptr;
    glm::vec2 mBaseZoom{1.0f, 1.0f};
};
