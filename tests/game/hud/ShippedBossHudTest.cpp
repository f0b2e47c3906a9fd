#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/boss/BehaviourBoss.h"
#include "game/hud/UIFunction.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "../../graphics/SpriteTestWorld.h"
#include "support/ShippedLevel.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"

namespace {

// The UI view: 1920 x 1080 pixels at the in-game UI zoom of 0.3, around the camera; without a camera
// the displays pin to (1, 1).
constexpr float kHalfViewWidth = 1920.0f * 0.3f / 2.0f;
constexpr float kHalfViewHeight = 1080.0f * 0.3f / 2.0f;

// The boss's hall as the game ships it, its HUD layer run by the scene manager's own frames; the
// graphics module takes the draws.
class ShippedBossHud : public ::testing::Test {
protected:
    ShippedBossHud() {
        run.engine.Add(gfx);
        run.engine.Add(meshes);
    }
    ~ShippedBossHud() override { meshes.Shutdown(); }

    void SetUp() override {
        UIFunction::Instance();
        UIFunction::Init();
        const std::string printed = run.Load("Throne Room");
        ASSERT_NE(run.Field(), nullptr) << printed;
        Scene* layer = run.scenes.GetScene("Throne Room UI");
        ASSERT_NE(layer, nullptr);
        hud = layer->GetECS();
        boss = run.Field()->GetECS()->EManager().GetIDByName("Boss");
        ASSERT_NE(boss, 0u);
        for (const char* name : {"BossHealthBar", "BossHealthFrame", "BossShieldBar", "BossShieldFrame"})
            ASSERT_NE(hud->EManager().GetIDByName(name), 0u) << name;
    }

    unsigned Hud(const char* name) { return hud->EManager().GetIDByName(name); }
    float Length(const char* bar) { return hud->GetComponent<Transform>(Hud(bar)).Scale().x; }
    float Full(const char* bar) { return hud->GetComponent<UIDisplay>(Hud(bar)).OriginalScale().x; }
    ECS& Field() { return *run.Field()->GetECS(); }
    void Hit(float damage) {
        Field().GetComponent<BehaviourBoss>(boss).TakeAttack(
            BehaviourUnit::AttackData{BehaviourUnit::Powerless, damage, 0.0f, 0.0f});
        run.Frame();
    }

    QWGfx gfx;
    QWMeshManager meshes;
    qwtest::ShippedLevel run;
    ECS* hud = nullptr;
    unsigned boss = 0;
};

// The hall's HUD shows the boss's health and shield: full bars in their frames at the top of the
// view, in art of their own.
TEST_F(ShippedBossHud, TheHallShowsTheBossesFullBarsInView) {
    run.Frame();
    EXPECT_GT(Full("BossHealthBar"), 0.0f);
    EXPECT_FLOAT_EQ(Length("BossHealthBar"), Full("BossHealthBar"));
    EXPECT_FLOAT_EQ(Length("BossShieldBar"), Full("BossShieldBar"));
    for (const char* name : {"BossHealthBar", "BossHealthFrame", "BossShieldBar", "BossShieldFrame"}) {
        SCOPED_TRACE(name);
        Transform& at = hud->GetComponent<Transform>(Hud(name));
        EXPECT_LE(std::fabs(at.Translation().x - 1.0f) + at.Scale().x / 2.0f, kHalfViewWidth);
        EXPECT_LE(std::fabs(at.Translation().y - 1.0f) + at.Scale().y / 2.0f, kHalfViewHeight);
        // The upper part of the view, clear of the player's bars on the left.
        EXPECT_GT(at.Translation().y - 1.0f, 100.0f);
        EXPECT_LT(std::fabs(at.Translation().x - 1.0f), 1.0f);
        Sprite& sprite = hud->GetComponent<Sprite>(Hud(name));
        EXPECT_TRUE(sprite.GetIsUI());
        EXPECT_FALSE(sprite.Hide());
        ASSERT_NE(sprite.GetSpriteSource(), nullptr);
        ASSERT_NE(sprite.GetSpriteSource()->GetTexture(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(sprite.GetSpriteSource()->GetTexture()->GetPath()));
    }
}

// A hit on the shield shortens the shield bar; once the shield is broken its frame goes, and a hit
// on the boss shortens the health bar by its share, keeping its left end; a beaten boss's health
// frame turns to its dull picture.
TEST_F(ShippedBossHud, AHitOnTheBossMovesItsBar) {
    run.Frame();
    const float healthLeft =
        hud->GetComponent<Transform>(Hud("BossHealthBar")).Translation().x - Full("BossHealthBar") / 2.0f;
    ShieldPool& shield = Field().GetComponent<ShieldPool>(boss);
    HealthPool& health = Field().GetComponent<HealthPool>(boss);

    Hit(10.0f);
    EXPECT_LT(shield.PoolCurr(), shield.PoolMax());
    EXPECT_NEAR(Length("BossShieldBar"), Full("BossShieldBar") * shield.PoolCurr() / shield.PoolMax(), 1e-3f);
    EXPECT_LT(Length("BossShieldBar"), Full("BossShieldBar"));
    EXPECT_FLOAT_EQ(Length("BossHealthBar"), Full("BossHealthBar"));

    for (int i = 0; i < 100 && shield.PoolCurr() > 0.0f; ++i)
        Hit(10.0f);
    ASSERT_EQ(shield.PoolCurr(), 0.0f);
    EXPECT_FLOAT_EQ(Length("BossShieldBar"), 0.0f);
    EXPECT_TRUE(hud->GetComponent<Sprite>(Hud("BossShieldFrame")).Hide());

    Hit(40.0f);
    ASSERT_LT(health.PoolCurr(), health.PoolMax());
    EXPECT_NEAR(Length("BossHealthBar"), Full("BossHealthBar") * health.PoolCurr() / health.PoolMax(), 1e-3f);
    EXPECT_LT(Length("BossHealthBar"), Full("BossHealthBar"));
    Transform& bar = hud->GetComponent<Transform>(Hud("BossHealthBar"));
    EXPECT_NEAR(bar.Translation().x - bar.Scale().x / 2.0f, healthLeft, 1e-3f);
    EXPECT_EQ(hud->GetComponent<Sprite>(Hud("BossHealthFrame")).FrameIndex(), 0u);

    for (int i = 0; i < 100 && health.PoolCurr() > 0.0f; ++i)
        Hit(40.0f);
    EXPECT_FLOAT_EQ(Length("BossHealthBar"), 0.0f);
    EXPECT_EQ(hud->GetComponent<Sprite>(Hud("BossHealthFrame")).FrameIndex(), 2u);
}

// The boss's words are as large and as bright as the wisp's hints, and each line of its speech breaks
// into lines that stand above its middle on the side of the hall the player comes from, within two
// boss widths: they stay on the screen while the fight's camera has the boss near the right edge.
TEST_F(ShippedBossHud, TheBossesWordsWrapOverItAsLargeAsTheHints) {
    run.Frame();
    TextManager& words = Field().GetComponent<TextManager>(boss);
    const TextManager& hints = Field().GetComponent<TextManager>(Field().EManager().GetIDByName("Wisp"));
    EXPECT_EQ(words.Scale(), hints.Scale());
    EXPECT_EQ(words.Tint(), hints.Tint());
    Transform& body = Field().GetComponent<Transform>(boss);
    const float reach = std::fabs(body.Scale().x);
    for (const char* line : {"You've come a long way to reach my throne.", "Seeing you struggle so, I ask you this.",
                             "Why climb so high...", "...just to fall?"}) {
        SCOPED_TRACE(line);
        words.UpdateText(line);
        gfx.BeginRender();
        words.Draw();
        const std::vector<RenderData> drawn = qwtest::QueuedEntries(gfx);
        ASSERT_FALSE(drawn.empty());
        for (const RenderData& glyph : drawn) {
            const float x = glyph.model[3][0];
            const float y = glyph.model[3][1];
            const float w = glyph.model[0][0];
            const float h = glyph.model[1][1];
            EXPECT_GE(x - w / 2.0f, body.Translation().x - 2.0f * reach);
            EXPECT_LE(x + w / 2.0f, body.Translation().x + reach / 4.0f);
            EXPECT_GE(y - h / 2.0f, body.Translation().y);
        }
    }
}

} // namespace
