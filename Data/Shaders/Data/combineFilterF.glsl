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

// SCENE_ONLY (a program of its own) leaves out the chromatic aberration and the bloom, for frames
// without them: the software driver runs both sides of every branch. SHADE_ONLY (another) reads no
// scene: it gives what each pixel of a scene drawn straight into the target keeps of itself, for a
// blend that multiplies the target by it, in frames whose vignette colour is black and which keep
// their saturation.

// Vignette: the colour keeps this much of itself, 1 in the middle of the screen and falling towards
// its edges. The intensity sharpens the fall: 0 leaves the picture as it is; at 15 the middle third
// keeps nearly all of its colour, the middle of each edge about a fifth, and only the corners turn to
// the vignette colour, so what the level's lights show stays in view.
float VignetteKeep()
{
    vec2 inside = vTexCoord * (1.0 - vTexCoord);
    float open = clamp(16.0 * inside.x * inside.y, 1e-6, 1.0);
    return pow(open, max(vignetteIntensity, 0.0) / 60.0);
}

void main()
{
#ifdef SHADE_ONLY
    FragColor = vec4(vec3(sceneLight * VignetteKeep()), alpha);
    return;
#else
#ifdef SCENE_ONLY
    // The scene buffer has the window's size: each pixel reads its own texel, as the linear filter
    // would at the texel's centre, without the filter's work.
    vec4 scene = texelFetch(texture0, ivec2(vTexCoord * vec2(textureSize(texture0, 0))), 0);
#else
    // Chromatic aberration: red and blue sampled apart along the line from the centre.
    vec4 scene = texture(texture0, vTexCoord);
    if (chromaAberrationValue != 0.0)
    {
        vec2 shift = (vTexCoord - vec2(0.5)) * chromaAberrationValue * 0.01;
        scene.r = texture(texture0, vTexCoord + shift).r;
        scene.b = texture(texture0, vTexCoord - shift).b;
    }
#endif

    vec3 color = scene.rgb * sceneLight;
#ifndef SCENE_ONLY
    if (bloomValue != 0.0)
        color += texture(texture1, vTexCoord).rgb * bloomValue;
#endif

    // desaturationValue 1 keeps the colour, 0 gives grey.
    float grey = dot(color, vec3(0.299, 0.587, 0.114));
    color = mix(vec3(grey), color, desaturationValue);

    color = mix(vignetteColor.rgb, color, VignetteKeep());

    FragColor = vec4(color, alpha);
#endif
}
