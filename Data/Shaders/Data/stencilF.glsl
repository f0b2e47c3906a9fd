#version 440 core

in vec2 vTexCoord;

uniform sampler2D texture0;

out vec4 FragColor;

// Copies the texture; the stencil test set up by the pass decides which pixels are written.
void main()
{
    FragColor = texture(texture0, vTexCoord);
}
