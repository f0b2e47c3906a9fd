#version 440 core

in vec2 vTexCoord;

uniform sampler2D tex0;
uniform float cutoff;

out vec4 FragColor;

// Keeps the pixels whose brightness passes the cutoff; everything else becomes transparent black.
void main()
{
    vec4 color = texture(tex0, vTexCoord);
    float brightness = dot(color.rgb, vec3(0.2126, 0.7152, 0.0722));
    FragColor = brightness > cutoff ? color : vec4(0.0);
}
