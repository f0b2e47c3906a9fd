#version 440 core

in vec4 vColor;
in vec2 vTexCoord;
in vec2 vWorldPos;
in float vWorldZ;
flat in uint vLights;
const int kCarried = 4;
flat in vec4 vCarriedView[kCarried];
flat in vec4 vCarriedColour[kCarried];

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

uniform sampler2D tex0;
uniform vec4 tintColor;
uniform float alpha;
uniform int drawDepth;
uniform float farthestZ;
uniform float nearestZ;
uniform mat4 lightLocation;
uniform float DrawDistance;
uniform int lightCount;

out vec4 FragColor;

// The same sum the sprites take on the CPU: an uncoloured falloff, and coloured lights weighted by
// every coloured falloff reached so far, each channel clamped to its largest single contribution.
// The tile's carried lights come first, then those of `reaching` (one bit each, in buffer order):
// the others add nothing.
vec4 AccumulatedLight(vec2 p, uint reaching)
{
    vec3 sum = vec3(0.0);
    vec3 peak = vec3(0.0);
    float ambient = 0.0;
    float falloff = 0.0;
    for (int k = 0; k < kCarried; ++k)
    {
        vec4 view = vCarriedView[k];
        vec4 colour = vCarriedColour[k];
        vec2 d = p - view.xy;
        float d2 = dot(d, d);
        if (d2 < view.z)
            ambient += (view.z - d2) / view.z * view.w;
        if (d2 < colour.w)
        {
            falloff += (colour.w - d2) / colour.w;
            vec3 c = colour.rgb * falloff;
            sum += c;
            peak = max(peak, c);
        }
    }
    int count = min(lightCount, lights.length());
    for (int i = 0; i < count; ++i)
    {
        if (i < 32)
        {
            // Skip to the next light that reaches the tile.
            uint ahead = reaching >> uint(i);
            if (ahead == 0u)
                break;
            i += findLSB(ahead);
            if (i >= count)
                break;
        }
        TileLight light = lights[i];
        vec2 d = p - light.position;
        float d2 = dot(d, d);
        float view2 = light.viewDist * light.viewDist;
        if (d2 < view2)
            ambient += (view2 - d2) / view2 * light.luminosity;
        float r2 = light.radius * light.radius;
        if (light.type > 0 && light.type < 6 && d2 < r2)
        {
            falloff += (r2 - d2) / r2;
            vec3 c = light.brightness * lightColors[light.type].rgb * falloff * light.brightnessScale;
            sum += c;
            peak = max(peak, c);
        }
    }
    if (falloff != 0.0)
        sum = clamp(sum, vec3(0.0), peak);
    return vec4(sum, ambient);
}

void main()
{
    // Tiles beyond the draw distance from the light location (the player) are not drawn.
    if (DrawDistance > 0.0 && distance(vWorldPos, lightLocation[3].xy) > DrawDistance)
        discard;

    vec4 color = texture(tex0, vTexCoord);
    color.a *= alpha;
    // Nothing to light where nothing is drawn.
    if (color.a <= 0.0)
        discard;
    color.rgb = mix(color.rgb, tintColor.rgb, tintColor.a);
    if (lightCount > 0)
    {
        vec4 light = AccumulatedLight(vWorldPos, vLights);
        color.rgb *= light.a + light.rgb;
    }
    if (drawDepth == 1)
    {
        float depth = clamp((vWorldZ - nearestZ) / (farthestZ - nearestZ), 0.0, 1.0);
        color.rgb = vec3(depth);
    }
    FragColor = color;
}
