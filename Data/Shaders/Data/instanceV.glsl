#version 440 core

// Tiles: one quad each; every corner of it carries the tile's model matrix and its frame's texture offset.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in mat4 aInstanceModel;
layout(location = 7) in vec2 aInstanceOffset;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec2 texOffset;
uniform float inputZ;
uniform float zOffset;
uniform int lightCount;
// The tile lights in the order of the light buffer: position (x, y) and how far the light reaches (z).
uniform vec4 lightReach[32];
uniform mat4 lightLocation;
uniform float DrawDistance;
// The program built with FOLDED_TILES draws only the tiles whose light is all in the flat sums and
// that need no draw distance test; the one built with VIEW_EDGE_TILES those that besides take only
// carried view falloffs or the draw distance test per fragment; this one all tiles, or only the
// others when this is 1.
uniform int perFragmentTilesOnly;

struct TileLight
{
    vec2 position;
    int type;
    float viewDist;
    float luminosity;
    float radius;
    float brightness;
    float brightnessScale;
};

layout(std430, binding = 0) buffer TileLights
{
    TileLight lights[];
};

layout(std430, binding = 1) buffer TileLightColors
{
    vec4 lightColors[6];
};

// The first lights whose edge crosses a tile travel with it, so that its fragments read no light buffer.
const int kCarried = 4;
// How far a squared distance must clear a light's squared reach, relatively, for a whole tile to count
// as inside or outside it; a tile closer to the edge takes the light per fragment.
const float kMargin = 1.0e-4;

out vec4 vColor;
out vec2 vTexCoord;
// Where the fragment lies from the centre of its tile's quad; every light position below is taken from
// the same centre, so that the sums keep their precision far from the origin.
out vec2 vLocal;
out float vWorldZ;
flat out vec2 vCentre;
// One bit per light that reaches this tile's quad per fragment and is not carried below; every bit for
// a plain quad or too many lights, less those carried.
flat out uint vLights;
// How many carried slots are in use, and the slots: position (x, y), squared view distance and
// luminosity over it (0, 0 where the view falloff is not taken per fragment); the colour weighted by
// brightness and its scale, and the squared radius (0 where the colour is not taken per fragment);
// one over the squared radius of each slot.
flat out int vCarriedCount;
flat out vec4 vCarriedView[kCarried];
flat out vec4 vCarriedColour[kCarried];
flat out vec4 vCarriedInverse;
// The lights that cover the whole tile, summed: the view falloff as a + b.q + c |q|^2 (a, b, c), and
// the colour of the only coloured light that reaches the tile when it covers all of it, with its
// falloff in the same form.
flat out vec4 vFlatLight;
flat out vec4 vFlatFalloff;
flat out vec3 vFlatTone;
// The draw distance test of the tile's fragments: the light location (x, y) and the squared draw
// distance, larger than any squared distance for a tile wholly within it.
flat out vec3 vClip;

// The quad spans -0.5 to 0.5 on both axes: its centre and half its extent, enclosing it mirrored or not.
vec2 QuadExtent(mat4 quad)
{
    return 0.5 * (abs(quad[0].xy) + abs(quad[1].xy));
}

uint LightsReaching(vec2 centre, vec2 extent)
{
    uint reaching = 0u;
    for (int i = 0; i < lightCount; ++i)
    {
        vec2 gap = max(abs(lightReach[i].xy - centre) - extent, vec2(0.0));
        if (dot(gap, gap) < lightReach[i].z * lightReach[i].z)
            reaching |= 1u << uint(i);
    }
    return reaching;
}

// Whether any of the tile shows: not all its corners beyond one side of the clip volume.
bool OnScreen(mat4 toClip, vec2 centre, vec2 extent, float z)
{
    vec4 beyond = vec4(1.0);
    for (int k = 0; k < 4; ++k)
    {
        vec2 corner = centre + extent * vec2((k & 1) == 0 ? -1.0 : 1.0, k < 2 ? -1.0 : 1.0);
        vec4 p = toClip * vec4(corner, z, 1.0);
        beyond = min(beyond, vec4(lessThan(vec4(p.x, -p.x, p.y, -p.y), vec4(-p.w))));
    }
    return all(lessThan(beyond, vec4(0.5)));
}

// The squared distances from `at` to the nearest and the farthest point of the tile.
vec2 NearAndFar(vec2 at, vec2 extent)
{
    vec2 gap = max(abs(at) - extent, vec2(0.0));
    vec2 far = abs(at) + extent;
    return vec2(dot(gap, gap), dot(far, far));
}

bool Covers(vec2 nearFar, float reach2)
{
    return nearFar.y < reach2 * (1.0 - kMargin);
}

bool Misses(vec2 nearFar, float reach2)
{
    return reach2 <= 0.0 || nearFar.x > reach2 * (1.0 + kMargin);
}

bool Coloured(TileLight light)
{
    return light.type > 0 && light.type < 6;
}

// s (1 - |q - at|^2 / reach2) as (a, b.x, b.y, c) of a + b.q + c |q|^2.
vec4 Falloff(vec2 at, float reach2, float s)
{
    float k = s / reach2;
    return vec4(s - k * dot(at, at), 2.0 * k * at, -k);
}

// The bits of `reaching` below `count`. The loops below walk set bits only: a batch of vertices then
// runs as many rounds as its tiles have lights, not as the buffer has.
uint Below(uint reaching, int count)
{
    return count >= 32 ? reaching : reaching & ((1u << uint(count)) - 1u);
}

// The one coloured light (its index) that reaches the tile when it covers the whole tile, or -1.
int FoldedColour(uint pending, vec2 centre, vec2 extent)
{
    int found = -1;
    while (pending != 0u)
    {
        int i = findLSB(pending);
        pending &= pending - 1u;
        TileLight light = lights[i];
        vec2 nearFar = NearAndFar(light.position - centre, extent);
        float r2 = light.radius * light.radius;
        if (!Coloured(light) || Misses(nearFar, r2))
            continue;
        if (found >= 0 || !Covers(nearFar, r2))
            return -1;
        found = i;
    }
    return found;
}

// Sorts the lights of `reaching` (in buffer order): those covering or missing the whole tile go into the
// flat sums, the first of those crossing it into the carried slots; the rest stay in the returned bits
// and are taken whole per fragment. With `fold` false every light is taken per fragment.
bool gCarriesColour = false;

uint LightTile(uint reaching, vec2 centre, vec2 extent, bool fold)
{
    vec4 flatLight = vec4(0.0);
    vec4 flatFalloff = vec4(0.0);
    vec3 flatTone = vec3(0.0);
    vec4 slotView[kCarried];
    vec4 slotColour[kCarried];
    vec4 inverse = vec4(0.0);
    for (int k = 0; k < kCarried; ++k)
    {
        slotView[k] = vec4(0.0);
        slotColour[k] = vec4(0.0);
    }
    int carried = 0;
    int count = min(min(lightCount, 32), lights.length());
    uint pending = Below(reaching, count);
    int foldedColour = fold ? FoldedColour(pending, centre, extent) : -1;
    while (pending != 0u)
    {
        int i = findLSB(pending);
        pending &= pending - 1u;
        uint bit = 1u << uint(i);
        TileLight light = lights[i];
        vec2 at = light.position - centre;
        vec2 nearFar = NearAndFar(at, extent);
        float v2 = light.viewDist * light.viewDist;
        float r2 = light.radius * light.radius;
        bool viewCovers = fold && Covers(nearFar, v2);
        bool viewMisses = fold && Misses(nearFar, v2);
        bool colourFolds = i == foldedColour;
        bool colourMisses = !Coloured(light) || (fold && Misses(nearFar, r2));
        bool viewPerFragment = !viewCovers && !viewMisses;
        bool colourPerFragment = !colourFolds && !colourMisses;
        if ((viewPerFragment || colourPerFragment) && carried == kCarried)
            continue;
        reaching &= ~bit;
        if (viewCovers)
            flatLight += Falloff(at, v2, light.luminosity);
        vec3 tone = Coloured(light) ? light.brightness * lightColors[light.type].rgb * light.brightnessScale : vec3(0.0);
        if (colourFolds)
        {
            flatFalloff = Falloff(at, r2, 1.0);
            flatTone = tone;
        }
        if (!viewPerFragment && !colourPerFragment)
            continue;
        if (viewPerFragment)
            slotView[carried] = vec4(at, v2, v2 > 0.0 ? light.luminosity / v2 : 0.0);
        else
            slotView[carried] = vec4(at, 0.0, 0.0);
        if (colourPerFragment)
        {
            slotColour[carried] = vec4(tone, r2);
            inverse[carried] = r2 > 0.0 ? 1.0 / r2 : 0.0;
            gCarriesColour = true;
        }
        ++carried;
    }
    vFlatLight = flatLight;
    vFlatFalloff = flatFalloff;
    vFlatTone = flatTone;
    vCarriedCount = carried;
    vCarriedInverse = inverse;
    for (int k = 0; k < kCarried; ++k)
    {
        vCarriedView[k] = slotView[k];
        vCarriedColour[k] = slotColour[k];
    }
    return reaching;
}

void main()
{
    // Without instance data the matrix attribute reads as all (0, 0, 0, 1): draw the plain quad. A
    // tile's first two columns are never both empty in x and y, mirrored or not.
    mat4 instanceModel = aInstanceModel;
    vec2 instanceOffset = aInstanceOffset;
    bool plain = instanceModel[0].xy == vec2(0.0) && instanceModel[1].xy == vec2(0.0);
    if (plain)
    {
        instanceModel = mat4(1.0);
        instanceOffset = vec2(0.0);
    }
    mat4 quad = model * instanceModel;
    vec2 centre = quad[3].xy;
    vec2 extent = QuadExtent(quad);
    bool fold = !plain && lightCount <= 32;
    // A tile out of sight is clipped whatever its light: it takes none.
    uint reaching = 0xFFFFFFFFu;
    if (fold)
        reaching = OnScreen(projection * view, centre, extent, quad[3].z) ? LightsReaching(centre, extent) : 0u;
    vLights = LightTile(reaching, centre, extent, fold);
    vCentre = centre;

    vec4 world = quad * vec4(aPos, 1.0);
    gl_Position = projection * view * world;
    gl_Position.z = clamp(inputZ + zOffset, -1.0, 1.0) * gl_Position.w;

    // Tiles beyond the draw distance from the light location (the player) are not drawn; only those
    // across its edge test each fragment.
    vec2 player = lightLocation[3].xy - centre;
    float d2 = DrawDistance * DrawDistance;
    vec2 nearFar = NearAndFar(player, extent);
    vClip = vec3(player, 3.0e38);
    bool clipped = DrawDistance > 0.0 && !Covers(nearFar, d2);
    if (clipped)
        vClip.z = d2;
    bool perFragment = !fold || vLights != 0u || vCarriedCount > 0 || clipped;
    int kind = !perFragment ? 0 : fold && vLights == 0u && !gCarriesColour ? 1 : 2;
#if defined(FOLDED_TILES)
    bool skipped = kind != 0;
#elif defined(VIEW_EDGE_TILES)
    bool skipped = kind != 1;
#else
    bool skipped = perFragmentTilesOnly == 1 && kind != 2;
#endif
    // A quad dropped goes wholly outside the clip volume.
    if (skipped || (clipped && Misses(nearFar, d2)))
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);

    vColor = aColor;
    // Both offsets hold the +1 of a frame offset; the repeat wrap folds them back into the sheet.
    vTexCoord = aTexCoord + instanceOffset + texOffset;
    vLocal = world.xy - centre;
    vWorldZ = world.z;
}
