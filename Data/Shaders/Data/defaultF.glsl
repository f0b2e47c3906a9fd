#version 440 core

in vec4 vColor;
in vec2 vTexCoord;
in float vWorldZ;

uniform sampler2D tex0;
uniform vec4 tintColor;
uniform float alpha;
uniform int drawDepth;
uniform float farthestZ;
uniform float nearestZ;

out vec4 FragColor;

void main()
{
#ifdef MAGNIFIED
    // Drawn at a screen pixel or more per texel, untinted and in the scene's colours: the first level
    // as it is, without working out one per pixel. A fully transparent texel leaves the target as it
    // is under alpha blending, and a sprite drawn without blending is opaque: nothing is discarded,
    // which costs the software driver more than the blend.
    vec4 color = textureLod(tex0, vTexCoord, 0.0);
    color.a *= alpha;
    FragColor = color;
#else
    vec4 color = texture(tex0, vTexCoord);
    color.rgb = mix(color.rgb, tintColor.rgb, tintColor.a);
    color.a *= alpha;
    if (drawDepth == 1)
    {
        float depth = clamp((vWorldZ - nearestZ) / (farthestZ - nearestZ), 0.0, 1.0);
        color.rgb = vec3(depth);
    }
    if (color.a <= 0.0)
        discard;
    FragColor = color;
#endif
}
