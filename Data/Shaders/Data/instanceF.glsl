#version 440 core

in vec4 vColor;
in vec2 vTexCoord;
in vec2 vLocal;
in float vWorldZ;
flat in vec2 vCentre;
flat in uint vLights;
const int kCarried = 4;
flat in int vCarriedCount;
flat in vec4 vCarriedView[kCarried];
flat in vec4 vCarriedColour[kCarried];
flat in vec4 vCarriedInverse;
flat in vec4 vFlatLight;
flat in vec4 vFlatFalloff;
flat in vec3 vFlatTone;
flat in vec3 vClip;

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
uniform int lightCount;

out vec4 FragColor;

// The same sum the sprites take on the CPU: an uncoloured falloff, and coloured lights weighted by
// every coloured falloff reached so far, each channel clamped to its largest single contribution.
// The lights covering the whole tile come summed from the tile; then its carried lights, then those
// of `reaching` (one bit each, in buffer order): the others add nothing.
vec4 AccumulatedLight(vec2 q, uint reaching)
{
    float qq = dot(q, q);
    float ambient = vFlatLight.x + dot(vFlatLight.yz, q) + vFlatLight.w * qq;
    // The one coloured light summed for the tile, clamped at 0 as a sum of one.
    vec3 folded = max(vFlatTone * (vFlatFalloff.x + dot(vFlatFalloff.yz, q) + vFlatFalloff.w * qq), vec3(0.0));
#if defined(FOLDED_TILES) || defined(VIEW_EDGE_TILES)
    // Programs of their own for tiles without any light to take per fragment, or only view falloffs
    // across the tile (unused slots add nothing): the software driver runs both sides of every branch.
#ifdef VIEW_EDGE_TILES
    for (int k = 0; k < kCarried; ++k)
    {
        vec4 view = vCarriedView[k];
        vec2 d = q - view.xy;
        ambient += max(view.z - dot(d, d), 0.0) * view.w;
    }
#endif
    return vec4(folded, ambient);
#else
    vec3 sum = vec3(0.0);
    vec3 peak = vec3(0.0);
    float falloff = 0.0;
    for (int k = 0; k < vCarriedCount; ++k)
    {
        vec4 view = vCarriedView[k];
        vec4 colour = vCarriedColour[k];
        vec2 d = q - view.xy;
        float d2 = dot(d, d);
        ambient += max(view.z - d2, 0.0) * view.w;
        bool inside = d2 < colour.w;
        falloff += inside ? (colour.w - d2) * vCarriedInverse[k] : 0.0;
        vec3 c = inside ? colour.rgb * falloff : vec3(0.0);
        sum += c;
        peak = max(peak, c);
    }
    int count = reaching == 0u ? 0 : min(lightCount, lights.length());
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
        vec2 d = q - (light.position - vCentre);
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
    return vec4(folded + clamp(sum, vec3(0.0), peak), ambient);
#endif
}

void main()
{
    vec4 color = texture(tex0, vTexCoord);
    color.a *= alpha;
#ifndef FOLDED_TILES
    // Tiles beyond the draw distance from the light location (the player) are not drawn: fully
    // transparent, they leave the target as it is under alpha blending. Nothing is discarded, which
    // costs the software driver more than the blend.
    vec2 away = vLocal - vClip.xy;
    if (dot(away, away) > vClip.z)
        color.a = 0.0;
#endif
    color.rgb = mix(color.rgb, tintColor.rgb, tintColor.a);
    if (lightCount > 0)
    {
        vec4 light = AccumulatedLight(vLocal, vLights);
        color.rgb *= light.a + light.rgb;
    }
    if (drawDepth == 1)
    {
        float depth = clamp((vWorldZ - nearestZ) / (farthestZ - nearestZ), 0.0, 1.0);
        color.rgb = vec3(depth);
    }
    FragColor = color;
}
