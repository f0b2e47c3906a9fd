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

struct TileLight
{
    vec2 position;
    int type;
    float viewDist;
    float luminosity;
    float radius;
    float brightness;
    float brightnessScale;
};

layout(std430, binding = 0) buffer TileLights
{
    TileLight lights[];
};

layout(std430, binding = 1) buffer TileLightColors
{
    vec4 lightColors[6];
};

// The first lights that reach a tile travel with it, so that its fragments read no light buffer.
const int kCarried = 4;

out vec4 vColor;
out vec2 vTexCoord;
out vec2 vWorldPos;
out float vWorldZ;
// One bit per light that reaches this tile's quad and is not carried below; every bit for a plain
// quad or too many lights, less those carried.
flat out uint vLights;
// The carried lights, in buffer order: position (x, y), squared view distance and luminosity; the
// colour weighted by brightness and its scale, and the squared radius (0 for an uncoloured light). An
// unused slot reaches nothing (both squares 0).
flat out vec4 vCarriedView[kCarried];
flat out vec4 vCarriedColour[kCarried];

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

// Takes the first lights of `reaching` (in buffer order) out of it into the carried slots.
uint CarryLights(uint reaching)
{
    vec4 view[kCarried];
    vec4 colour[kCarried];
    int carried = 0;
    int count = min(min(lightCount, 32), lights.length());
    for (int i = 0; i < count && carried < kCarried; ++i)
    {
        uint bit = 1u << uint(i);
        if ((reaching & bit) == 0u)
            continue;
        reaching &= ~bit;
        TileLight light = lights[i];
        view[carried] = vec4(light.position, light.viewDist * light.viewDist, light.luminosity);
        bool coloured = light.type > 0 && light.type < 6;
        vec3 tone = coloured ? light.brightness * lightColors[light.type].rgb * light.brightnessScale : vec3(0.0);
        colour[carried] = vec4(tone, coloured ? light.radius * light.radius : 0.0);
        ++carried;
    }
    for (int k = carried; k < kCarried; ++k)
    {
        view[k] = vec4(0.0);
        colour[k] = vec4(0.0);
    }
    for (int k = 0; k < kCarried; ++k)
    {
        vCarriedView[k] = view[k];
        vCarriedColour[k] = colour[k];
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
    vLights = CarryLights(vLights);
    vec4 world = model * instanceModel * vec4(aPos, 1.0);
    gl_Position = projection * view * world;
    gl_Position.z = clamp(inputZ + zOffset, -1.0, 1.0) * gl_Position.w;
    vColor = aColor;
    // Both offsets hold the +1 of a frame offset; the repeat wrap folds them back into the sheet.
    vTexCoord = aTexCoord + instanceOffset + texOffset;
    vWorldPos = world.xy;
    vWorldZ = world.z;
}
