// A sprite's draw fills only the part of its quad that shows, and a fully opaque sprite that covers
// the whole scene stands in for the scene's clear; the pictures are those of whole quads drawn with
// blending over a cleared scene. Drawn through the graphics module's own frame on the shipped
// backdrops: the far one is fully opaque, the middle one has colour only in its lower rows (from row
// 276 of 512), the near one from row 168.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "graphics/Camera.h"
#include "graphics/GraphicsFixture_gl.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "support/GLCallCounter.h"
#include "support/TempDir.h"

namespace {

// Where a quad lands: its corners in the view's clip space (x and y from -1 to 1 across the window).
struct Place {
    glm::vec2 lo;
    glm::vec2 hi;
};

class SpriteFillGL : public qwtest::SheetsGL {
protected:
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};

    SpriteSource* Sheet(const std::string& name, int cols = 1, int rows = 1) {
        return SheetsGL::Sheet(name, cols, rows);
    }

    // A sprite of `sheet` showing `frame` at `place`, mirrored left to right when asked.
    RenderData Sprite(SpriteSource* sheet, int frame, Place place, bool mirrored = false) {
        // The view and projection in the plane: clip = toClip * world + shift.
        const glm::mat4 view = renderer.GetProjection(false) * cameras.GetMainCamera()->GetViewTransform();
        const glm::mat2 toWorld = glm::inverse(glm::mat2(glm::vec2(view[0]), glm::vec2(view[1])));
        const glm::vec2 shift(view[3]);
        const glm::vec2 centre = (place.lo + place.hi) * 0.5f;
        const glm::vec2 size = place.hi - place.lo;
        glm::mat4 model(1.0f);
        model[0] = glm::vec4(toWorld * glm::vec2(mirrored ? -size.x : size.x, 0.0f), 0.0f, 0.0f);
        model[1] = glm::vec4(toWorld * glm::vec2(0.0f, size.y), 0.0f, 0.0f);
        model[3] = glm::vec4(toWorld * (centre - shift), 0.0f, 1.0f);
        RenderData data;
        data.spriteSource = sheet;
        data.mesh = meshes.GetMesh(sheet->GetCols(), sheet->GetRows());
        data.model = model;
        data.frame = frame;
        data.tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
        return data;
    }

    // One frame drawing `sprites` in order; the window's pixels afterwards.
    std::vector<glm::vec4> Frame(const std::vector<RenderData>& sprites) {
        gfx.BeginRender();
        for (const RenderData& data : sprites)
            gfx.AddRenderCall(data);
        gfx.EndRender();
        return qwtest::ReadScreen();
    }

    static int Differ(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b) {
        int differ = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            differ += glm::any(glm::greaterThan(glm::abs(a[i] - b[i]), glm::vec4(0.5f / 255.0f))) ? 1 : 0;
        return differ + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }

    static int Lit(const std::vector<glm::vec4>& pixels) {
        int lit = 0;
        for (const glm::vec4& pixel : pixels)
            lit += pixel.r + pixel.g + pixel.b > 0.02f ? 1 : 0;
        return lit;
    }
};

// Runs of the fragment program while it lives (the driver's pipeline statistics).
class FragmentRuns {
public:
    FragmentRuns() {
        glGenQueries(1, &mQuery);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, mQuery);
    }
    ~FragmentRuns() { glDeleteQueries(1, &mQuery); }
    GLuint64 Count() {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        GLuint64 count = 0;
        glGetQueryObjectui64v(mQuery, GL_QUERY_RESULT, &count);
        return count;
    }

private:
    GLuint mQuery = 0;
};

// A quad at `scale` window pixels per texel (the window is 64 pixels: a clip unit is 32) showing
// texel `texel` of its frame of `frame` texels at the window's centre, its first row at the top.
Place Showing(glm::vec2 texel, glm::vec2 frame, float scale = 1.25f) {
    const float unit = scale / 32.0f;
    const glm::vec2 lo(-texel.x * unit, (texel.y - frame.y) * unit);
    return {lo, lo + frame * unit};
}

const glm::vec2 kMid{1024.0f, 512.0f};
const glm::vec2 kMidQuarter{512.0f, 256.0f};
const glm::vec2 kNear{2048.0f, 512.0f};
// The middle backdrop's highest peak: its colour starts at row 276, column 447.
const Place kMidPeak = Showing({450.0f, 285.0f}, kMid);
const Place kMidPeakMirrored = Showing({1024.0f - 450.0f, 285.0f}, kMid);

struct TrimCase {
    const char* what;
    int cols, rows, frame;
    Place place;
    bool mirrored;
    // Drawn smaller than its texels, from mipmaps.
    bool minified;
    // The planned draw runs the fragment program fewer times than the whole quad.
    bool fewerFragments;
};

const TrimCase kTrimCases[] = {
    {"the whole texture, magnified", 1, 1, 0, kMidPeak, false, false, true},
    {"the whole texture, mirrored", 1, 1, 0, kMidPeakMirrored, true, false, true},
    {"a frame of the lower row of a 2 x 2 sheet", 2, 2, 2, Showing({450.0f, 29.0f}, kMidQuarter), false, false, true},
    {"the other frame of that row, mirrored", 2, 2, 3, Showing({512.0f - 32.0f, 50.0f}, kMidQuarter), true, false,
     true},
    {"the whole texture at a twentieth, mipmapped", 1, 1, 0, {{-0.8f, -0.4f}, {0.8f, 0.4f}}, false, true, false},
};

} // namespace

TEST_F(SpriteFillGL, TheShippedBackdropsKnowWhereTheirColourIs) {
    const FrameCoverage* far = Sheet("Backdrop_Far")->GetTexture()->Coverage(1, 1, 0);
    const FrameCoverage* mid = Sheet("Backdrop_Mid")->GetTexture()->Coverage(1, 1, 0);
    const FrameCoverage* near = Sheet("Backdrop_Near")->GetTexture()->Coverage(1, 1, 0);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(mid, nullptr);
    ASSERT_NE(near, nullptr);
    EXPECT_TRUE(far->opaque);
    EXPECT_EQ(far->lo, glm::ivec2(0, 0));
    EXPECT_EQ(far->hi, glm::ivec2(1024, 512));
    EXPECT_FALSE(mid->opaque);
    EXPECT_EQ(mid->lo.y, 276);
    EXPECT_EQ(mid->hi.y, 512);
    EXPECT_EQ(near->lo.y, 168);
    // Another cut than the sheet's is not known; frames of the sheet's own are.
    EXPECT_EQ(Sheet("Backdrop_Mid")->GetTexture()->Coverage(2, 2, 0), nullptr);
    const Texture& cut = *Sheet("Backdrop_Mid", 2, 2)->GetTexture();
    ASSERT_NE(cut.Coverage(2, 2, 2), nullptr);
    EXPECT_TRUE(cut.Coverage(2, 2, 0)->Empty());
    EXPECT_EQ(cut.Coverage(2, 2, 2)->lo.y, 276);
    EXPECT_EQ(cut.Coverage(2, 2, 4), nullptr);
}

TEST_F(SpriteFillGL, ASpriteDrawsThePixelsOfItsWholeQuad) {
    ASSERT_TRUE(epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"));
    SpriteSource* under = Sheet("Backdrop_Near");
    // Under it, the near backdrop's trees.
    const RenderData backdrop = Sprite(under, 0, Showing({560.0f, 300.0f}, kNear));
    for (const TrimCase& c : kTrimCases) {
        SCOPED_TRACE(c.what);
        SpriteSource* sheet = Sheet("Backdrop_Mid", c.cols, c.rows);
        Texture& texture = *sheet->GetTexture();
        texture.use(0);
        texture.UseFilters(c.minified ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST);
        texture.remove();
        const RenderData sprite = Sprite(sheet, c.frame, c.place, c.mirrored);

        // The pictures over the backdrop; the runs of the fragment program for the sprite alone.
        GLuint64 runs[2] = {0, 0};
        std::vector<glm::vec4> pictures[2];
        for (int planned = 0; planned < 2; ++planned) {
            renderer.SetFillOnlyWhatShows(planned == 1);
            pictures[planned] = Frame({backdrop, sprite});
            FragmentRuns counter;
            Frame({sprite});
            runs[planned] = counter.Count();
        }
        const std::vector<glm::vec4>& whole = pictures[0];
        const std::vector<glm::vec4>& planned = pictures[1];
        const GLuint64 wholeCount = runs[0];
        const GLuint64 plannedCount = runs[1];

        EXPECT_EQ(Differ(planned, whole), 0);
        EXPECT_GT(Lit(whole), 64) << "the sprite shows";
        if (c.fewerFragments)
            EXPECT_LT(plannedCount, wholeCount);
        else
            EXPECT_EQ(plannedCount, wholeCount);
    }
}

// A magnified sprite drawn through the plain magnified program looks as it does through the default
// one; a tinted one keeps the default program's tint.
TEST_F(SpriteFillGL, AMagnifiedSpriteLooksAsThroughTheDefaultProgramTintedOrNot) {
    SpriteSource* sheet = Sheet("Backdrop_Mid");
    Texture& texture = *sheet->GetTexture();
    texture.use(0);
    texture.UseFilters(GL_NEAREST);
    texture.remove();
    const glm::vec4 tints[] = {{1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.6f}};
    for (const glm::vec4& tint : tints) {
        SCOPED_TRACE(testing::Message() << "tint weight " << tint.a);
        RenderData sprite = Sprite(sheet, 0, kMidPeak);
        sprite.tint = tint;
        std::vector<glm::vec4> pictures[2];
        for (int planned = 0; planned < 2; ++planned) {
            renderer.SetFillOnlyWhatShows(planned == 1);
            pictures[planned] = Frame({sprite});
        }
        EXPECT_EQ(Differ(pictures[1], pictures[0]), 0);
        EXPECT_GT(Lit(pictures[0]), 64) << "the sprite shows";
    }
}

namespace {

struct ClearCase {
    const char* what;
    const char* texture;
    Place place;
    // The scene is not cleared: the sprite paints all of it.
    bool standsForTheClear;
};

const ClearCase kClearCases[] = {
    {"an opaque sprite over the whole view", "Backdrop_Far", {{-20.0f, -10.0f}, {19.0f, 10.0f}}, true},
    {"an opaque sprite short of the view's right edge", "Backdrop_Far", {{-39.0f, -10.0f}, {0.5f, 10.0f}}, false},
    {"an opaque sprite short of the view's top edge", "Backdrop_Far", {{-20.0f, -18.0f}, {19.0f, 0.9f}}, false},
    {"a translucent sprite over the whole view", "Backdrop_Mid", kMidPeak, false},
};

} // namespace

TEST_F(SpriteFillGL, AnOpaqueSpriteOverTheWholeViewStandsForTheClearAndShowsNothingOfTheFrameBefore) {
    // The frame before fills the scene with the near backdrop's colour.
    const RenderData before = Sprite(Sheet("Backdrop_Near"), 0, Showing({1000.0f, 450.0f}, kNear));
    for (const ClearCase& c : kClearCases) {
        SCOPED_TRACE(c.what);
        const RenderData sprite = Sprite(Sheet(c.texture), 0, c.place);
        int clears[2] = {0, 0};
        std::vector<glm::vec4> pictures[2];
        for (int planned = 0; planned < 2; ++planned) {
            renderer.SetFillOnlyWhatShows(planned == 1);
            EXPECT_GT(Lit(Frame({before})), 64 * 32) << "the frame before shows";
            qwtest::GLCallCounter counter;
            pictures[planned] = Frame({sprite});
            clears[planned] = counter.Clears();
        }
        EXPECT_EQ(clears[1], clears[0] - (c.standsForTheClear ? 1 : 0));
        EXPECT_EQ(Differ(pictures[1], pictures[0]), 0);
        EXPECT_GT(Lit(pictures[1]), 64) << "the sprite shows";
    }
}
