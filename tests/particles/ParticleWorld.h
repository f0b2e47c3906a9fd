#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "core/Random.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace qwtest {

// Frames of 1/32 s: whole frames add up exactly.
constexpr double kFrame = 1.0 / 32.0;

inline double& ParticleClock() {
    static double now = 0.0;
    return now;
}

// A layer store in a folder of its own with Data/ParticleBehaviours, Data/ParticleSprites and a
// texture "Spark", the particle factory and the graphics, sheet and mesh modules registered, and
// the clock stepped by hand. Emitters are driven through the store's own update and draw passes.
class ParticleWorld : public ::testing::Test {
protected:
    void SetUp() override {
        factory.Init();
        Time::ResetForTests();
        ParticleClock() = 0.0;
        Time::SetClockSource([] { return ParticleClock(); });
        std::filesystem::create_directories(dir.Path() / "Data/Textures");
        std::filesystem::copy_file(SourceDir() + "/Data/Textures/Shadow.png", dir.Path() / "Data/Textures/Spark.png");
        SpriteFile("Spark", R"({"Texture": "Spark", "Rows": 1, "Cols": 1})");
        cwd = std::make_unique<ScopedCwd>(dir.Path());
    }
    void TearDown() override {
        ecs.reset();
        sources.Shutdown();
        meshes.Shutdown();
        cwd.reset();
        Random::SetDrawSource(nullptr);
    }

    void Effect(const std::string& name, const std::string& json) const {
        dir.Write("Data/ParticleBehaviours/" + name + ".json", json);
    }
    void SpriteFile(const std::string& name, const std::string& json) const {
        dir.Write("Data/ParticleSprites/" + name + ".json", json);
    }

    // An entity at (x, y) with a Transform and an emitter read from its JSON object and started.
    unsigned Spawn(const std::string& particle, const std::string& sprite = "Spark", float x = 0.0f, float y = 0.0f) {
        const unsigned id = ecs->EManager().Create();
        Transform& transform = ecs->AddComponent<Transform>(id);
        ecs->EManager().Add(id, "", Transform::TypeName());
        transform.Translation() = vector2D(x, y);
        ParticleEmitter& emitter = ecs->AddComponent<ParticleEmitter>(id);
        ecs->EManager().Add(id, "", ParticleEmitter::TypeName());
        rapidjson::Document doc;
        doc.Parse(("{\"type\": \"ParticleEmitter\", \"Particle Filename\": \"" + particle +
                   "\", \"Sprite Filename\": \"" + sprite + "\"}")
                      .c_str());
        emitter.Read(doc);
        emitter.Init();
        return id;
    }
    ParticleEmitter& Emitter(unsigned id) { return ecs->GetComponent<ParticleEmitter>(id); }

    // One frame of the world step for the store: clock, then the store's update.
    void Frame() {
        ParticleClock() += kFrame;
        Time::UpdateDeltaTime();
        ecs->Update();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // What the store's draw pass queues, one entry per sprite: a batch counts as its instances, each
    // with its own model and tint.
    std::vector<RenderData> Drawn() {
        gfx.BeginRender();
        ecs->Draw();
        std::vector<RenderData> all;
        for (const RenderQueue* queue : {&gfx.SceneQueue(), &gfx.TransparentQueue(), &gfx.UIQueue()})
            for (const auto& entry : *queue) {
                const SpriteInstance* instances = gfx.Instances(entry.second);
                if (entry.second.instanceCount != 0) {
                    EXPECT_NE(instances, nullptr);
                }
                if (instances == nullptr) {
                    all.push_back(entry.second);
                    continue;
                }
                for (size_t i = 0; i < entry.second.instanceCount; ++i) {
                    RenderData sprite = entry.second;
                    sprite.model = instances[i].model;
                    sprite.tint = instances[i].tint;
                    all.push_back(sprite);
                }
            }
        return all;
    }
    int Live(unsigned id) {
        int live = 0;
        for (const Particle& particle : Emitter(id).GetSettings().ParticlePool)
            live += particle.alive ? 1 : 0;
        return live;
    }
    bool Exists(unsigned id) { return ecs->EManager().EntityExists(id) && ecs->HasComponent<ParticleEmitter>(id); }

    TempDir dir;
    std::unique_ptr<ScopedCwd> cwd;
    EngineHarness engine{Modules<QWGfx, QWMeshManager, QWSpriteSourceManager, QWParticleComponentFactory>()};
    QWGfx& gfx = engine.Get<QWGfx>();
    QWMeshManager& meshes = engine.Get<QWMeshManager>();
    QWSpriteSourceManager& sources = engine.Get<QWSpriteSourceManager>();
    QWParticleComponentFactory& factory = engine.Get<QWParticleComponentFactory>();
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
};

// Random draws from a script; once it runs out, `fallback`.
struct ScriptedDraws {
    static std::vector<int>& Script() {
        static std::vector<int> script;
        return script;
    }
    static size_t& Next() {
        static size_t next = 0;
        return next;
    }
    static int& Fallback() {
        static int fallback = 0;
        return fallback;
    }
    static void Use(std::vector<int> script, int fallback) {
        Script() = std::move(script);
        Next() = 0;
        Fallback() = fallback;
        Random::SetDrawSource([] { return Next() < Script().size() ? Script()[Next()++] : Fallback(); });
    }
};

} // namespace qwtest
