#version 440 core

// Sprites of one batch in one draw: six vertices per sprite, its two triangles with the corners in
// the quad mesh's order. Each sprite's record carries its model matrix, its tint and its frame's
// texture offset. Otherwise the same as the default program.
struct Sprite
{
    mat4 model;
    vec4 tint;
    vec2 frameOffset;
};

layout(std430, binding = 4) readonly buffer Sprites
{
    Sprite sprites[];
};

// Position (x, y) and texture coordinates (z, w) of the quad's four corners.
layout(std430, binding = 5) readonly buffer Corners
{
    vec4 corners[4];
};

const int kCorner[6] = int[](0, 2, 1, 0, 3, 2);

uniform mat4 view;
uniform mat4 projection;
uniform float inputZ;
uniform float zOffset;

out vec2 vTexCoord;
out float vWorldZ;
flat out vec4 vTint;

void main()
{
    Sprite sprite = sprites[gl_VertexID / 6];
    vec4 corner = corners[kCorner[gl_VertexID % 6]];
    vec4 world = sprite.model * vec4(vec3(corner.xy, 0.0), 1.0);
    gl_Position = projection * view * world;
    gl_Position.z = clamp(inputZ + zOffset, -1.0, 1.0) * gl_Position.w;
    vTexCoord = corner.zw + sprite.frameOffset;
    vWorldZ = world.z;
    vTint = sprite.tint;
}
