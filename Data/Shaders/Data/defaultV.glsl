#version 440 core

layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec2 texOffset;
uniform float inputZ;
uniform float zOffset;

out vec4 vColor;
out vec2 vTexCoord;
out float vWorldZ;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    gl_Position = projection * view * world;
    gl_Position.z = clamp(inputZ + zOffset, -1.0, 1.0) * gl_Position.w;
    vColor = aColor;
    vTexCoord = aTexCoord + texOffset;
    vWorldZ = world.z;
}
