#version 440 core

in vec2 vWorldPos;
in vec2 vTexCoord;

// The scene, drawn into a frame buffer of the window's size.
uniform sampler2D scene;
uniform vec4 lightColor;
uniform vec4 lightCoords;
uniform float radius;
uniform int isAmbience;
uniform float ambience;

out vec4 FragColor;

// One round light: the scene under the quad, lit by the light's colour with a soft edge; drawn with
// maximum blending, so overlapping lights keep the brighter value.
void main()
{
    float d = distance(vWorldPos, lightCoords.xy) / max(radius, 0.0001);
    float strength = 1.0 - smoothstep(0.0, 1.0, d);
    if (isAmbience == 1)
        strength = max(strength, ambience);
    if (strength <= 0.0)
        discard;
    vec4 sceneColor = texelFetch(scene, ivec2(gl_FragCoord.xy), 0);
    FragColor = vec4(sceneColor.rgb * lightColor.rgb * strength, sceneColor.a);
}
