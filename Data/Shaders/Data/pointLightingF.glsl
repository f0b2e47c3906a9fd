#version 440 core

in vec2 vTexCoord;

// Screen records: position.zw holds the light in the scene buffer's clip coordinates.
struct PointLight
{
    vec4 position;
    vec3 color;
    float radius;
};

layout(std430, binding = 0) buffer PointLights
{
    PointLight lights[];
};

uniform sampler2D samplers;
uniform int lightCount;
uniform float time;
uniform mat4 camera;

out vec4 FragColor;

// Round coloured lights over the lighting buffer. A radius of 1 reaches 32 world units.
void main()
{
    vec2 size = vec2(textureSize(samplers, 0));
    vec2 clip = vTexCoord * 2.0 - 1.0;
    float zoom = length(camera[0].xy);
    if (zoom == 0.0)
        zoom = 1.0;

    vec3 light = vec3(0.0);
    float strongest = 0.0;
    int count = min(min(lightCount, lights.length()), 100);
    for (int i = 0; i < count; ++i)
    {
        vec2 pixels = (clip - lights[i].position.zw) * size * 0.5;
        float reach = max(lights[i].radius * 32.0 * zoom, 0.0001);
        float s = 1.0 - smoothstep(0.0, 1.0, length(pixels) / reach);
        // A slight shimmer.
        s *= 0.97 + 0.03 * sin(time * 6.0 + float(i));
        light += lights[i].color * s;
        strongest = max(strongest, s);
    }
    if (strongest <= 0.0)
        discard;
    vec4 scene = texture(samplers, vTexCoord);
    FragColor = vec4(scene.rgb * clamp(light, 0.0, 2.0), strongest);
}
