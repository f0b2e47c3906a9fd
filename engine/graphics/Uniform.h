/*
 * Pairs each uniform with its spelling in the shaders: an enumerator's value is the index of its
 * name in kUniformNames, so Uniform::View is 1 and kUniformNames[1] is "view". The two lists are
 * matched by position alone, so an enumerator that is added, removed or moved needs the same
 * change in the name table.
 */
#pragma once
#include <cstddef>

// The uniforms the renderer sets on its draws. Every program finds their locations once, when it is
// linked, so a draw sets them without asking OpenGL by name.
enum class Uniform : unsigned char {
    Model,
    View,
    Projection,
    TexOffset,
    TintColor,
    DrawDepth,
    FarthestZ,
    NearestZ,
    Time,
    Alpha,
    InputZ,
    ZOffset,
    LightLocation,
    DrawDistance,
    LightCount,
    DrawOnTop,
    OutlineColor,
    OutlineThickness,
    LightColor,
    IsAmbience,
    Ambience,
    LightCoords,
    Radius,
    Cutoff,
    TargetWidth,
    TargetHeight,
    Texture0,
    Texture1,
    BloomValue,
    ChromaAberrationValue,
    DesaturationValue,
    VignetteIntensity,
    VignetteColor,
    Samplers,
    Tex0,
    PolymapVertCount,
    LightmapVertCount,
    Camera,
    RtW,
    RtH,
    PosPos,
    LightReach,
    SceneLight,
    PerFragmentTilesOnly,
    // Must stay last: its value is the number of enumerators before it, which sizes the name
    // table.
    Count
};

inline constexpr std::size_t kUniformCount = static_cast<std::size_t>(Uniform::Count);

// The uniform's name in the shader sources.
inline constexpr const char* kUniformNames[kUniformCount] = {
    "model",       "view",          "projection",       "texOffset",
    "tintColor",   "drawDepth",     "farthestZ",        "nearestZ",
    "time",        "alpha",         "inputZ",           "zOffset",
    "lightLocation", "DrawDistance", "lightCount",      "drawOnTop",
    "outlineColor", "outlineThickness", "lightColor",   "isAmbience",
    "ambience",    "lightCoords",   "radius",           "cutoff",
    "targetWidth", "targetHeight",  "texture0",         "texture1",
    "bloomValue",  "chromaAberrationValue", "desaturationValue", "vignetteIntensity",
    "vignetteColor", "samplers",    "tex0",             "polymapVertCount",
    "lightmapVertCount", "camera",  "rt_w",             "rt_h",
    "posPos",      "lightReach",  "sceneLight",       "perFragmentTilesOnly",
};
// Too few names leave the tail of the array null, which this catches in the last element. Names in
// the wrong order still pass.
static_assert(kUniformNames[kUniformCount - 1] != nullptr, "every uniform has a name");
