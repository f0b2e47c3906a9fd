#version 440 core

in vec4 vColor;
in vec2 vTexCoord;
in float vWorldZ;

uniform sampler2D tex0;
uniform vec4 outlineColor;
uniform float outlineThickness;
uniform int drawOnTop;
uniform int drawDepth;
uniform float farthestZ;
uniform float nearestZ;

out vec4 FragColor;

// Colours the transparent texels next to the sprite's shape, up to outlineThickness texels away.
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(tex0, 0));
    if (texture(tex0, vTexCoord).a > 0.0 && drawOnTop == 0)
        discard;

    float reach = max(outlineThickness, 1.0);
    float covered = 0.0;
    for (int i = 0; i < 8; ++i)
    {
        float angle = float(i) * 0.78539816;
        vec2 step = vec2(cos(angle), sin(angle)) * texel * reach;
        covered = max(covered, texture(tex0, vTexCoord + step).a);
    }
    if (covered <= 0.0)
        discard;

    vec4 color = vec4(outlineColor.rgb, outlineColor.a * covered);
    if (drawDepth == 1)
    {
        float depth = clamp((vWorldZ - nearestZ) / (farthestZ - nearestZ), 0.0, 1.0);
        color.rgb = vec3(depth);
    }
    FragColor = color;
}
