// An emitter's particles go to the GPU as one instanced draw that shows the same pixels as one draw
// per particle.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/GraphicsFixture_gl.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "particles/ParticleEmitter.h"

namespace {

struct Spark {
    glm::vec2 position;
    glm::vec2 size;
    float rotation;
    glm::vec3 colour;
    float alpha;
    int frame;
};

class ParticleBatchGL : public qwtest::GraphicsGL {
protected:
    void TearDown() override {
        ecs.reset();
        sources.Shutdown();
        GraphicsGL::TearDown();
    }

    // An emitter at the origin on a two-frame sheet whose pool holds exactly these live particles.
    ParticleEmitter& Emitter(const std::vector<Spark>& sparks, const std::string& shader) {
        const unsigned id = ecs->EManager().Create();
        ecs->AddComponent<Transform>(id);
        ecs->EManager().Add(id, "", Transform::TypeName());
        ParticleEmitter& emitter = ecs->AddComponent<ParticleEmitter>(id);
        ecs->EManager().Add(id, "", ParticleEmitter::TypeName());
        SpriteData& sprite = emitter.GetSprite();
        sprite.Source = sources.GetSpriteSource("ParticleFlame", 2, 1);
        sprite.Mesh = meshes.GetMesh(2, 1);
        EmitterData& settings = emitter.GetSettings();
        settings.ShaderName = shader;
        settings.MaxParticles = static_cast<int>(sparks.size());
        settings.EmitRate = 0.0f;
        emitter.Init();
        for (size_t i = 0; i < sparks.size(); ++i) {
            Particle& p = settings.ParticlePool[i];
            p.alive = true;
            p.life = p.totalLife = 1.0f;
            p.position = sparks[i].position;
            p.size = sparks[i].size;
            p.rotation = sparks[i].rotation;
            p.tint = glm::vec4(sparks[i].colour, 1.0f);
            p.alpha = sparks[i].alpha;
            p.frame = sparks[i].frame;
        }
        Texture* texture = sprite.Source->GetTexture();
        for (int i = 0; i < 2000 && texture->GetWidth() == 0; ++i) {
            sources.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(texture->GetWidth(), 0);
        return emitter;
    }

    std::vector<glm::vec4> Screen() { return qwtest::ReadScreen(); }

    // A frame of the store's own draw pass; keeps what it queued and the batches' instances.
    std::vector<glm::vec4> BatchedFrame() {
        gfx.BeginRender();
        ecs->Draw();
        queued.assign(gfx.TransparentQueue().begin(), gfx.TransparentQueue().end());
        instances.clear();
        for (const RenderQueue::Entry& entry : queued) {
            const SpriteInstance* first = gfx.Instances(entry.second);
            EXPECT_NE(first, nullptr);
            if (first != nullptr)
                instances.insert(instances.end(), first, first + entry.second.instanceCount);
        }
        gfx.EndRender();
        return Screen();
    }

    // The same sprites as one render call each: the batch's models and tints, the pool's frames.
    std::vector<glm::vec4> OneDrawPerParticle(const ParticleEmitter& emitter) {
        const std::vector<Particle>& pool = emitter.GetSettings().ParticlePool;
        EXPECT_EQ(queued.size(), 1u);
        EXPECT_EQ(instances.size(), pool.size());
        gfx.BeginRender();
        for (size_t i = 0; i < instances.size() && i < pool.size() && !queued.empty(); ++i) {
            RenderData single = queued[0].second;
            single.instanceCount = 0;
            single.model = instances[i].model;
            single.tint = instances[i].tint;
            single.frame = pool[i].frame;
            gfx.AddRenderCall(single);
        }
        gfx.EndRender();
        return Screen();
    }

    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
    std::vector<RenderQueue::Entry> queued;
    std::vector<SpriteInstance> instances;
};

size_t Lit(const std::vector<glm::vec4>& pixels) {
    size_t lit = 0;
    for (const glm::vec4& pixel : pixels)
        lit += (pixel.r + pixel.g + pixel.b > 0.1f) ? 1 : 0;
    return lit;
}

// Overlapping, rotated, differently tinted and faded particles on both frames of the sheet, drawn
// with the default program (instanced) and with another program (one draw per instance).
TEST_F(ParticleBatchGL, OneBatchShowsTheSamePixelsAsOneDrawPerParticle) {
    const std::vector<Spark> sparks = {
        {{-14.0f, 6.0f}, {24.0f, 18.0f}, 0.0f, {1.0f, 0.1f, 0.1f}, 0.8f, 0},
        {{10.0f, -8.0f}, {30.0f, 22.0f}, 0.7f, {0.1f, 1.0f, 0.2f}, 0.3f, 1},
        {{4.0f, 4.0f}, {20.0f, 26.0f}, -1.2f, {0.2f, 0.3f, 1.0f}, 0.5f, 0},
        {{-2.0f, -2.0f}, {16.0f, 16.0f}, 2.5f, {1.0f, 1.0f, 0.1f}, 0.1f, 1},
    };
    for (const char* shader : {"default", "instance"}) {
        SCOPED_TRACE(shader);
        ecs = std::make_unique<ECS>();
        const ParticleEmitter& emitter = Emitter(sparks, shader);
        const std::vector<glm::vec4> batched = BatchedFrame();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].second.instanceCount, sparks.size());
        const std::vector<glm::vec4> single = OneDrawPerParticle(emitter);
        ASSERT_EQ(batched.size(), single.size());
        ASSERT_GT(Lit(single), 200u);
        size_t differing = 0;
        for (size_t i = 0; i < batched.size(); ++i)
            if (glm::any(glm::greaterThan(glm::abs(batched[i] - single[i]), glm::vec4(1.0f / 255.0f))))
                ++differing;
        EXPECT_EQ(differing, 0u);
    }
}

// Each particle shows its own tint where its own transform puts it: red left of the centre, green
// right of it, blue off it vertically by as much.
TEST_F(ParticleBatchGL, EachParticleShowsItsTintAtItsPlace) {
    const float d = 16.0f;
    Emitter({{{-d, 0.0f}, {10.0f, 10.0f}, 0.0f, {1, 0, 0}, 0.8f, 0},
             {{d, 0.0f}, {10.0f, 10.0f}, 0.0f, {0, 1, 0}, 0.8f, 0},
             {{0.0f, d}, {10.0f, 10.0f}, 0.0f, {0, 0, 1}, 0.8f, 0}},
            "default");
    const std::vector<glm::vec4> pixels = BatchedFrame();
    const glm::ivec2 size = qwtest::WindowSize();
    glm::vec2 sum[3] = {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f)};
    int count[3] = {0, 0, 0};
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::vec4 p = pixels[static_cast<size_t>(y * size.x + x)];
            for (int c = 0; c < 3; ++c)
                if (p[c] > 0.2f && p[(c + 1) % 3] < 0.05f && p[(c + 2) % 3] < 0.05f) {
                    sum[c] += glm::vec2(x, y);
                    ++count[c];
                }
        }
    for (int c = 0; c < 3; ++c)
        ASSERT_GT(count[c], 10) << "channel " << c;
    // The sheet need not be symmetric: measure from the midpoint of red and green.
    const glm::vec2 red = sum[0] / float(count[0]);
    const glm::vec2 green = sum[1] / float(count[1]);
    const glm::vec2 blue = sum[2] / float(count[2]);
    const glm::vec2 centre = (red + green) * 0.5f;
    const float half = (green.x - red.x) * 0.5f;
    EXPECT_NEAR(centre.x, size.x * 0.5f, 3.0f);
    EXPECT_GT(half, 8.0f);
    EXPECT_NEAR(red.y, green.y, 1.0f);
    EXPECT_NEAR(blue.x, centre.x, 1.0f);
    EXPECT_NEAR(std::abs(blue.y - centre.y), half, 1.0f);
}

} // namespace
