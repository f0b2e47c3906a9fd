#version 440 core

in vec2 vTexCoord;

uniform sampler2D texture0;
uniform sampler2D texture1;
uniform float bloomValue;
uniform float chromaAberrationValue;
uniform float desaturationValue;
uniform float vignetteIntensity;
uniform vec4 vignetteColor;
uniform float alpha;
// The scene's colour is scaled by this first (the lighting's ambience when no lighting pass ran).
uniform float sceneLight;

out vec4 FragColor;

void main()
{
    // Chromatic aberration: red and blue sampled apart along the line from the centre.
    vec4 scene = texture(texture0, vTexCoord);
    if (chromaAberrationValue != 0.0)
    {
        vec2 shift = (vTexCoord - vec2(0.5)) * chromaAberrationValue * 0.01;
        scene.r = texture(texture0, vTexCoord + shift).r;
        scene.b = texture(texture0, vTexCoord - shift).b;
    }

    vec3 color = scene.rgb * sceneLight;
    if (bloomValue != 0.0)
        color += texture(texture1, vTexCoord).rgb * bloomValue;

    // desaturationValue 1 keeps the colour, 0 gives grey.
    float grey = dot(color, vec3(0.299, 0.587, 0.114));
    color = mix(vec3(grey), color, desaturationValue);

    float edge = smoothstep(0.2, 0.8, length(vTexCoord - vec2(0.5)) * 1.41421356);
    color = mix(color, vignetteColor.rgb, clamp(edge * vignetteIntensity, 0.0, 1.0));

    FragColor = vec4(color, alpha);
}
