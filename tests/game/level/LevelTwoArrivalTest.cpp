#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/QWCutsceneManager.h"
#include "game/hud/UIFunction.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "support/ShippedLevel.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"

namespace {

// Level One as the game ships it, its exit door reached by a player who falls in the door's last
// moments, then Level Two as the package list brings it, with its HUD run by the scene manager's
// own frames.
class LevelTwoArrival : public ::testing::Test {
protected:
    void SetUp() override {
        UIFunction::Instance();
        UIFunction::Init();
        const std::string printed = run.Load("Level One");
        ASSERT_NE(run.Field(), nullptr) << printed;
    }

    ECS& Field() { return *run.Field()->GetECS(); }
    unsigned Named(const char* name) { return Field().EManager().GetIDByName(name); }

    // Through Level One's exit door with `health` left at the last contact, on to the next package. A
    // fallen hero's contact hands nothing over: his last living one counts.
    void ThroughTheDoorWith(float health) {
        const unsigned door = qwtest::AllNamed(Field(), "ExitDoor").at(0);
        const unsigned player = Named("Player");
        Field().GetComponent<Transform>(player).Translation() = Field().GetComponent<Transform>(door).Translation();
        run.Frame();
        const float living = Field().GetComponent<HealthPool>(player).PoolCurr();
        Field().GetComponent<HealthPool>(player).PoolCurr() = health;
        run.Frame();
        ASSERT_EQ(run.checkpoints.GetLastHealth(), health > 0.0f ? health : living);
        run.scenes.NextScene();
        for (int i = 0; i < 600 && run.scenes.SwitchPending(); ++i)
            run.Frame();
        ASSERT_EQ(run.scenes.GetCurrent(), "Level Two");
        ASSERT_NE(run.Field(), nullptr);
    }

    ECS& Hud() { return *run.scenes.GetScene("InGame UI")->GetECS(); }
    float BarShare() {
        const unsigned bar = Hud().EManager().GetIDByName("HealthBar");
        return Hud().GetComponent<Transform>(bar).Scale().x / Hud().GetComponent<UIDisplay>(bar).OriginalScale().x;
    }
    std::string FrameCycle() {
        return Hud().GetComponent<Animator>(Hud().EManager().GetIDByName("HealthFrame")).CurrentAnim();
    }

    qwtest::ShippedLevel run;
    QWCutsceneManager& cutscenes = run.engine.Add<QWCutsceneManager>();
};

// Fallen at the door as the level ends, the hero still arrives standing: its health is the pool's
// start from the first frame, the HUD's bar and frame show it full, and no death plays out on the new level.
TEST_F(LevelTwoArrival, AHeroFallenAtTheDoorArrivesStandingWithFullHealth) {
    ASSERT_NO_FATAL_FAILURE(ThroughTheDoorWith(0.0f));
    const unsigned player = Named("Player");
    HealthPool& health = Field().GetComponent<HealthPool>(player);
    EXPECT_FLOAT_EQ(health.PoolCurr(), health.PoolStart());
    run.Frame();
    EXPECT_FLOAT_EQ(BarShare(), 1.0f);
    EXPECT_EQ(FrameCycle(), "Full");
    for (int i = 0; i < 240; ++i) {
        run.Frame();
        ASSERT_FALSE(Field().GetComponent<Animator>(player).IsCurrentAnim("Death")) << "frame " << i;
        ASSERT_GT(health.PoolCurr(), 0.0f) << "frame " << i;
    }
}

// Health left at the door comes along and the HUD shows it from the first frame; the wisp says that
// the runes of the first level stayed there, and the level's name card stands over the start.
TEST_F(LevelTwoArrival, CarriedHealthShowsAtOnceAndTheWispSaysTheRunesStayedBehind) {
    ASSERT_NO_FATAL_FAILURE(ThroughTheDoorWith(60.0f));
    const unsigned player = Named("Player");
    EXPECT_FLOAT_EQ(Field().GetComponent<HealthPool>(player).PoolCurr(), 60.0f);
    run.Frame();
    EXPECT_NEAR(BarShare(), 0.6f, 1e-4f);
    EXPECT_EQ(FrameCycle(), "2/3");

    const TextManager& words = Field().GetComponent<TextManager>(Named("Wisp"));
    for (int i = 0; i < 60 && words.Text().empty(); ++i)
        run.Frame();
    EXPECT_NE(words.Text().find("Runes stay in the level they came from."), std::string::npos) << words.Text();

    Scene* cards = run.scenes.GetScene("Level Two UI");
    ASSERT_NE(cards, nullptr);
    ECS& ui = *cards->GetECS();
    const unsigned card = ui.EManager().GetIDByName("Caption");
    ASSERT_NE(card, 0u);
    EXPECT_EQ(ui.GetComponent<Sprite>(card).Text(), "LEVEL TWO");
    // Pinned to the view as the HUD is, so that it never slides over it: in the middle, above the hero.
    ASSERT_TRUE(ui.HasComponent<UIDisplay>(card));
    const UIDisplay& pinned = ui.GetComponent<UIDisplay>(card);
    EXPECT_FLOAT_EQ(pinned.XOffset(), 0.0f);
    EXPECT_GT(pinned.YOffset(), 0.0f);
}

} // namespace
