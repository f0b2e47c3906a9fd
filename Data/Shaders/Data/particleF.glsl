#version 440 core

in vec2 vTexCoord;
in float vWorldZ;
flat in vec4 vTint;

uniform sampler2D tex0;
uniform float alpha;
uniform int drawDepth;
uniform float farthestZ;
uniform float nearestZ;

out vec4 FragColor;

void main()
{
    vec4 color = texture(tex0, vTexCoord);
    color.rgb = mix(color.rgb, vTint.rgb, vTint.a);
    color.a *= alpha;
    if (drawDepth == 1)
    {
        float depth = clamp((vWorldZ - nearestZ) / (farthestZ - nearestZ), 0.0, 1.0);
        color.rgb = vec3(depth);
    }
    if (color.a <= 0.0)
        discard;
    FragColor = color;
}
