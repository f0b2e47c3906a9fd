#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../../ui/HudWorld.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "scene/ScenePackage.h"
#include "ui/UIDisplay.h"

namespace {

using hudtest::HudWorld;

// The UI view of the game camera: 1920 x 1080 pixels seen at the in-game UI zoom of 0.3.
constexpr float kHalfViewWidth = 1920.0f * 0.3f / 2.0f;
constexpr float kHalfViewHeight = 1080.0f * 0.3f / 2.0f;

TEST(ShippedHud, GamePackagesShowTheInGameUI) {
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    for (const char* package : {"Level One", "Level Two"}) {
        bool listed = false;
        for (const ScenePackage::LayerEntry& layer : ScenePackage::ReadPackage(package))
            listed = listed || (layer.path == "InGame UI" && layer.active && !layer.mainGame);
        EXPECT_TRUE(listed) << package;
    }
}

// The shipped layer over a player with 40 of 100 health, a quarter of its mana and Fire and
// Lightning unlocked, Fire current: every HUD element is in view and shows that state.
TEST(ShippedHud, InGameLayerShowsThePlayer) {
    HudWorld world(qwtest::SourceDir());
    const unsigned player = world.Entity(world.field, "Player");
    world.Add<HealthPool>(world.field, player, R"({"Max": 100, "Start": 40})");
    world.Add<ManaPool>(world.field, player, R"({"Max": 100, "Start": 25})");
    BehaviourPlayer& hero = world.Add<BehaviourPlayer>(world.field, player);
    hero.mUnlockedElements[BehaviourUnit::Fire] = true;
    hero.mUnlockedElements[BehaviourUnit::Lightning] = true;
    hero.mElement = BehaviourUnit::Fire;

    testing::internal::CaptureStdout();
    world.ui->SceneDeserialize("InGame UI", false);
    world.ui->GetECS()->Init();
    testing::internal::GetCapturedStdout();
    const auto drawn = world.Frame();

    ECS& ui = *world.ui->GetECS();
    auto id = [&](const char* name) {
        const unsigned found = ui.EManager().GetIDByName(name);
        EXPECT_NE(found, 0u) << name;
        return found;
    };
    const unsigned healthBar = id("HealthBar");
    const unsigned manaBar = id("ManaBar");
    const unsigned frame = id("HealthFrame");
    const unsigned slots = id("ElementSlots");
    unsigned icons[5];
    for (int n = 0; n < 5; ++n)
        icons[n] = id(("ElementIcon" + std::to_string(n)).c_str());

    EXPECT_EQ(world.Get<Animator>(world.ui, healthBar).CurrentAnim(), "Health");
    EXPECT_NEAR(world.Get<Transform>(world.ui, healthBar).Scale().x,
                0.4f * world.Get<UIDisplay>(world.ui, healthBar).OriginalScale().x, 1e-3f);
    EXPECT_NEAR(world.Get<Transform>(world.ui, manaBar).Scale().x,
                0.25f * world.Get<UIDisplay>(world.ui, manaBar).OriginalScale().x, 1e-3f);
    EXPECT_EQ(world.Get<Animator>(world.ui, frame).CurrentAnim(), "2/3");
    EXPECT_EQ(world.Get<Sprite>(world.ui, frame).FrameIndex(), 1u);
    EXPECT_TRUE(world.Get<Animation>(world.ui, icons[1]).IsRunning());
    EXPECT_FALSE(world.Get<Sprite>(world.ui, icons[2]).Hide());
    EXPECT_TRUE(world.Get<Sprite>(world.ui, icons[3]).Hide());
    EXPECT_TRUE(world.Get<Sprite>(world.ui, icons[4]).Hide());

    // Every element stands inside the view, with its own art.
    for (unsigned entity : {healthBar, manaBar, frame, slots, icons[0], icons[1], icons[2]}) {
        SCOPED_TRACE(ui.EManager().GetNameByID(entity));
        Transform& transform = world.Get<Transform>(world.ui, entity);
        EXPECT_LE(std::fabs(transform.Translation().x - HudWorld::kCameraX) + transform.Scale().x / 2.0f,
                  kHalfViewWidth);
        EXPECT_LE(std::fabs(transform.Translation().y - HudWorld::kCameraY) + transform.Scale().y / 2.0f,
                  kHalfViewHeight);
        const Sprite& sprite = world.Get<Sprite>(world.ui, entity);
        const SpriteSource* sheet = const_cast<Sprite&>(sprite).GetSpriteSource();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->GetTexture(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(sheet->GetTexture()->GetPath())) << sheet->GetTexture()->GetPath();
        EXPECT_TRUE(sprite.GetIsUI());
    }
    // The unlocked elements' keys: "Q" for Fire, "E" for Lightning.
    std::string keys;
    for (const RenderData& data : drawn)
        if (data.mesh == world.meshes.GetMesh(16, 6))
            keys += static_cast<char>(data.frame + 32);
    EXPECT_EQ(keys, "QE");
}

} // namespace
