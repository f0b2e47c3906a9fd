#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/GraphicsFixture_gl.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"

namespace {

double sNow = 0.0;
double Clock() { return sNow; }

// The shipped burst effect in a store, drawn through a real frame of the graphics module.
class ParticleBurstGL : public qwtest::GraphicsGL {
protected:
    void SetUp() override {
        GraphicsGL::SetUp();
        factory.Init();
        sNow = 0.0;
        Time::SetClockSource(&Clock);
    }
    void TearDown() override {
        ecs.reset();
        sources.Shutdown();
        GraphicsGL::TearDown();
    }

    unsigned Burst(float x) {
        const unsigned id = ecs->EManager().Create();
        ecs->AddComponent<Transform>(id).Translation() = vector2D(x, 0.0f);
        ecs->EManager().Add(id, "", Transform::TypeName());
        ParticleEmitter& emitter = ecs->AddComponent<ParticleEmitter>(id);
        ecs->EManager().Add(id, "", ParticleEmitter::TypeName());
        emitter.SwitchParticle("GenericParticleBurstVFX", "TemplateParticleSprite");
        return id;
    }

    // Steps the clock and the store, then draws a whole frame.
    void Frame() {
        sNow += 1.0 / 32.0;
        Time::UpdateDeltaTime();
        ecs->Update();
        gfx.BeginRender();
        ecs->Draw();
        gfx.EndRender();
    }

    // Window pixels whose red is clearly lit, as (x, y).
    std::vector<glm::ivec2> LitPixels() {
        const glm::ivec2 size = qwtest::WindowSize();
        std::vector<glm::vec4> pixels(static_cast<size_t>(size.x * size.y));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_FLOAT, pixels.data());
        std::vector<glm::ivec2> lit;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (pixels[static_cast<size_t>(y * size.x + x)].r > 0.3f)
                    lit.emplace_back(x, y);
        return lit;
    }

    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
    QWParticleComponentFactory& factory = engine.Add<QWParticleComponentFactory>();
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
};

TEST_F(ParticleBurstGL, ABurstLightsPixelsAroundItsEntity) {
    Frame();
    ASSERT_TRUE(LitPixels().empty()); // nothing but the cleared screen

    const unsigned id = Burst(0.0f);
    ParticleEmitter& emitter = ecs->GetComponent<ParticleEmitter>(id);
    ASSERT_NE(emitter.GetSprite().Source, nullptr);
    Texture* texture = emitter.GetSprite().Source->GetTexture();
    for (int i = 0; i < 2000 && texture->GetWidth() == 0; ++i) {
        sources.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(texture->GetWidth(), 0);

    Frame(); // the burst goes off
    const std::vector<glm::ivec2> lit = LitPixels();
    ASSERT_FALSE(lit.empty());
    // The sparks fly out evenly from the entity, so they light the window around its centre.
    glm::vec2 centre(0.0f);
    for (const glm::ivec2& pixel : lit)
        centre += glm::vec2(pixel);
    centre /= static_cast<float>(lit.size());
    const glm::vec2 middle = glm::vec2(qwtest::WindowSize()) * 0.5f;
    EXPECT_NEAR(centre.x, middle.x, 6.0f);
    EXPECT_NEAR(centre.y, middle.y, 6.0f);

    // Once the sparks have run out, the screen is dark again and the emitter is done.
    for (int i = 0; i < 32; ++i)
        Frame();
    EXPECT_TRUE(emitter.IsDone());
    EXPECT_TRUE(LitPixels().empty());
}

} // namespace
