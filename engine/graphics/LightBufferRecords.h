#pragma once
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

// The records the lighting passes copy into shader-storage buffers, byte for byte. Each layout is
// matched by a block of the lighting programs in Data/Shaders/Data/ (std430).

// One tile light, binding 0 of the lit scene pass ("instance").
struct TileLightRecord {
    glm::vec2 position{0.0f};
    std::int32_t type = 0;
    float viewDist = 0.0f;
    float luminosity = 0.0f;
    float radius = 0.0f;
    float brightness = 0.0f;
    float brightnessScale = 0.0f;
};

// The lit scene pass skips, per tile, the lights that cannot reach it: it is told where the first
// this many tile lights are and how far each reaches. With more lights every tile takes them all.
inline constexpr std::size_t kTileLightReachCount = 32;

// One entry of the tile-light colour table, binding 1 of the lit scene pass; six of them.
struct TileLightColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
inline constexpr std::size_t kTileLightColorCount = 6;

// One point light, binding 0 of "pointLighting". World records carry (x, y, z, w) in `position`;
// screen records carry (0, 0, x', y').
struct PointLightRecord {
    glm::vec4 position{0.0f};
    glm::vec3 color{0.0f};
    float radius = 0.0f;
};
// The point-light buffer holds this many records; nothing is written past them.
inline constexpr std::size_t kMaxPointLights = 100;

// One record of a light's visibility fan, binding 0 of "polymapLighting". Records of one light follow
// the polygon; `end` is 1 on the last. As an std430 struct these members would take 48 bytes (the
// vec4 aligns the struct to 16), so the program reads the buffer as packed floats, 10 per record.
struct LightFanRecord {
    glm::vec2 centre{0.0f};
    glm::vec2 rim{0.0f};
    glm::vec4 colour{0.0f};
    float radius = 0.0f;
    std::int32_t end = 0;
};
inline constexpr std::size_t kLightFanFloats = 10;

// One light-map edge (sx, sy, ex, ey), binding 1 of "polymapLighting".
struct LightMapEdge {
    float sx = 0.0f;
    float sy = 0.0f;
    float ex = 0.0f;
    float ey = 0.0f;
};

static_assert(sizeof(TileLightRecord) == 32);
static_assert(offsetof(TileLightRecord, type) == 8);
static_assert(offsetof(TileLightRecord, viewDist) == 12);
static_assert(offsetof(TileLightRecord, brightnessScale) == 28);
static_assert(sizeof(TileLightColor) == 16);
static_assert(sizeof(TileLightColor) * kTileLightColorCount == 96);
static_assert(sizeof(PointLightRecord) == 32);
static_assert(offsetof(PointLightRecord, color) == 16);
static_assert(offsetof(PointLightRecord, radius) == 28);
static_assert(sizeof(PointLightRecord) * kMaxPointLights == 3200);
static_assert(sizeof(LightFanRecord) == 40);
static_assert(sizeof(LightFanRecord) == kLightFanFloats * sizeof(float));
static_assert(offsetof(LightFanRecord, rim) == 8);
static_assert(offsetof(LightFanRecord, colour) == 16);
static_assert(offsetof(LightFanRecord, radius) == 32);
static_assert(offsetof(LightFanRecord, end) == 36);
static_assert(sizeof(LightMapEdge) == 16);
