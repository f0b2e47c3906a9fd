#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "graphics/LightBufferRecords.h"

// The process-wide list of point lights submitted during a frame, and the persistently mapped
// storage buffer of kMaxPointLights records that the point-lighting pass copies them into.
class PointLightBuffer {
public:
    static PointLightBuffer& Instance();

    // Appends the world record (x, y, z, 0, colour, radius) and creates the GPU buffer once.
    void AddLight(glm::vec3 position, glm::vec3 color, float radius);
    void GenerateBuffer();
    // The submitted records mapped to the screen, (0, 0, x', y'); consumes them. Empty without a
    // main camera.
    std::vector<PointLightRecord> GetScreenLights();

    // The write mapping of the GPU buffer (kMaxPointLights records); null until created.
    void* Mapped() const { return mMapped; }
    unsigned BufferID() const { return mBufferID; }
    const std::vector<PointLightRecord>& WorldLights() const { return mWorldLights; }

private:
    void* mMapped = nullptr;
    std::vector<PointLightRecord> mScreenLights;
    std::vector<PointLightRecord> mWorldLights;
    unsigned mBufferID = 0;
};
