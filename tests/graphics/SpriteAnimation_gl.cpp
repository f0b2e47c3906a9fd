#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "ecs/QWComponentFactory.h"
#include "support/EngineHarness.h"
#include "support/GLTestContext.h"
#include "SpriteTestWorld.h"

namespace {

// A frame every 1/32 s: the shipped cycle durations are whole numbers of frames.
constexpr double kFrame = 1.0 / 32.0;
double sNow = 0.0;
double Clock() { return sNow; }

// The shipped player archetype in a layer store, driven frame by frame as the world step does.
class PlayerGL : public qwtest::GLTest {
protected:
    void SetUp() override {
        qwtest::GLTest::SetUp();
        gfx.Init();
        factory.Init();
        sNow = 0.0;
        Time::ResetForTests();
        Time::SetClockSource(&Clock);
    }
    void TearDown() override {
        ecs.reset();
        archetypes.reset();
        sources.Shutdown();
        meshes.Shutdown();
        gfx.Shutdown();
    }

    unsigned Spawn(const std::string& archetype) {
        const unsigned id = ecs->EManager().Create();
        Entity entity(id, archetype, ecs.get());
        entity.Read(ecs.get(), archetypes.get(), archetype);
        entity.Init();
        return id;
    }

    // One frame of the world step: clock, updates, draws; returns what was queued.
    std::vector<RenderData> Frame() {
        sNow += kFrame;
        Time::UpdateDeltaTime();
        gfx.BeginRender();
        sources.Update();
        ecs->Update();
        ecs->Draw();
        return qwtest::QueuedEntries(gfx);
    }

    qwtest::EngineHarness engine{qwtest::Modules<QWGfx, QWComponentFactory, QWMeshManager, QWSpriteSourceManager>()};
    QWGfx& gfx = engine.Get<QWGfx>();
    QWComponentFactory& factory = engine.Get<QWComponentFactory>();
    QWMeshManager& meshes = engine.Get<QWMeshManager>();
    QWSpriteSourceManager& sources = engine.Get<QWSpriteSourceManager>();
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
    std::unique_ptr<ECSArchetype> archetypes = std::make_unique<ECSArchetype>();
};

TEST_F(PlayerGL, AnEightFrameLoopShowsEachFrameForItsDurationAndWraps) {
    const unsigned id = Spawn("Player");
    ASSERT_TRUE(ecs->HasComponent<Animator>(id));
    Animator& animator = ecs->GetComponent<Animator>(id);
    // The player's element sheets leave it without a default sheet: the first sheet's file ("Player",
    // 4 x 2 frames with the eight-frame "Spin") is loaded on top and made the default.
    animator.ResetAnimator("Player");
    animator.SetSpriteSheet("Player");
    const Animator::AnimationCycle& spin = animator.GetAnimationCycle("Spin", "Player");
    ASSERT_EQ(spin.frameCount, 8u);
    ASSERT_TRUE(spin.loop);
    const int framesPerCycleFrame = static_cast<int>(spin.duration / kFrame + 0.5);
    ASSERT_EQ(framesPerCycleFrame * kFrame, spin.duration);

    Frame(); // the entry cycle starts
    ASSERT_TRUE(animator.IsCurrentAnim("Idle"));
    ASSERT_TRUE(animator.Play("Spin", true));

    // Frame k of the run shows from k durations after the start: 0 -> 7 -> 0.
    std::vector<int> shown;
    std::vector<int> expected;
    const SpriteSource* sheet = nullptr;
    for (int i = 1; i <= 9 * framesPerCycleFrame; ++i) {
        const auto queued = Frame();
        // The player and its shadow.
        ASSERT_EQ(queued.size(), 2u);
        EXPECT_FALSE(queued[0].isUI);
        EXPECT_EQ(queued[0].tint.a, 0.0f); // the shipped player shows its sheet untinted
        sheet = queued[0].spriteSource;
        shown.push_back(queued[0].frame);
        expected.push_back(i / framesPerCycleFrame % 8);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(expected.back(), 1);

    // The sheet is the shipped 4 x 2 player sheet, uploaded by now.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetCols(), 4);
    EXPECT_EQ(sheet->GetRows(), 2);
    for (int i = 0; i < 2000 && sheet->GetTexture()->GetWidth() == 0; ++i) {
        sources.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sheet->GetTexture()->GetWidth(), 256);
    EXPECT_EQ(sheet->GetTexture()->GetHeight(), 128);
}

TEST_F(PlayerGL, TheRunLoopShowsEachFrameForItsDurationAndWraps) {
    const unsigned id = Spawn("Player");
    ASSERT_TRUE(ecs->HasComponent<Animator>(id));
    Animator& animator = ecs->GetComponent<Animator>(id);
    const Animator::AnimationCycle& run = animator.GetAnimationCycle("Run", "Powerless");
    ASSERT_EQ(run.frameCount, 6u);
    ASSERT_EQ(run.startingFrame, 4u);
    ASSERT_TRUE(run.loop);
    const int framesPerCycleFrame = static_cast<int>(run.duration / kFrame + 0.5);
    ASSERT_EQ(framesPerCycleFrame * kFrame, run.duration);

    // With one sheet per element the player shows what its behaviours play, on the sheet they name.
    Frame();
    ASSERT_TRUE(animator.Play("Run", true, "Powerless"));

    // Frame k of the run shows from k durations after the start: 4 -> 9 -> 4.
    std::vector<int> shown;
    std::vector<int> expected;
    const SpriteSource* sheet = nullptr;
    for (int i = 1; i <= 9 * framesPerCycleFrame; ++i) {
        const auto queued = Frame();
        // The player and its shadow.
        ASSERT_EQ(queued.size(), 2u);
        EXPECT_FALSE(queued[0].isUI);
        EXPECT_EQ(queued[0].tint.a, 0.0f); // the shipped player shows its sheet untinted
        sheet = queued[0].spriteSource;
        shown.push_back(queued[0].frame);
        expected.push_back(4 + i / framesPerCycleFrame % 6);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(expected.back(), 4 + 3);

    // The sheet is the shipped 11 x 4 Powerless sheet of 64-pixel cells, uploaded by now.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetCols(), 11);
    EXPECT_EQ(sheet->GetRows(), 4);
    for (int i = 0; i < 2000 && sheet->GetTexture()->GetWidth() == 0; ++i) {
        sources.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sheet->GetTexture()->GetWidth(), 11 * 64);
    EXPECT_EQ(sheet->GetTexture()->GetHeight(), 4 * 64);
}

TEST_F(PlayerGL, TheShippedLabelQueuesOneFontCellPerCharacter) {
    const unsigned id = Spawn("Label");
    const std::string text = ecs->GetComponent<Sprite>(id).Text();
    ASSERT_FALSE(text.empty());
    const auto queued = Frame();
    ASSERT_EQ(queued.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        EXPECT_TRUE(queued[i].isUI);
        EXPECT_EQ(queued[i].frame, text[i] - 32);
        ASSERT_NE(queued[i].spriteSource, nullptr);
        EXPECT_EQ(queued[i].spriteSource->FrameCount(), 96);
    }
}

} // namespace
