#pragma once
#include <string_view>

#include <glm/glm.hpp>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"
#include "graphics/Camera.h"

// Puts a camera into a scene layer, placed from the layer's data. The camera lives in the component;
// when the component goes away it withdraws the camera from the camera controller.
class CameraHandler : public Component {
public:
    explicit CameraHandler(unsigned entityId) : Component(entityId) {}
    CameraHandler(const CameraHandler& other) = default;
    CameraHandler& operator=(const CameraHandler& other) = default;
    ~CameraHandler() override;

    static std::string_view TypeName() { return "CameraHandler"; }
    std::string_view Name() const override { return TypeName(); }
    CameraHandler& Clone() const { return *new CameraHandler(*this); }

    // Reads "PosX", "PosY", "ZoomX", "ZoomY" and "Rotation" (absent or non-numeric keys keep their
    // value) and places the camera. A zoom smaller than 0.01 either way is raised to 0.01, with one
    // line.
    void Read(rapidjson::Value& object) override;
    // The stored placement, not the camera's current state.
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);
    // Compares the stored placements; where the camera has moved to since is not compared.
    bool operator==(const CameraHandler& other) const;

    glm::vec2 Position() const { return mPosition; }
    glm::vec2 Zoom() const { return mZoom; }
    float Rotation() const { return mRotation; }
    Camera& GetCamera() { return mCamera; }

private:
    Camera mCamera;
    glm::vec2 mPosition{0.0f, 0.0f};
    glm::vec2 mZoom{1.0f, 1.0f};
    float mRotation = 0.0f;
};
