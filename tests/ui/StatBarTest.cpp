/*
 * Draws stat bars without a window and checks the queued render data, the pool values and the JSON
 * text. BarWorld puts a health pool and a StatBar on one entity, and Drawn() then turns each bar
 * whose pool is found into one quad. The pool is read and clamped while drawing, so a test sets
 * its values before it calls Drawn(). The last tests leave drawing aside and follow a bar through
 * Write and Read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "DrawWorld.h"
#include "ecs/Tag.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "ui/StatBar.h"
#include "support/LogCapture.h"

namespace {

using hudtest::DrawWorld;

// An entity at (100, 50) with a health pool and the stat bar of the JSON text, initialised as its
// layer initialises it.
struct BarWorld : DrawWorld {
    explicit BarWorld(const std::string& bars, float current = 25.0f, float max = 100.0f) {
        id = Entity();
        Place(id, 100.0f, 50.0f, 1.0f, 1.0f);
        // The maximum goes into the JSON as a whole number, so a fraction in max would be lost.
        health = &Add<HealthPool>(id, "{\"Max\": " + std::to_string(static_cast<int>(max)) + ", \"Start\": 0}");
        // Set directly on the pool rather than through "Start", which lets a test begin with a
        // value below zero or above the maximum.
        health->PoolCurr() = current;
        bar = &Add<StatBar>(id, bars);
        ecs->Init();
    }

    unsigned id = 0;
    HealthPool* health = nullptr;
    StatBar* bar = nullptr;
};

// Writes the bar as the first element of an array, so that a caller can read it back as element 0
// and see whether the number after it is still formatted normally.
std::string Written(const StatBar& bar) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    bar.Write(writer);
    writer.Double(0.123456789); // after the bar: the writer's own precision again
    writer.EndArray();
    return buffer.GetString();
}

struct BarCase {
    const char* name;
    bool rotated;
    float width, height; // of the drawn rectangle
    float x, y;          // its centre
};

// A quarter-full bar keeps its left (or lower) end: 2.5 long, its centre 3.75 back from the offset point.
TEST(StatBar, QuarterPoolDrawsAQuarterBarFromItsStart) {
    // With 25 of 100 the length is 10 * 0.25 = 2.5, and half of the missing 7.5 is 3.75. The plain
    // centre is therefore x = 98.25, y = 53, the rotated one x = 102, y = 49.25.
    const BarCase cases[] = {
        {"plain", false, 2.5f, 5.0f, 100.0f + 2.0f - 3.75f, 50.0f + 3.0f},
        {"rotated", true, 5.0f, 2.5f, 100.0f + 2.0f, 50.0f + 3.0f - 3.75f},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        BarWorld world(std::string(R"({"StatBars": [{"StatPoolName": "HealthPool", "Offset": [2, 3], "Scale": [10, 5],
                                     "IsRotated": )") +
                       (c.rotated ? "true" : "false") + "}]}");
        const auto drawn = world.Drawn();
        // Stops the test here if nothing was drawn, since the next line indexes the list.
        ASSERT_EQ(drawn.size(), 1u);
        const RenderData& data = drawn[0];
        // The diagonal holds the size and column 3 the position. A rotated bar swaps its width and
        // height instead of turning the matrix, so its diagonal reads 5 and 2.5.
        EXPECT_FLOAT_EQ(data.model[0][0], c.width);
        EXPECT_FLOAT_EQ(data.model[1][1], c.height);
        EXPECT_FLOAT_EQ(data.model[3][0], c.x);
        EXPECT_FLOAT_EQ(data.model[3][1], c.y);
        EXPECT_EQ(data.spriteSource, world.sources.GetSpriteSource("debugRect", 1, 1));
        EXPECT_EQ(data.mesh, world.meshes.GetMesh(1, 1));
        EXPECT_FALSE(data.isUI);
        EXPECT_FALSE(data.lit);
        EXPECT_EQ(data.tint, glm::vec4(1.0f));
    }
}

// Drawing clamps the pool itself, not just the picture: 150 of 100 leaves 100 in the pool and a
// bar of the full width 10, while -3 leaves 0 and a bar of width 0.
TEST(StatBar, PoolOutOfRangeIsWrittenBackAndDrawnWithinIt) {
    struct Case {
        float current, max, kept, width;
    } cases[] = {
        {-3.0f, 100.0f, 0.0f, 0.0f},
        {150.0f, 100.0f, 100.0f, 10.0f},
        {5.0f, 0.0f, 0.0f, 0.0f}, // a pool without room: an empty bar, not a division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        BarWorld world(R"({"StatBars": [{"StatPoolName": "HealthPool"}]})", c.current, c.max);
        const auto drawn = world.Drawn();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(world.health->PoolCurr(), c.kept);
        EXPECT_FLOAT_EQ(drawn[0].model[0][0], c.width);
        // The bar has the default width 10 and no offset. An empty bar has its centre at 100 - 5 =
        // 95, the left end of the full bar, and a full one at 100.
        EXPECT_FLOAT_EQ(drawn[0].model[3][0], 100.0f - 0.5f * (10.0f - c.width));
        EXPECT_FALSE(std::isnan(drawn[0].model[3][0]));
    }
}

TEST(StatBar, TintReadsOnlyFourNumbers) {
    BarWorld world(R"({"StatBars": [
        {"StatPoolName": "HealthPool", "TintColor": [1, 0.5, 0.25]},
        {"StatPoolName": "HealthPool", "TintColor": [0.1, 0.2, 0.3, 0.4]},
        {"StatPoolName": "HealthPool"}]})");
    const auto drawn = world.Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    // Three numbers do not fall back to the default: the tint becomes all zeros, while a bar
    // without the key is white.
    EXPECT_EQ(drawn[0].tint, glm::vec4(0.0f));
    EXPECT_EQ(drawn[1].tint, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(drawn[2].tint, glm::vec4(1.0f));
}

// The enemies fade their shield bar through the first bar on the pool.
TEST(StatBar, BarDataIsTheFirstOnThePoolAndChangesTheDrawing) {
    BarWorld world(R"({"StatBars": [{"StatPoolName": "HealthPool", "Scale": [8, 1]},
                                    {"StatPoolName": "ShieldPool", "Scale": [20, 2]},
                                    {"StatPoolName": "ShieldPool", "Scale": [30, 3]}]})");
    // Added after the constructor has run Init, yet both shield bars are drawn below, so a pool
    // may join the entity later than the bar.
    world.Add<ShieldPool>(world.id, R"({"Max": 10, "Start": 10})");
    // Points at the bar's own data, so the new alpha shows in the next drawing. The scale of 20 by
    // 2 tells the first shield bar from the second, whose tint stays as it was.
    StatBar::StatViewBar* shield = world.bar->GetStatbarData("ShieldPool");
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->scale, glm::vec2(20.0f, 2.0f));
    EXPECT_EQ(world.bar->GetStatbarData("StaggerPool"), nullptr);
    shield->tint.a = 0.25f;
    const auto drawn = world.Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(drawn[1].tint.a, 0.25f);
    EXPECT_FLOAT_EQ(drawn[2].tint.a, 1.0f);
}

// A bar on a pool the entity lacks is skipped in silence; one on a component that is no pool is
// skipped with one line, once.
TEST(StatBar, BarsWithoutAPoolAreSkipped) {
    BarWorld world(R"({"StatBars": [{"StatPoolName": "ManaPool"}, {"StatPoolName": "Tag"},
                                    {"StatPoolName": ""}, {"StatPoolName": "HealthPool"}]})");
    // Gives the entity a component that the name "Tag" finds; without it that bar would be skipped
    // in silence like the one on the missing pool.
    world.Add<Tag>(world.id);
    // One capture spans both drawings, so comparing the whole text also proves that the second one
    // adds no line.
    qwtest::LogCapture logCapture;
    const auto first = world.Drawn();
    const auto second = world.Drawn();
    const std::string printed = logCapture.Take();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_FLOAT_EQ(first[0].model[0][0], 2.5f);
    EXPECT_EQ(printed,
              "StatBar of entity " + std::to_string(world.id) + ": \"Tag\" is not a pool; its bar is not drawn\n");
}

TEST(StatBar, SpriteGivesOrderAndLayer) {
    BarWorld world(R"({"StatBars": [{"StatPoolName": "HealthPool"}]})");
    // The bar takes order, layer, transparency and depth offset from the sprite, but neither
    // "IsUI" nor "Hide": it is still drawn, and as a world quad. The single entry in the queue is
    // the bar's, as the hidden sprite adds none.
    world.Add<Sprite>(world.id, R"({"DrawOrder": 2, "UILayer": 3, "Transparent": true, "DrawDepthOffset": 0.5,
                                   "IsUI": true, "Hide": true})");
    const auto drawn = world.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].drawOrder, DrawOrderBack);
    EXPECT_EQ(drawn[0].uiLayer, 3);
    EXPECT_TRUE(drawn[0].transparent);
    EXPECT_FLOAT_EQ(drawn[0].depthOffset, 0.5f);
    EXPECT_FALSE(drawn[0].isUI);
}

TEST(StatBar, WritesEachBarOnOneLineAndRestoresTheWriter) {
    BarWorld world(R"({"StatBars": [{"StatPoolName": "HealthPool", "Offset": [0.123456, -2], "Scale": [10, 5],
                                     "TintColor": [1, 0, 0, 0.5], "IsRotated": true}]})");
    const std::string text = Written(*world.bar);
    // The bar's numbers are cut to three decimals, so 0.123456 becomes 0.123, and each array stays
    // on one line.
    EXPECT_NE(text.find("\"Offset\": [0.123, -2.0]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"TintColor\": [1.0, 0.0, 0.0, 0.5]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"IsRotated\": true"), std::string::npos) << text;
    EXPECT_NE(text.find("\"StatPoolName\": \"HealthPool\""), std::string::npos) << text;
    // The number after the bar keeps all nine decimals and stands on its own indented line, which
    // shows that both the precision and the array layout were put back.
    EXPECT_NE(text.find("\n    0.123456789\n"), std::string::npos) << text;

    // Read back, the bar is the same.
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsArray());
    StatBar copy(0);
    copy.Read(doc[0]);
    ASSERT_EQ(copy.Bars().size(), 1u);
    // The copy holds the shortened value from the text, not the 0.123456 that was first read.
    EXPECT_FLOAT_EQ(copy.Bars()[0].offset.x, 0.123f);
    EXPECT_EQ(copy.Bars()[0].tint, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_TRUE(copy.Bars()[0].isRotated);
}

TEST(StatBar, ReadingEmptiesTheListAndToleratesWrongTypes) {
    StatBar bar(1);
    rapidjson::Document doc;
    // Entries of the wrong type still make bars: the 5 becomes one with the default scale, and the
    // wrongly typed offset and rotation flag of the third keep their defaults. The count therefore
    // matches the array.
    doc.Parse(R"({"StatBars": [{"StatPoolName": "HealthPool"}, 5, {"Offset": "left", "IsRotated": 1}]})");
    bar.Read(doc);
    ASSERT_EQ(bar.Bars().size(), 3u);
    EXPECT_EQ(bar.Bars()[1].scale, glm::vec2(10.0f, 5.0f));
    EXPECT_EQ(bar.Bars()[2].offset, glm::vec2(0.0f));
    EXPECT_FALSE(bar.Bars()[2].isRotated);
    // An object where the array belongs clears the list; the three bars read before do not
    // survive.
    doc.Parse(R"({"StatBars": {"StatPoolName": "HealthPool"}})");
    bar.Read(doc);
    EXPECT_TRUE(bar.Bars().empty());
}

} // namespace
