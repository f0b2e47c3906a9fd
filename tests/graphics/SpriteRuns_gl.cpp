// Single sprites queued one after another on one sheet are drawn in one draw, with the picture they
// make drawn one by one.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "graphics/GraphicsFixture_gl.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "support/GLCallCounter.h"
#include "support/LogCapture.h"

namespace {

class SpriteRunsGL : public qwtest::SheetsGL {
protected:
    // The shipped two-frame flame sheet, uploaded.
    SpriteSource* Sheet(const char* name) { return SheetsGL::Sheet(name, 2, 1); }

    RenderData Sprite(SpriteSource* sheet, int i) {
        RenderData data;
        data.spriteSource = sheet;
        data.mesh = meshes.GetMesh(2, 1);
        data.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-300.0f + 120.0f * i, 40.0f * (i % 2), 0.0f)),
                                glm::vec3(150.0f, 150.0f, 1.0f));
        data.frame = i % 2;
        data.tint = glm::vec4(0.2f * i, 0.0f, 1.0f - 0.2f * i, 0.1f * i);
        return data;
    }
};

} // namespace

TEST_F(SpriteRunsGL, ARunOfOneSheetIsOneDrawWithThePictureOfOneDrawEach) {
    qwtest::LogCapture logCapture;
    SpriteSource* flame = Sheet("ParticleFlame");
    std::vector<RenderData> sprites;
    for (int i = 0; i < 5; ++i)
        sprites.push_back(Sprite(flame, i));

    // Drawn one by one, as they come.
    gfx.BeginRender();
    for (const RenderData& data : sprites)
        gfx.Render(data);
    gfx.EndRender();
    const std::vector<glm::vec4> single = qwtest::ReadScreen();

    // Queued: one draw for the run, straight into the window (nothing to shade there).
    gfx.BeginRender();
    for (const RenderData& data : sprites)
        gfx.AddRenderCall(data);
    int draws = 0;
    {
        qwtest::GLCallCounter counter;
        gfx.EndRender();
        draws = counter.Draws();
    }
    const std::vector<glm::vec4> batched = qwtest::ReadScreen();
    logCapture.Take();
    EXPECT_EQ(draws, 1);
    ASSERT_EQ(single.size(), batched.size());
    int differ = 0;
    for (size_t i = 0; i < single.size(); ++i)
        differ += glm::any(glm::greaterThan(glm::abs(single[i] - batched[i]), glm::vec4(1.0f / 255.0f))) ? 1 : 0;
    EXPECT_EQ(differ, 0);
    // The run shows: the middle of the screen is not empty.
    int drawn = 0;
    for (const glm::vec4& pixel : batched)
        drawn += pixel.r + pixel.g + pixel.b > 0.05f ? 1 : 0;
    EXPECT_GT(drawn, 1000);
}

TEST_F(SpriteRunsGL, AnotherSheetOrDepthEndsTheRun) {
    qwtest::LogCapture logCapture;
    SpriteSource* flame = Sheet("ParticleFlame");
    gfx.BeginRender();
    gfx.AddRenderCall(Sprite(flame, 0));
    gfx.AddRenderCall(Sprite(flame, 1));
    RenderData deeper = Sprite(flame, 2);
    deeper.depthOffset = 1.0f;
    gfx.AddRenderCall(deeper);
    RenderData outlined = Sprite(flame, 3);
    outlined.outline.enabled = true;
    gfx.AddRenderCall(outlined);
    gfx.AddRenderCall(Sprite(flame, 4));
    qwtest::GLCallCounter counter;
    gfx.EndRender();
    logCapture.Take();
    // The first two together, then the deeper one, the outlined one and the last: four, straight into
    // the window.
    EXPECT_EQ(counter.Draws(), 4);
}
