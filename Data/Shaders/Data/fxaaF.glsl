#version 440 core

in vec2 vTexCoord;

uniform sampler2D tex0;
uniform float rt_w;
uniform float rt_h;
uniform vec4 posPos;

out vec4 FragColor;

const float SPAN_MAX = 8.0;
const float REDUCE_MUL = 1.0 / 8.0;
const float REDUCE_MIN = 1.0 / 128.0;

// Fast approximate anti-aliasing: blur along the local edge direction found from the luma of the
// four diagonal neighbours.
void main()
{
    vec2 texel = 1.0 / vec2(max(rt_w, 1.0), max(rt_h, 1.0));
    vec3 luma = vec3(0.299, 0.587, 0.114);
    float nw = dot(texture(tex0, vTexCoord + vec2(-1.0, -1.0) * texel).rgb, luma);
    float ne = dot(texture(tex0, vTexCoord + vec2(1.0, -1.0) * texel).rgb, luma);
    float sw = dot(texture(tex0, vTexCoord + vec2(-1.0, 1.0) * texel).rgb, luma);
    float se = dot(texture(tex0, vTexCoord + vec2(1.0, 1.0) * texel).rgb, luma);
    vec4 centre = texture(tex0, vTexCoord);
    float m = dot(centre.rgb, luma);
    float lumaMin = min(m, min(min(nw, ne), min(sw, se)));
    float lumaMax = max(m, max(max(nw, ne), max(sw, se)));

    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.25 * REDUCE_MUL, REDUCE_MIN);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-SPAN_MAX), vec2(SPAN_MAX)) * texel;

    vec3 a = 0.5 * (texture(tex0, vTexCoord + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(tex0, vTexCoord + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(tex0, vTexCoord - dir * 0.5).rgb +
                               texture(tex0, vTexCoord + dir * 0.5).rgb);
    float lb = dot(b, luma);
    FragColor = vec4((lb < lumaMin || lb > lumaMax) ? a : b, centre.a);
}
