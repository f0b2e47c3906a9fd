#version 440 core

in vec2 vTexCoord;

// Fan records read as packed floats, 10 per record: centre (2), rim (2), colour (4), radius (1),
// end (1, an int). An std430 struct of these members would have a 48-byte stride, the records have 40.
layout(std430, binding = 0) buffer LightFans
{
    float fans[];
};

// Light-map edges (sx, sy, ex, ey) in the scene buffer's clip coordinates: fully lit lines.
layout(std430, binding = 1) buffer LightMap
{
    vec4 lightMap[];
};

uniform sampler2D samplers;
uniform int polymapVertCount;
uniform int lightmapVertCount;
uniform float ambience;
uniform mat4 camera;

out vec4 FragColor;

const int FAN_FLOATS = 10;

vec2 Centre(int i) { return vec2(fans[i * FAN_FLOATS], fans[i * FAN_FLOATS + 1]); }
vec2 Rim(int i) { return vec2(fans[i * FAN_FLOATS + 2], fans[i * FAN_FLOATS + 3]); }
vec4 Colour(int i)
{
    int at = i * FAN_FLOATS + 4;
    return vec4(fans[at], fans[at + 1], fans[at + 2], fans[at + 3]);
}
float Radius(int i) { return fans[i * FAN_FLOATS + 8]; }
int End(int i) { return floatBitsToInt(fans[i * FAN_FLOATS + 9]); }

float Cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

bool InTriangle(vec2 p, vec2 a, vec2 b, vec2 c)
{
    float d1 = Cross(b - a, p - a);
    float d2 = Cross(c - b, p - b);
    float d3 = Cross(a - c, p - c);
    bool negative = d1 < 0.0 || d2 < 0.0 || d3 < 0.0;
    bool positive = d1 > 0.0 || d2 > 0.0 || d3 > 0.0;
    return !(negative && positive);
}

float SegmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-12), 0.0, 1.0);
    return length(p - (a + ab * t));
}

// The scene dimmed to the ambience, brightened inside each light's visibility fan. Consecutive
// records with the same centre form a triangle fan (centre, previous rim, this rim).
void main()
{
    vec2 size = vec2(textureSize(samplers, 0));
    vec2 clip = vTexCoord * 2.0 - 1.0;
    float zoom = length(camera[0].xy);
    if (zoom == 0.0)
        zoom = 1.0;

    vec3 light = vec3(0.0);
    int count = min(polymapVertCount, fans.length() / FAN_FLOATS);
    for (int i = 1; i < count; ++i)
    {
        if (End(i - 1) == 1 || Centre(i) != Centre(i - 1))
            continue;
        vec2 centre = Centre(i);
        if (!InTriangle(clip, centre, Rim(i - 1), Rim(i)))
            continue;
        float reach = max(Radius(i) * 32.0 * zoom, 0.0001);
        float d = length((clip - centre) * size * 0.5) / reach;
        vec4 colour = Colour(i);
        light = max(light, colour.rgb * colour.a * (1.0 - smoothstep(0.0, 1.0, d)));
    }

    int edges = min(lightmapVertCount, lightMap.length());
    for (int i = 0; i < edges; ++i)
    {
        vec2 pixels = size * 0.5;
        if (SegmentDistance(clip * pixels, lightMap[i].xy * pixels, lightMap[i].zw * pixels) < 1.5)
            light = vec3(1.0);
    }

    vec4 scene = texture(samplers, vTexCoord);
    FragColor = vec4(scene.rgb * clamp(vec3(ambience) + light, 0.0, 1.0), 1.0);
}
