/*
 * Runs the game's own data, not test files, through the particle code. The first test walks the
 * behaviour folder, gives each effect a store of its own and steps a hand-driven clock until
 * something is queued for drawing. The second loads a level and checks which aura its player ends
 * up with. Both resolve "Data/..." against the source folder, so the working directory is changed
 * before anything is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/JsonHelper.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"
#include "ecs/QWComponentFactory.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Runs on from one effect to the next and is not set back; only the step between frames matters to
// an emitter.
double sNow = 0.0;

// Every shipped particle file loads without a word, keeps every element, finds its sprite sheet
// (all but the empty "Nothing") and, run for up to two seconds, draws particles.
TEST(ShippedParticles, EveryEffectLoadsCleanlyAndDraws) {
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    qwtest::EngineHarness engine{
        qwtest::Modules<QWGfx, QWMeshManager, QWSpriteSourceManager, QWParticleComponentFactory>()};
    QWGfx& gfx = engine.Get<QWGfx>();
    QWMeshManager& meshes = engine.Get<QWMeshManager>();
    QWSpriteSourceManager& sources = engine.Get<QWSpriteSourceManager>();
    QWParticleComponentFactory& factory = engine.Get<QWParticleComponentFactory>();
    factory.Init();
    Time::ResetForTests();
    Time::SetClockSource([] { return sNow; });

    size_t effects = 0;
    for (const auto& file : std::filesystem::directory_iterator("Data/ParticleBehaviours")) {
        const std::string name = file.path().stem().string();
        SCOPED_TRACE(name);
        ++effects;
        // The file is parsed here separately from the emitter, to give an independent count of
        // elements and the sprite name to expect.
        rapidjson::Document doc;
        Report report;
        ASSERT_TRUE(JsonHelper::ReadContentFile(doc, file.path().string(), report));
        const rapidjson::Value* list = JsonHelper::GetArray(doc, "ParticleComponents");
        ASSERT_NE(list, nullptr);

        // A fresh store for each effect keeps particles of the previous one out of the queues. It
        // is destroyed at the end of each pass, before the sheet and mesh modules are shut down.
        auto ecs = std::make_unique<ECS>();
        const unsigned id = ecs->EManager().Create();
        ecs->AddComponent<Transform>(id);
        ecs->EManager().Add(id, "", Transform::TypeName());
        ParticleEmitter& emitter = ecs->AddComponent<ParticleEmitter>(id);
        ecs->EManager().Add(id, "", ParticleEmitter::TypeName());
        qwtest::LogCapture logCapture;
        emitter.SwitchParticle(name, "TemplateParticleSprite");
        size_t drawn = 0;
        // 64 frames of 1/32 s make the two seconds; the loop ends at the first frame that queues
        // something.
        for (int frame = 0; frame < 64 && drawn == 0; ++frame) {
            sNow += 1.0 / 32.0;
            Time::UpdateDeltaTime();
            ecs->Update();
            gfx.BeginRender();
            ecs->Draw();
            // Counts queue entries, and a batch of many particles is one entry, so this tells
            // whether anything was drawn but not how much.
            drawn = gfx.TransparentQueue().size() + gfx.SceneQueue().size();
        }
        EXPECT_EQ(logCapture.Take(), "");
        EXPECT_EQ(emitter.GetComponents().size(), list->Size());
        if (name == "Nothing") {
            EXPECT_EQ(drawn, 0u);
            continue;
        }
        // The placeholder sprite gives way to the one the effect names.
        std::string sprite;
        for (const rapidjson::Value& element : list->GetArray())
            if (JsonHelper::GetString(element, "type") == "ParticleSettings")
                sprite = JsonHelper::GetString(element, "Texture");
        EXPECT_FALSE(sprite.empty());
        EXPECT_EQ(emitter.GetSpriteFilename(), sprite);
        EXPECT_NE(emitter.GetSprite().Source, nullptr);
        EXPECT_GT(drawn, 0u);
    }
    // Also catches an empty folder, which would pass the loop unchecked. Adding or removing a
    // behaviour file means changing this number.
    EXPECT_EQ(effects, 17u);
    sources.Shutdown();
    meshes.Shutdown();
}

// The first level's player starts without an element and carries that element's aura, following it.
TEST(ShippedParticles, ThePlayerOfTheFirstLevelWearsTheAuraOfItsElement) {
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    qwtest::EngineHarness engine{qwtest::Modules<QWComponentFactory, QWParticleComponentFactory>()};
    engine.Get<QWComponentFactory>().Init();
    engine.Get<QWParticleComponentFactory>().Init();
    qwtest::LogCapture logCapture;
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Level One Field", false, unread);
    logCapture.Take();
    ECS* ecs = layer.GetECS();
    // The lookups follow Init, so the names checked are those in force once the components have
    // been initialised.
    ecs->Init();
    const unsigned player = ecs->EManager().GetIDByName("Player");
    // An id of 0 is taken as no such entity, and the calls below need a real one.
    ASSERT_NE(player, 0u);
    ASSERT_TRUE(ecs->HasComponent<ParticleEmitter>(player));
    ParticleEmitter& aura = ecs->GetComponent<ParticleEmitter>(player);
    EXPECT_EQ(aura.GetParticleFilename(), "PowerlessAura");
    EXPECT_EQ(aura.GetSpriteFilename(), "SparkSprite");
    EXPECT_TRUE(aura.GetFollowParent());
}

} // namespace
