#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/Module.h"
#include "core/vector2D.h"
#include "graphics/LightBufferRecords.h"

// Keeps every tile light of the level under a running id, animates them each frame (brightness
// flicker, radius breathing), answers how much light falls on a point, and owns the two storage
// buffers through which the lit scene pass hands the lights (binding 0) and their colours
// (binding 1) to the GPU.
class QWTileLightManager : public Module {
public:
    // One registered light. Field order matters: Lights() copies fields by position.
    struct LightingInfo {
        glm::vec2 position{0.0f};
        std::int32_t type = 0;
        float viewDist = 0.0f;
        float luminosity = 0.0f;
        float radius = 0.0f;
        float lightDistance = 0.0f;
        float brightness = 0.0f;
        float brightnessScale = 0.0f;
        float brightnessFreq = 0.0f;
        float brightnessSev = 0.0f;
        float brightnessPhase = 0.0f;
        float rate = 0.0f;
        float breath = 0.0f;
        float breathPhase = 0.0f;
    };
    using LightingData = TileLightRecord;
    using Lighting = TileLightColor;

    static constexpr int kColorCount = static_cast<int>(kTileLightColorCount);

    static std::string_view Name() { return "QWTileLightManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // One flicker step of every record.
    void Animate(float dt);

    int AddEntry(const LightingInfo& info);
    // Throws std::out_of_range for an id without a record.
    void UpdateEntry(int id, const LightingInfo& info);
    void RemoveEntry(int id);
    // An id without a record gets an all-zero one first.
    LightingInfo& GetLightingInfo(int id);
    bool HasEntry(int id) const { return mLightingInfo.count(id) != 0; }

    glm::vec4 CalculateAccumulatedLight(vector2D point);
    void GenerateTextureBuffer();
    std::vector<LightingData> Lights() const;
    // The same into `out`, whose storage is kept.
    void Lights(std::vector<LightingData>& out) const;

    int GetCount() const { return mCount; }
    unsigned GetTextureBufferID() const { return mTextureBufferID; }
    unsigned GetLightBufferID() const { return mLightBufferID; }
    Lighting* LightColors() { return mLightColors.data(); }
    Lighting* GetLightingColors() { return mLightColors.data(); }

    // A light type outside the colour table counts as type 0 (no colour).
    static int ClampType(int type) { return type >= 0 && type < kColorCount ? type : 0; }

private:
    std::int32_t mCount = 0;
    unsigned mTextureBufferID = 0;
    unsigned mLightBufferID = 0;
    std::unordered_map<int, LightingInfo> mLightingInfo;
    std::array<Lighting, kTileLightColorCount> mLightColors{};
};
