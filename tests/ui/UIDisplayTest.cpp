/*
 * Checks how UIDisplay reads, compares, writes and runs. HudWorld holds a field layer, where the
 * player and its mana live, and a UI layer for the displays. Tests that run the displays add the
 * entities first, call Start(), which sets up scale and animation, and then Frame(), which moves
 * and resizes them. The remaining tests work on the JSON or the component factory alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "HudWorld.h"
#include "ecs/ECSArchetype.h"
#include "game/pools/ManaPool.h"
#include "graphics/Animation.h"
#include "graphics/Sprite.h"
#include "ui/UIDisplay.h"
#include "support/LogCapture.h"

namespace {

using hudtest::HudWorld;

// The mana bar archetype: a 40-wide bar that shows the player's mana.
const char* kManaBar = R"({"components": [
    {"type": "Transform", "PosX": 0, "PosY": 0, "ScaleX": 40, "ScaleY": 4, "Rotation": 0},
    {"type": "UIDisplay", "XOffset": 10, "YOffset": 20, "UpdateFunc": "UpdatePlayerManaBar"}]})";

// Builds an entity of the UI layer from a layer-file object, as a layer load does.
unsigned ReadEntity(HudWorld& world, const std::string& json) {
    rapidjson::Document object;
    object.Parse(json.c_str());
    // What reading logs is captured and dropped, so a test that uses this helper says nothing
    // about the messages.
    qwtest::LogCapture logCapture;
    const unsigned id = Scene::ReadObject(object, world.ui->GetECS(), world.ui->GetArchetypeECS(), "Entity");
    logCapture.Take();
    return id;
}

// What the layer file gets for the entity's display: empty when it equals its archetype's.
std::string LayerText(HudWorld& world, unsigned id) {
    rapidjson::StringBuffer buffer;
    PrettyWriter json(buffer);
    Writer writer{world.ui->GetECS(), world.ui->GetArchetypeECS()};
    // The array gives the written component a place to stand, since it is an element of a
    // component list.
    json.StartArray();
    // The template is fixed to "HudMana", so the result means something only for entities built
    // from that archetype.
    const unsigned archetype = world.ui->GetArchetypeECS()->TemplateId("HudMana");
    Scene::WriteComponents(&writer, json, id, {"UIDisplay"}, archetype);
    json.EndArray();
    return buffer.GetString();
}

// A name that is not registered keeps the function the archetype gave, and is written back as it is;
// a display that differs from its archetype only in its y offset is written too.
TEST(UIDisplay, UnregisteredFunctionKeepsTheArchetypes) {
    HudWorld world;
    // The archetype file must exist before the entities below are read, because they refer to it
    // by name.
    world.dir.Write("Data/Objects/HudMana.json", kManaBar);
    const unsigned player = world.Entity(world.field, "Player");
    // Half full, so a mana bar of the archetype's width 40 that is being updated shrinks to 20.
    world.Add<ManaPool>(world.field, player, R"({"Max": 100, "Start": 50})");
    const unsigned renamed = ReadEntity(world, R"({"name": "Mana", "archetype": "HudMana",
        "components": [{"type": "UIDisplay", "UpdateFunc": "NoSuchFunction"}]})");
    const unsigned lowered = ReadEntity(world, R"({"name": "Lower", "archetype": "HudMana",
        "components": [{"type": "UIDisplay", "YOffset": 25}]})");
    const unsigned plain = ReadEntity(world, R"({"name": "Plain", "archetype": "HudMana"})");
    world.Start();
    world.Frame();

    UIDisplay& display = world.Get<UIDisplay>(world.ui, renamed);
    EXPECT_EQ(display.UpdateFuncName(), "NoSuchFunction");
    // The width of 20 proves that the archetype's update function still runs, although the display
    // carries the unknown name.
    EXPECT_FLOAT_EQ(world.Get<Transform>(world.ui, renamed).Scale().x, 20.0f);
    EXPECT_NE(LayerText(world, renamed).find("\"UpdateFunc\": \"NoSuchFunction\""), std::string::npos);

    // The offset of 25 from the entity replaces the archetype's 20 and is counted from the
    // camera's y.
    EXPECT_FLOAT_EQ(world.Get<Transform>(world.ui, lowered).Translation().y, HudWorld::kCameraY + 25.0f);
    EXPECT_NE(LayerText(world, lowered).find("\"YOffset\": 25.0"), std::string::npos) << LayerText(world, lowered);
    // An entity that changes nothing leaves no UIDisplay in the text and goes on taking it from
    // its archetype.
    EXPECT_EQ(LayerText(world, plain).find("UIDisplay"), std::string::npos) << LayerText(world, plain);
}

// Equality covers both offsets and both function names. "Time" and "Frames" are left out, so a
// display that differs only in those counts as equal.
TEST(UIDisplay, EqualWhenNamesAndOffsetsAre) {
    const struct {
        const char* json;
        bool equal;
    } cases[] = {
        {R"({"YOffset": 3})", false},
        {R"({"XOffset": 3})", false},
        {R"({"UpdateFunc": "UpdateElementUI"})", false},
        {R"({"PositionFunc": "Anything"})", false},
        {R"({"Time": 5, "Frames": 2})", true},
    };
    rapidjson::Document doc;
    doc.Parse(R"({"XOffset": 1, "YOffset": 2, "UpdateFunc": "UpdatePlayerManaBar"})");
    UIDisplay base(1);
    base.Read(doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        UIDisplay other(base);
        doc.Parse(c.json);
        // Reading over the copy changes only the keys that are present. The last case depends on
        // this: its offsets and update function must still be those of the base.
        other.Read(doc);
        EXPECT_EQ(other == base, c.equal);
        // Compared the other way round as well, so that the result does not depend on which side
        // is asked.
        EXPECT_EQ(base == other, c.equal);
    }
}

// "Frames" starts the entity's animation, one frame lasting "Time" / "Frames"; no frames, no
// animation (and no division by zero).
TEST(UIDisplay, InitStartsTheAnimationAndTakesTheScale) {
    // The frame count is cut to a whole number before the division: "Time" 1 with 2.9 frames gives
    // 2 frames of 1 / 2 = 0.5 each, not 1 / 2.9. Zero, negative and absent counts leave the
    // animation stopped with a duration of 0.
    const struct {
        const char* json;
        bool runs;
        unsigned frames;
        float duration;
    } cases[] = {
        {R"({"Time": 2, "Frames": 4})", true, 4u, 0.5f},
        {R"({"Time": 1, "Frames": 2.9})", true, 2u, 0.5f},
        {R"({"Time": 2, "Frames": 0})", false, 0u, 0.0f},
        {R"({"Time": 2, "Frames": -3})", false, 0u, 0.0f},
        {R"({"Time": 2})", false, 0u, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        HudWorld world;
        const unsigned id = world.Entity(world.ui, "Icon");
        world.Place(world.ui, id, 5.0f, 5.0f, 12.0f, 7.0f);
        world.Add<Sprite>(world.ui, id);
        Animation& animation = world.Add<Animation>(world.ui, id);
        UIDisplay& display = world.Add<UIDisplay>(world.ui, id, c.json);
        world.Start();
        EXPECT_EQ(animation.IsRunning(), c.runs);
        EXPECT_EQ(animation.FrameCount(), c.frames);
        EXPECT_FLOAT_EQ(animation.FrameDuration(), c.duration);
        EXPECT_FALSE(std::isnan(animation.FrameDuration()));
        // Start() takes the original scale from the transform, here 12 by 7.
        EXPECT_EQ(display.OriginalScale(), vector2D(12.0f, 7.0f));
        // A later change of the transform must not reach the stored scale, even after a frame has
        // run.
        world.Get<Transform>(world.ui, id).Scale() = vector2D(1.0f, 1.0f);
        world.Frame();
        EXPECT_EQ(display.OriginalScale(), vector2D(12.0f, 7.0f));
    }
}

// Pinned to the game camera every frame; without the camera, to (1, 1).
TEST(UIDisplay, PinnedToTheGameCamera) {
    HudWorld world;
    const unsigned id = world.Entity(world.ui, "Pin");
    world.Place(world.ui, id, 0.0f, 0.0f, 1.0f, 1.0f);
    world.Add<UIDisplay>(world.ui, id, R"({"XOffset": -7, "YOffset": 9})");
    world.Start();
    world.Frame();
    Transform& transform = world.Get<Transform>(world.ui, id);
    // The entity was placed at (0, 0); the frame replaces that position with the camera's plus the
    // offsets.
    EXPECT_EQ(transform.Translation(), vector2D(HudWorld::kCameraX - 7.0f, HudWorld::kCameraY + 9.0f));
    world.cameras.GetCamera("default")->SetTranslationXY(-40.0f, 10.0f);
    world.Frame();
    // The display follows the moved camera: -40 - 7 = -47 and 10 + 9 = 19.
    EXPECT_EQ(transform.Translation(), vector2D(-47.0f, 19.0f));
    world.cameras.RemoveCamera(world.cameras.GetCamera("default"));
    world.Frame();
    // The offsets still count without a camera: 1 - 7 = -6 and 1 + 9 = 10.
    EXPECT_EQ(transform.Translation(), vector2D(-6.0f, 10.0f));
}

TEST(UIDisplay, WritesEveryKey) {
    rapidjson::Document doc;
    // The text in "YOffset" and the number in "UpdateFunc" have the wrong type, so both keep their
    // defaults, 0 and an empty name. "PositionFunc" is absent and is written all the same.
    doc.Parse(R"({"XOffset": 1.5, "YOffset": "high", "Time": 2, "Frames": 4, "UpdateFunc": 7})");
    UIDisplay display(1);
    display.Read(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    display.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_TRUE(written.IsObject());
    EXPECT_STREQ(written["type"].GetString(), "UIDisplay");
    EXPECT_EQ(written["XOffset"].GetDouble(), 1.5);
    EXPECT_EQ(written["YOffset"].GetDouble(), 0.0);
    EXPECT_EQ(written["Frames"].GetDouble(), 4.0);
    EXPECT_STREQ(written["PositionFunc"].GetString(), "");
    EXPECT_STREQ(written["UpdateFunc"].GetString(), "");
}

// Layer files name the HUD components by their type names.
TEST(UIDisplay, ComponentFactoryKnowsTheHudComponents) {
    HudWorld world;
    for (const char* type : {"StatBar", "TextManager", "UIDisplay"})
        EXPECT_TRUE(world.factory.Has(type)) << type;
}

} // namespace
