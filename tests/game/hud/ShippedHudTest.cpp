#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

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
#include "support/LogCapture.h"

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

    qwtest::LogCapture logCapture;
    Report unread;
    world.ui->SceneDeserialize("InGame UI", false, unread);
    world.ui->GetECS()->Init();
    logCapture.Take();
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
    // Powerless has no icon: the hotbar's first slot shows it.
    unsigned icons[5] = {0, 0, 0, 0, 0};
    for (int n = 1; n < 5; ++n)
        icons[n] = id(("ElementIcon" + std::to_string(n)).c_str());
    EXPECT_EQ(ui.EManager().GetIDByName("ElementIcon0"), 0u);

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
    for (unsigned entity : {healthBar, manaBar, frame, slots, icons[1], icons[2]}) {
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

// A box of the HUD, in world units of the UI layer.
struct HudBox {
    float left, bottom, right, top;
    bool Overlaps(const HudBox& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

HudBox BoxOf(const vector2D& at, const vector2D& scale) {
    return {at.x - std::fabs(scale.x) / 2.0f, at.y - std::fabs(scale.y) / 2.0f, at.x + std::fabs(scale.x) / 2.0f,
            at.y + std::fabs(scale.y) / 2.0f};
}

// The shipped layer read and started over a "Player" with a BehaviourPlayer, which it gives.
BehaviourPlayer& ShippedLayerOverAHero(HudWorld& world) {
    BehaviourPlayer& hero = world.Add<BehaviourPlayer>(world.field, world.Entity(world.field, "Player"));
    qwtest::LogCapture logCapture;
    Report unread;
    world.ui->SceneDeserialize("InGame UI", false, unread);
    world.ui->GetECS()->Init();
    logCapture.Take();
    return hero;
}

// The shipped layer over a hero with the unlocked elements `unlocked` and `current` the current one.
struct ElementsCase {
    std::vector<BehaviourUnit::Elements> unlocked;
    BehaviourUnit::Elements current;
};

const ElementsCase kElementsCases[] = {
    {{BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare},
     BehaviourUnit::Powerless},
    {{BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare}, BehaviourUnit::Fire},
    {{BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare},
     BehaviourUnit::Lightning},
    {{BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare}, BehaviourUnit::Earth},
    {{BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare}, BehaviourUnit::Flare},
    {{BehaviourUnit::Fire, BehaviourUnit::Lightning}, BehaviourUnit::Fire},
    {{BehaviourUnit::Lightning}, BehaviourUnit::Powerless},
    {{BehaviourUnit::Fire, BehaviourUnit::Flare}, BehaviourUnit::Fire},
};

// Whatever the hero holds, the element icons under the health bar and the slots of the hotbar, the
// current one drawn larger, each stand clear of their neighbours.
TEST(ShippedHud, ElementIconsAndSlotsNeverOverlap) {
    for (const ElementsCase& c : kElementsCases) {
        SCOPED_TRACE("current element " + std::to_string(c.current) + ", " + std::to_string(c.unlocked.size()) +
                     " unlocked");
        HudWorld world(qwtest::SourceDir());
        BehaviourPlayer& hero = ShippedLayerOverAHero(world);
        for (BehaviourUnit::Elements element : c.unlocked)
            hero.mUnlockedElements[element] = true;
        hero.mElement = c.current;
        const auto drawn = world.Frame();

        ECS& ui = *world.ui->GetECS();
        std::vector<HudBox> icons;
        for (int n = 1; n < 5; ++n) {
            const unsigned icon = ui.EManager().GetIDByName("ElementIcon" + std::to_string(n));
            ASSERT_NE(icon, 0u);
            if (world.Get<Sprite>(world.ui, icon).Hide())
                continue;
            const Transform& at = world.Get<Transform>(world.ui, icon);
            icons.push_back(BoxOf(at.GetTranslation(), at.GetScale()));
        }
        EXPECT_EQ(icons.size(), c.unlocked.size());
        for (size_t i = 0; i < icons.size(); ++i)
            for (size_t j = i + 1; j < icons.size(); ++j)
                EXPECT_FALSE(icons[i].Overlaps(icons[j])) << "icons " << i << " and " << j << " of those shown";

        const Sprite& slotSprite = world.Get<Sprite>(world.ui, ui.EManager().GetIDByName("ElementSlots"));
        const SpriteSource* slotSheet = const_cast<Sprite&>(slotSprite).GetSpriteSource();
        std::vector<HudBox> slots;
        for (const RenderData& data : drawn) {
            if (data.spriteSource != slotSheet)
                continue;
            const HudBox box =
                BoxOf(vector2D(data.model[3][0], data.model[3][1]), vector2D(data.model[0][0], data.model[1][1]));
            // The layer's own draw of the first slot lies exactly over it.
            if (std::none_of(slots.begin(), slots.end(), [&](const HudBox& b) {
                    return b.left == box.left && b.right == box.right && b.bottom == box.bottom && b.top == box.top;
                }))
                slots.push_back(box);
        }
        EXPECT_EQ(slots.size(), c.unlocked.size() + 1);
        for (size_t i = 0; i < slots.size(); ++i)
            for (size_t j = i + 1; j < slots.size(); ++j)
                EXPECT_FALSE(slots[i].Overlaps(slots[j])) << "slots " << i << " and " << j << " of those drawn";
    }
}

// A locked element's key pressed, the hotbar says which rune is missing, on one line just above the
// slots, inside the view and off the other HUD pieces; without a press it says nothing.
TEST(ShippedHud, ALockedElementsKeySaysWhichRuneIsMissing) {
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "Earth's key pressed" : "no key pressed");
        HudWorld world(qwtest::SourceDir());
        BehaviourPlayer& hero = ShippedLayerOverAHero(world);
        hero.mUnlockedElements[BehaviourUnit::Fire] = true;
        if (pressed)
            hero.NoteLockedElement(BehaviourUnit::Earth);
        const auto drawn = world.Frame();

        ECS& ui = *world.ui->GetECS();
        std::vector<HudBox> pieces;
        for (const char* name : {"HealthBar", "ManaBar", "HealthFrame", "ElementIcon1"}) {
            const Transform& at = world.Get<Transform>(world.ui, ui.EManager().GetIDByName(name));
            pieces.push_back(BoxOf(at.GetTranslation(), at.GetScale()));
        }
        // The top of the tallest slot, the selected one.
        const unsigned slots = ui.EManager().GetIDByName("ElementSlots");
        const float slotsTop = world.Get<Transform>(world.ui, slots).GetTranslation().y +
                               1.5f * world.Get<UIDisplay>(world.ui, slots).OriginalScale().y / 2.0f;
        std::string note;
        for (const RenderData& data : drawn) {
            if (data.mesh != world.meshes.GetMesh(16, 6))
                continue;
            const HudBox glyph =
                BoxOf(vector2D(data.model[3][0], data.model[3][1]), vector2D(data.model[0][0], data.model[1][1]));
            if (glyph.bottom < slotsTop)
                continue; // a key label inside its slot
            note += static_cast<char>(data.frame + 32);
            EXPECT_LE(std::fabs(glyph.left - HudWorld::kCameraX), kHalfViewWidth);
            EXPECT_LE(std::fabs(glyph.right - HudWorld::kCameraX), kHalfViewWidth);
            for (const HudBox& piece : pieces)
                EXPECT_FALSE(glyph.Overlaps(piece)) << "a glyph of the note is over a HUD piece";
        }
        EXPECT_EQ(note, pressed ? "NO EARTH RUNE TAKEN YET" : "");
    }
}

} // namespace
