#pragma once
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/LightBufferRecords.h"

// The numbers the renderer's passes hand to their programs, apart from any OpenGL state.
namespace RenderMath {

// Orthographic projection centred on the origin covering width x height pixels: x scale 2 / w,
// y scale -2 / h (+2 / h when flipped), z scale -1. A zero size gives scale 0, never infinity.
glm::mat4 Projection(int width, int height, bool flip);

// Model matrix of a window-sized quad: the unit quad scaled to (w, +h) or, flipped, (w, -h).
glm::mat4 FullScreenModel(int width, int height, bool flipY);

// Texture offset of a sheet frame: (column / cols, row / rows + 1). Zero without a sheet shape.
glm::vec2 FrameOffset(int cols, int rows, int frame);

// "inputZ" of the scene passes: draw order 1 gives 0.99, 2 gives -1, anything else 0.
float SceneInputZ(int drawOrder);
// "inputZ" of the outline pass: as the scene passes, but draw order 1 gives 1.
float OutlineInputZ(int drawOrder);
// "zOffset": the depth offset, with 0 for not-a-number.
float ZOffset(float depthOffset);

// The shader clock after one frame: it follows the game clock, or the editor clock while game time
// stands still.
float AdvanceClock(float time, float dt, float editorDt);

// Copies screen point lights into the mapped buffer, at most kMaxPointLights (the newest, when there
// are more); returns the count.
std::size_t CopyPointLights(void* mapped, const std::vector<PointLightRecord>& lights);

} // namespace RenderMath
