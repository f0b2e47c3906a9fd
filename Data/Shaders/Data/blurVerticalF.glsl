#version 440 core

in vec2 vTexCoord;

uniform sampler2D tex0;
uniform float targetHeight;

out vec4 FragColor;

// One direction of a separable Gaussian blur, nine taps.
const float weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

void main()
{
    // Taps two texels apart: a wider glow for the same cost.
    vec2 texel = 2.0 * vec2(0.0, 1.0 / max(targetHeight, 1.0));
    vec4 sum = texture(tex0, vTexCoord) * weights[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += texture(tex0, vTexCoord + texel * float(i)) * weights[i];
        sum += texture(tex0, vTexCoord - texel * float(i)) * weights[i];
    }
    // Opaque: the blurred colour replaces what the target held instead of being weighted by its alpha.
    FragColor = vec4(sum.rgb, 1.0);
}
