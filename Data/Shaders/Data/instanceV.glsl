#version 440 core

// Tiles: one quad per instance; the instance carries its model matrix and its frame's texture offset.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in mat4 aInstanceModel;
layout(location = 7) in vec2 aInstanceOffset;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec2 texOffset;
uniform float inputZ;
uniform float zOffset;
uniform int lightCount;
// The tile lights in the order of the light buffer: position (x, y) and how far the light reaches (z).
uniform vec4 lightReach[32];

out vec4 vColor;
out vec2 vTexCoord;
out vec2 vWorldPos;
out float vWorldZ;
// One bit per light that reaches this tile's quad; every bit for a plain quad or too many lights.
flat out uint vLights;

uint LightsReaching(mat4 quad)
{
    // The quad spans -0.5 to 0.5 on both axes.
    vec2 centre = quad[3].xy;
    vec2 extent = 0.5 * (abs(quad[0].xy) + abs(quad[1].xy));
    uint reaching = 0u;
    for (int i = 0; i < lightCount; ++i)
    {
        vec2 gap = max(abs(lightReach[i].xy - centre) - extent, vec2(0.0));
        if (dot(gap, gap) < lightReach[i].z * lightReach[i].z)
            reaching |= 1u << uint(i);
    }
    return reaching;
}

void main()
{
    // Without instance data the matrix attribute reads as all (0, 0, 0, 1): draw the plain quad. A
    // tile's first two columns are never both empty in x and y, mirrored or not.
    mat4 instanceModel = aInstanceModel;
    vec2 instanceOffset = aInstanceOffset;
    vLights = 0xFFFFFFFFu;
    if (instanceModel[0].xy == vec2(0.0) && instanceModel[1].xy == vec2(0.0))
    {
        instanceModel = mat4(1.0);
        instanceOffset = vec2(0.0);
    }
    else if (lightCount <= 32)
    {
        vLights = LightsReaching(model * instanceModel);
    }
    vec4 world = model * instanceModel * vec4(aPos, 1.0);
    gl_Position = projection * view * world;
    gl_Position.z = clamp(inputZ + zOffset, -1.0, 1.0) * gl_Position.w;
    vColor = aColor;
    // Both offsets hold the +1 of a frame offset; the repeat wrap folds them back into the sheet.
    vTexCoord = aTexCoord + instanceOffset + texOffset;
    vWorldPos = world.xy;
    vWorldZ = world.z;
}
