#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <glm/glm.hpp>
#include <rapidjson/stringbuffer.h>

#include "DrawWorld.h"
#include "ecs/Transform.h"
#include "graphics/Sprite.h"
#include "ui/TextManager.h"

namespace {

using hudtest::DrawWorld;

// An entity at (10, 20) with a hidden sprite (its own quad stays out of the queue) and a text.
struct TextWorld : DrawWorld {
    explicit TextWorld(const std::string& json, const std::string& sprite = R"({"Hide": true})") {
        id = Entity();
        Place(id, 10.0f, 20.0f, 50.0f, 50.0f);
        if (!sprite.empty())
            Add<Sprite>(id, sprite);
        text = &Add<TextManager>(id, json);
        ecs->Init();
    }

    unsigned id = 0;
    TextManager* text = nullptr;
};

std::string Written(const TextManager& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    text.Write(writer);
    return buffer.GetString();
}

struct Glyph {
    int frame;
    float x, y;
};

void ExpectGlyphs(const std::vector<RenderData>& drawn, const std::vector<Glyph>& glyphs, float scale) {
    ASSERT_EQ(drawn.size(), glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].frame, glyphs[i].frame);
        EXPECT_NEAR(drawn[i].model[3][0], glyphs[i].x, 1e-4f);
        EXPECT_NEAR(drawn[i].model[3][1], glyphs[i].y, 1e-4f);
        EXPECT_FLOAT_EQ(drawn[i].model[0][0], scale);
        EXPECT_FLOAT_EQ(drawn[i].model[1][1], scale);
    }
}

// Two lines at scale 3: the block is 2 glyphs wide, so it starts 1.5 left of its origin; the second
// glyph is 2 to the right, the third straight under the first and 6 lower. With two lines the y
// offset counts three times.
TEST(TextManager, TwoLinesAtScaleThree) {
    TextWorld world(R"({"Text": "ab\nc", "Scale": [3, 3], "Offset": [1, 2]})");
    const float x = 10.0f + 1.0f - 1.5f;
    const float y = 20.0f + 3.0f * 2.0f;
    ExpectGlyphs(world.Drawn(), {{65, x, y}, {66, x + 2.0f, y}, {67, x, y - 6.0f}}, 3.0f);
}

struct LayoutCase {
    const char* name;
    const char* json;
    std::vector<Glyph> glyphs;
};

TEST(TextManager, LayoutOfLinesAndCharacters) {
    const LayoutCase cases[] = {
        // One line: the y offset counts twice; "A" is frame 33, "~" 94, the blank 0.
        {"single line",
         R"({"Text": "A ~", "Scale": [3, 3], "Offset": [0, 4]})",
         {{33, 10.0f - 2.25f, 28.0f}, {0, 10.0f - 0.25f, 28.0f}, {94, 10.0f + 1.75f, 28.0f}}},
        // Codes outside 32..127 draw nothing and advance like a blank.
        {"outside the sheet",
         "{\"Text\": \"a\\u0001\\u00e9b\", \"Scale\": [3, 3]}",
         // "é" is two bytes: the line is five characters long.
         {{65, 10.0f - 3.75f, 20.0f}, {66, 10.0f - 3.75f + 8.0f, 20.0f}}},
        // A line break that starts the text.
        {"leading break", R"({"Text": "\nx", "Scale": [3, 3]})", {{88, 10.0f - 0.75f + 1.5f - 2.0f, 14.0f}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld world(c.json);
        ExpectGlyphs(world.Drawn(), c.glyphs, 3.0f);
    }
}

TEST(TextManager, GlyphsTakeTheFontSheetTintAndTheSpriteLayer) {
    TextWorld world(R"({"Text": "Hi", "Scale": [2, 2], "Tint": [1, 0.5, 0, 1]})",
                    R"({"Hide": true, "IsUI": true, "UILayer": 4, "DrawOrder": 1, "Transparent": true})");
    const auto drawn = world.Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(world.gfx.UIQueue().size(), 2u);
    for (const RenderData& glyph : drawn) {
        EXPECT_EQ(glyph.spriteSource, world.sources.GetSpriteSource("Font_Sheet", 16, 6));
        EXPECT_EQ(glyph.mesh, world.meshes.GetMesh(16, 6));
        EXPECT_EQ(glyph.tint, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
        EXPECT_EQ(glyph.uiLayer, 4);
        EXPECT_EQ(glyph.drawOrder, DrawOrderFront);
        EXPECT_TRUE(glyph.transparent);
        EXPECT_TRUE(glyph.isUI);
        EXPECT_FALSE(glyph.lit);
    }
}

TEST(TextManager, NothingDrawnWithoutTextOrSprite) {
    TextWorld empty(R"({"Scale": [3, 3]})");
    EXPECT_TRUE(empty.Drawn().empty());
    TextWorld noSprite(R"({"Text": "abc", "Scale": [3, 3]})", "");
    EXPECT_TRUE(noSprite.Drawn().empty());
}

TEST(TextManager, ReadAndWrite) {
    TextWorld world(R"({"Text": "Go", "Scale": [3], "Offset": [1, 2], "Tint": [1, 1, 1]})");
    EXPECT_EQ(world.text->Scale(), glm::vec2(0.0f));
    EXPECT_EQ(world.text->Offset(), glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(world.text->Tint(), glm::vec4(0.0f));
    rapidjson::Document doc;
    doc.Parse(Written(*world.text).c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_STREQ(doc["type"].GetString(), "TextManager");
    EXPECT_STREQ(doc["Text"].GetString(), "Go");
    EXPECT_EQ(doc["Offset"][1].GetDouble(), 2.0);

    world.text->UpdateText("");
    doc.Parse(Written(*world.text).c_str());
    EXPECT_FALSE(doc.HasMember("Text"));
}

// The archetype filter leaves out a text equal to its archetype's: every stored field counts, the
// sheet and mesh it draws with do not.
TEST(TextManager, EqualityComparesEveryStoredField) {
    TextWorld world(R"({"Text": "Go", "Scale": [3, 3], "Offset": [1, 2], "Tint": [1, 1, 1, 1]})");
    const TextManager& base = *world.text;
    const std::vector<std::pair<const char*, void (*)(TextManager&)>> changes = {
        {"text", [](TextManager& t) { t.UpdateText("Stop"); }},
        {"offset", [](TextManager& t) { t.Offset(glm::vec2(1.0f, 3.0f)); }},
        {"scale", [](TextManager& t) { t.Scale(glm::vec2(3.0f, 4.0f)); }},
        {"tint", [](TextManager& t) { t.Tint(glm::vec4(1.0f, 1.0f, 1.0f, 0.5f)); }},
        {"wrap", [](TextManager& t) { t.Wrap(12); }},
    };
    TextManager same(base);
    EXPECT_TRUE(same == base);
    // Not started: no sheet and no mesh yet, the same stored text.
    TextManager unstarted(base.ID());
    unstarted.UpdateText("Go");
    unstarted.Scale({3, 3});
    unstarted.Offset({1, 2});
    unstarted.Tint(glm::vec4(1.0f));
    EXPECT_TRUE(unstarted == base);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TextManager other(base);
        change(other);
        EXPECT_FALSE(other == base);
    }
}

// A wrap width breaks a line at its last blank that keeps it inside; the text itself stays as it
// was set, and the drawn lines start under each other, as "\n" breaks do.
TEST(TextManager, WrapBreaksLongLinesAtBlanks) {
    TextWorld world(R"({"Text": "ab cd ef", "Scale": [3, 3], "Wrap": 5})");
    EXPECT_EQ(world.text->Text(), "ab cd ef");
    EXPECT_EQ(world.text->Shown(), "ab cd\nef");
    const float x = 10.0f - 0.25f * 3.0f * 5.0f;
    const float y = 20.0f;
    ExpectGlyphs(world.Drawn(),
                 {{65, x, y},
                  {66, x + 2.0f, y},
                  {0, x + 4.0f, y},
                  {67, x + 6.0f, y},
                  {68, x + 8.0f, y},
                  {69, x, y - 6.0f},
                  {70, x + 2.0f, y - 6.0f}},
                 3.0f);

    struct WrapCase {
        const char* text;
        int wrap;
        const char* shown;
    };
    const WrapCase cases[] = {
        {"ab cd ef", 0, "ab cd ef"},      // no width: no breaks
        {"abcdefg hi", 3, "abcdefg\nhi"}, // a word longer than the width stands alone
        {"ab\ncd ef", 4, "ab\ncd\nef"},   // a line break starts the count again
        {"ab cd", 5, "ab cd"},            // exactly the width
        {"Seeing you struggle so, I ask you this.", 16, "Seeing you\nstruggle so, I\nask you this."},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.text);
        world.text->Wrap(c.wrap);
        world.text->UpdateText(c.text);
        EXPECT_EQ(world.text->Shown(), c.shown);
        EXPECT_EQ(world.text->Text(), c.text);
    }
    // A changed width breaks the text that is already there.
    world.text->Wrap(0);
    EXPECT_EQ(world.text->Shown(), "Seeing you struggle so, I ask you this.");
}

TEST(TextManager, WrapIsReadAndWrittenWhenSet) {
    TextWorld world(R"({"Text": "Go", "Wrap": 12})");
    EXPECT_EQ(world.text->Wrap(), 12);
    rapidjson::Document doc;
    doc.Parse(Written(*world.text).c_str());
    ASSERT_TRUE(doc.HasMember("Wrap"));
    EXPECT_EQ(doc["Wrap"].GetInt(), 12);
    for (const char* json : {R"({"Wrap": -3})", R"({"Wrap": 2.5})", R"({"Wrap": "12"})"}) {
        SCOPED_TRACE(json);
        TextWorld odd(json);
        EXPECT_EQ(odd.text->Wrap(), 0);
        doc.Parse(Written(*odd.text).c_str());
        EXPECT_FALSE(doc.HasMember("Wrap"));
    }
}

} // namespace

// The box of the shown text is the one its drawn glyph quads cover: "abc\nd   " (as the wrap breaks
// it) at scale 3 from (10, 20), the blanks drawn as nothing; no text has no box.
TEST(TextManager, ShownBoxCoversTheDrawnGlyphs) {
    TextWorld world(R"({"Text": "abc d   ", "Scale": [3, 3], "Offset": [1, 2], "Wrap": 3})");
    const std::vector<RenderData> drawn = world.Drawn();
    ASSERT_FALSE(drawn.empty());
    glm::vec2 low(1e9f), high(-1e9f);
    for (const RenderData& glyph : drawn) {
        if (glyph.frame == 0)
            continue;
        low = glm::min(low, glm::vec2(glyph.model[3]) - 1.5f);
        high = glm::max(high, glm::vec2(glyph.model[3]) + 1.5f);
    }
    Transform& at = world.ecs->GetComponent<Transform>(world.id);
    glm::vec2 shownLow(0.0f), shownHigh(0.0f);
    ASSERT_TRUE(world.text->ShownBox(at, shownLow, shownHigh));
    EXPECT_NEAR(shownLow.x, low.x, 1e-4f);
    EXPECT_NEAR(shownLow.y, low.y, 1e-4f);
    EXPECT_NEAR(shownHigh.x, high.x, 1e-4f);
    EXPECT_NEAR(shownHigh.y, high.y, 1e-4f);

    world.text->UpdateText("");
    glm::vec2 untouched(7.0f);
    EXPECT_FALSE(world.text->ShownBox(at, untouched, untouched));
    EXPECT_EQ(untouched, glm::vec2(7.0f));
}
