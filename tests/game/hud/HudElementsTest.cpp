#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ui/HudWorld.h"
#include "core/QWControllerInput.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animation.h"
#include "graphics/Sprite.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"

namespace {

using hudtest::HudWorld;
using Elements = BehaviourUnit::Elements;

// The player of the main-game layer, with every element unlocked and `element` current.
BehaviourPlayer& Player(HudWorld& world, Elements element) {
    const unsigned id = world.Entity(world.field, "Player");
    BehaviourPlayer& player = world.Add<BehaviourPlayer>(world.field, id);
    for (auto& [unlockable, unlocked] : player.mUnlockedElements)
        unlocked = true;
    player.mElement = element;
    return player;
}

// The element-slot entity: a 10 by 10 sprite at offset (-50, 60) from the camera, with its key text.
unsigned Slots(HudWorld& world) {
    const unsigned id = world.Entity(world.ui, "ElementSlots");
    world.Place(world.ui, id, 0.0f, 0.0f, 10.0f, 10.0f);
    world.Add<Sprite>(world.ui, id, R"({"IsUI": true, "Light": false, "UILayer": 1})");
    world.Add<TextManager>(world.ui, id, R"({"Tint": [1, 1, 1, 1]})");
    world.Add<UIDisplay>(world.ui, id, R"({"XOffset": -50, "YOffset": 60, "UpdateFunc": "UpdateElementUI"})");
    return id;
}

struct Drawn {
    std::vector<RenderData> slots;  // the slot sprite's quads, in order
    std::vector<RenderData> glyphs; // the key labels' glyphs, in order
};

// Glyphs are the quads on the font sheet's mesh.
Drawn Split(HudWorld& world, const std::vector<RenderData>& queued) {
    const Mesh* font = world.meshes.GetMesh(16, 6);
    Drawn drawn;
    for (const RenderData& data : queued)
        (data.mesh == font ? drawn.glyphs : drawn.slots).push_back(data);
    return drawn;
}

struct SlotExpect {
    float x;
    float scale;
    int frame;
};

// Fire current, everything unlocked: five slots, the Fire slot half again as large with its label,
// and the Earth slot after it moved on by one and a half widths.
TEST(HudElements, FiveSlotsWithFireSelected) {
    HudWorld world;
    Player(world, BehaviourUnit::Fire);
    const unsigned id = Slots(world);
    world.Start();
    const Drawn drawn = Split(world, world.Frame());

    const float x0 = HudWorld::kCameraX - 50.0f;
    const float y = HudWorld::kCameraY + 60.0f;
    const std::vector<SlotExpect> slots = {
        {x0, 10.0f, 0}, {x0 + 15.0f, 15.0f, 1}, {x0 + 30.0f, 10.0f, 0}, {x0 + 40.0f, 10.0f, 0}, {x0 + 50.0f, 10.0f, 0}};
    // Five slot quads from the update function, then the layer's own draw of the sprite where it was left.
    ASSERT_EQ(drawn.slots.size(), 6u);
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(drawn.slots[i].model[3][0], slots[i].x);
        EXPECT_FLOAT_EQ(drawn.slots[i].model[3][1], y);
        EXPECT_FLOAT_EQ(drawn.slots[i].model[0][0], slots[i].scale);
        EXPECT_FLOAT_EQ(drawn.slots[i].model[1][1], slots[i].scale);
        EXPECT_EQ(drawn.slots[i].frame, slots[i].frame);
        EXPECT_TRUE(drawn.slots[i].isUI);
    }
    // One glyph per key, half as large as its slot, inside it: a glyph's ink (without the font's
    // sheet loaded, an "n"-wide glyph's: the second quarter of the quad's width, its rows 2 to 23 of
    // 32) is centred on the slot.
    struct Label {
        int frame;
        float x, scale;
    };
    const std::vector<Label> labels = {{'Q' - 32, x0 + 15.0f, 7.5f},
                                       {'W' - 32, x0 + 30.0f, 5.0f},
                                       {'E' - 32, x0 + 40.0f, 5.0f},
                                       {'R' - 32, x0 + 50.0f, 5.0f}};
    ASSERT_EQ(drawn.glyphs.size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        const RenderData& glyph = drawn.glyphs[i];
        const float s = labels[i].scale;
        EXPECT_EQ(glyph.frame, labels[i].frame);
        EXPECT_FLOAT_EQ(glyph.model[0][0], s);
        EXPECT_FLOAT_EQ(glyph.model[1][1], s);
        const float inkLeft = glyph.model[3][0] - 0.25f * s, inkRight = glyph.model[3][0];
        const float inkTop = glyph.model[3][1] + (0.5f - 2.0f / 32.0f) * s;
        const float inkBottom = glyph.model[3][1] + (0.5f - 23.0f / 32.0f) * s;
        EXPECT_NEAR((inkLeft + inkRight) / 2.0f, labels[i].x, 1e-4f);
        EXPECT_NEAR((inkTop + inkBottom) / 2.0f, y, 1e-4f);
    }
    // The labels are drawn by the function only: the text is empty again afterwards.
    EXPECT_TRUE(world.Get<TextManager>(world.ui, id).Text().empty());
}

// A locked element's slot is left out without taking room; with a gamepad the keys are the pad's.
TEST(HudElements, LockedSlotsTakeNoRoomAndPadKeysReplaceKeys) {
    HudWorld world;
    BehaviourPlayer& player = Player(world, BehaviourUnit::Powerless);
    player.mUnlockedElements[BehaviourUnit::Earth] = false;
    Slots(world);
    world.Start();
    QWControllerInput::mGamepadConnected = true;
    const Drawn drawn = Split(world, world.Frame());
    QWControllerInput::mGamepadConnected = false;

    const float x0 = HudWorld::kCameraX - 50.0f;
    // Powerless selected: 15 wide; Fire follows it (1.5 x 10), then Lightning and Flare.
    const std::vector<float> xs = {x0, x0 + 15.0f, x0 + 25.0f, x0 + 35.0f};
    ASSERT_GE(drawn.slots.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_FLOAT_EQ(drawn.slots[i].model[3][0], xs[i]) << i;
    EXPECT_FLOAT_EQ(drawn.slots[0].model[0][0], 15.0f);
    std::string labels;
    for (const RenderData& glyph : drawn.glyphs)
        labels += static_cast<char>(glyph.frame + 32);
    EXPECT_EQ(labels, "XBL+R");
    ASSERT_EQ(drawn.glyphs.size(), 5u);
    EXPECT_FLOAT_EQ(drawn.glyphs[2].model[0][0], 3.75f); // "L+R" is smaller
    EXPECT_FLOAT_EQ(drawn.glyphs[0].model[0][0], 5.0f);
}

// Icons 0 to 4 and one named 7, each 8 by 8 at offset (20, -30); the current element's icon runs and
// grows, the others pause on frame 0 and move by the table below.
TEST(HudElements, IconShiftTable) {
    const float kShift[5][5] = {
        {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {5, 10, 0, 10, 0}, {0, 5, -5, 0, -5}, {5, 10, 10, 10, 0},
    };
    const float kSelectedShift[5] = {0, 5, 5, 0, 5};
    for (int current = 0; current < 5; ++current) {
        SCOPED_TRACE("current element " + std::to_string(current));
        HudWorld world;
        Player(world, static_cast<Elements>(current));
        std::vector<unsigned> icons;
        for (const char* name : {"Icon0", "Icon1", "Icon2", "Icon3", "Icon4", "Icon7"}) {
            const unsigned id = world.Entity(world.ui, name);
            world.Place(world.ui, id, 0.0f, 0.0f, 8.0f, 8.0f);
            world.Add<Sprite>(world.ui, id, R"({"IsUI": true, "Frame Index": 3})");
            world.Add<Animation>(world.ui, id);
            world.Add<UIDisplay>(world.ui, id,
                                 R"({"XOffset": 20, "YOffset": -30, "Time": 1, "Frames": 4,
                                     "UpdateFunc": "UpdateElementUIAnim"})");
            icons.push_back(id);
        }
        world.Start();
        for (int frame = 0; frame < 3; ++frame)
            world.Frame();
        for (int n = 0; n < 5; ++n) {
            SCOPED_TRACE("icon " + std::to_string(n));
            Transform& transform = world.Get<Transform>(world.ui, icons[n]);
            Sprite& sprite = world.Get<Sprite>(world.ui, icons[n]);
            Animation& animation = world.Get<Animation>(world.ui, icons[n]);
            EXPECT_FALSE(sprite.Hide());
            const bool selected = n == current;
            EXPECT_FLOAT_EQ(transform.Translation().x,
                            HudWorld::kCameraX + 20.0f + (selected ? kSelectedShift[n] : kShift[n][current]));
            EXPECT_FLOAT_EQ(transform.Translation().y, HudWorld::kCameraY - 30.0f);
            EXPECT_FLOAT_EQ(transform.Scale().x, selected ? 12.0f : 8.0f);
            EXPECT_EQ(animation.IsRunning(), selected);
            if (!selected) {
                EXPECT_EQ(sprite.FrameIndex(), 0u);
            }
        }
        EXPECT_TRUE(world.Get<Sprite>(world.ui, icons[5]).Hide());
    }
}

// An icon of a locked element is hidden; an icon without a digit at the end of its name (or without a
// name) stands for the first element, which is never locked.
TEST(HudElements, LockedAndUnnamedIcons) {
    HudWorld world;
    BehaviourPlayer& player = Player(world, BehaviourUnit::Fire);
    player.mUnlockedElements[BehaviourUnit::Earth] = false;
    std::vector<unsigned> icons;
    for (const char* name : {"Icon3", "", "Icon"}) {
        const unsigned id = world.Entity(world.ui, name);
        world.Place(world.ui, id, 0.0f, 0.0f, 8.0f, 8.0f);
        world.Add<Sprite>(world.ui, id, R"({"IsUI": true})");
        world.Add<Animation>(world.ui, id);
        world.Add<UIDisplay>(world.ui, id, R"({"Time": 1, "Frames": 2, "UpdateFunc": "UpdateElementUIAnim"})");
        icons.push_back(id);
    }
    world.Start();
    world.Frame();
    EXPECT_TRUE(world.Get<Sprite>(world.ui, icons[0]).Hide());
    for (unsigned id : {icons[1], icons[2]}) {
        EXPECT_FALSE(world.Get<Sprite>(world.ui, id).Hide());
        EXPECT_FLOAT_EQ(world.Get<Transform>(world.ui, id).Translation().x, HudWorld::kCameraX);
        EXPECT_FALSE(world.Get<Animation>(world.ui, id).IsRunning());
    }
    player.mElement = BehaviourUnit::Powerless;
    world.Frame();
    EXPECT_TRUE(world.Get<Animation>(world.ui, icons[1]).IsRunning());
}

} // namespace
