#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "graphics/LightBufferRecords.h"

// The point lights of one frame: lights submit world records while the components update, and the
// point-lighting pass maps them to the screen once per frame and consumes them. The GPU buffer holds
// kMaxPointLights records and stays mapped for the whole run.
class PointLightBuffer {
public:
    static PointLightBuffer& Instance();

    // Submits the world record (x, y, z, 0, colour, radius) and makes sure the GPU buffer exists.
    void AddLight(glm::vec3 position, glm::vec3 color, float radius);
    // Submits a world record as it is.
    void AddRecord(const PointLightRecord& record);
    // Creates the GPU buffer and its persistent mapping once, when a light was submitted.
    void GenerateBuffer();
    // The submitted records mapped to the screen through the renderer's projection and the main
    // camera's view (none without a main camera); the submitted records are consumed.
    std::vector<PointLightRecord> GetScreenLights();
    // Drops the submitted records; the graphics module does this at the start of every frame.
    void Clear() { mWorldLights.clear(); }

    void* Mapped() const { return mMapped; }
    unsigned BufferID() const { return mBufferID; }
    const std::vector<PointLightRecord>& WorldLights() const { return mWorldLights; }

private:
    void* mMapped = nullptr;
    std::vector<PointLightRecord> mScreenLights;
    std::vector<PointLightRecord> mWorldLights;
    unsigned mBufferID = 0;
};
