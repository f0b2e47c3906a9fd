/*
 * Covers a sprite from its JSON settings through drawing to writing it back. Sprites are added to
 * a SpriteTestWorld, which builds them from JSON text, and Draw puts RenderData entries into the
 * world's queues, where the tests read frame, tint, place and outline without drawing a picture.
 * The file-based tests also write sprite-source files into a temporary working directory and look
 * at the entries, sheet and mesh taken from them. Saving is checked by parsing the written JSON
 * again and, once, by reading it into a second sprite.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "graphics/Mesh.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "SpriteTestWorld.h"

namespace {

using qwtest::SpriteTestWorld;

// A stand-in for the rigid body: the sprite only asks whether the entity has one by its type name.
struct Physics : Component {
    explicit Physics(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Physics"; }
    std::string_view Name() const override { return TypeName(); }
};

// The returned string is a copy, made before the local buffer that GetString points into is
// destroyed.
std::string Written(Sprite& sprite) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    sprite.Write(writer);
    return buffer.GetString();
}

// Parse copies strings into the document's own allocator, so the result may outlive `text`;
// callers pass temporaries.
rapidjson::Document Parsed(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// glm matrices are indexed by column first, so column 3 holds the translation and its element 0 is
// x.
float WorldX(const RenderData& data) { return data.model[3][0]; }

struct TextCase {
    const char* text;
    std::vector<int> frames;
};

// A frame is the character's code less 32, the code of the space: 'A' is 65 and gives 33, '~' is
// 126 and gives 94. Codes below 32, such as the tab, and bytes from 0x80 up give frame 0, the same
// as a space.
TEST(SpriteText, EachCharacterQueuesItsFrameHalfAScaleApart) {
    const std::vector<TextCase> cases = {
        {"AB", {33, 34}}, {"a b", {65, 0, 66}},
        {"~", {94}},      {"\x80z\xff", {0, 90, 0}}, // bytes above ASCII draw as the blank
        {"\t", {0}},
    };
    for (const TextCase& c : cases) {
        // A new world for each text, so that the queue holds only that text's characters.
        SpriteTestWorld world;
        const unsigned id = world.NewEntity();
        world.Place(id, 10.0f, 5.0f, 2.0f, 2.0f);
        Sprite& sprite = world.Add<Sprite>(id);
        sprite.Text() = c.text;
        sprite.Draw();
        const auto queued = world.Queued();
        ASSERT_EQ(queued.size(), c.frames.size()) << c.text;
        const float n = static_cast<float>(c.frames.size());
        for (size_t i = 0; i < queued.size(); ++i) {
            EXPECT_EQ(queued[i].frame, c.frames[i]) << c.text << " character " << i;
            // With a scale of 2 the characters stand 1 apart, and the text starts half its width
            // left of the entity: n * 2 * 0.25. For "AB" that is 10 - 1 = 9, then 10; for "a b" it
            // is 8.5, 9.5 and 10.5.
            EXPECT_FLOAT_EQ(WorldX(queued[i]), 10.0f - n * 2.0f * 0.25f + static_cast<float>(i)) << c.text;
        }
    }
}

// Three separate reasons not to draw: the Hide setting, a cleared active flag, and an entity that
// was never given a place. They share one world, so a single stray entry from any of them fails
// the test.
TEST(SpriteDraw, HiddenInactiveOrUnplacedSpritesQueueNothing) {
    SpriteTestWorld world;
    const unsigned hidden = world.NewEntity();
    world.Place(hidden, 0, 0, 1, 1);
    world.Add<Sprite>(hidden, R"({"Hide": true})").Draw();
    const unsigned inactive = world.NewEntity();
    world.Place(inactive, 0, 0, 1, 1);
    Sprite& off = world.Add<Sprite>(inactive);
    off.SetActiveFlag(false);
    off.Draw();
    const unsigned unplaced = world.NewEntity();
    world.Add<Sprite>(unplaced).Draw();
    EXPECT_TRUE(world.Queued().empty());
}

// Each setting differs from its neighbours, so a value that lands in the wrong field of the queued
// data shows up. The sprite is marked transparent and is therefore looked up in the transparent
// queue.
TEST(SpriteDraw, QueuesItsSettingsAtTheTransform) {
    SpriteTestWorld world;
    const unsigned id = world.NewEntity();
    world.Place(id, 3.0f, 4.0f, 20.0f, 30.0f);
    Sprite& sprite = world.Add<Sprite>(id, R"({"Texture": "Player", "Cols": 4, "Rows": 2, "Frame Index": 6,
        "IsUI": false, "Transparent": true, "UILayer": 2, "DrawOrder": 2, "DrawDepthOffset": 0.5,
        "TintColorR": 0.5, "TintColorG": 0.25, "TintColorB": 1, "TintColorA": 0.75})");
    sprite.Draw();
    ASSERT_EQ(world.gfx.TransparentQueue().size(), 1u);
    const RenderData& data = world.gfx.TransparentQueue().begin()->second;
    EXPECT_EQ(data.spriteSource, sprite.GetSpriteSource());
    ASSERT_NE(data.spriteSource, nullptr);
    EXPECT_EQ(data.spriteSource->GetCols(), 4);
    // The mesh is compared by pointer: asking for the same columns and rows must give the same
    // mesh object.
    EXPECT_EQ(data.mesh, world.meshes.GetMesh(4, 2));
    EXPECT_EQ(data.frame, 6);
    // The fractions used here have exact binary forms, so comparing the floats without a tolerance
    // works.
    EXPECT_EQ(data.tint, glm::vec4(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(data.uiLayer, 2);
    EXPECT_EQ(data.drawOrder, DrawOrderBack);
    EXPECT_EQ(data.depthOffset, 0.5f);
    EXPECT_FALSE(data.isUI);
    EXPECT_FALSE(data.lit);
    EXPECT_EQ(data.model[3], glm::vec4(3.0f, 4.0f, 0.0f, 1.0f));
    EXPECT_EQ(data.model[0][0], 20.0f);
}

// Guards against outline data staying behind in a queue place that another sprite uses in the next
// frame. The two sprites swap places between frames, and the outlined one also loses an outline on
// the way, so leftovers of either kind would be seen.
TEST(SpriteDraw, EveryFrameQueuesEachSpritesOwnOutline) {
    SpriteTestWorld world;
    const unsigned outlined = world.NewEntity();
    world.Place(outlined, 0, 0, 1, 1);
    Sprite& withOutline = world.Add<Sprite>(outlined, R"({"Frame Index": 1, "Outlines": [
        {"colorR": 255, "colorG": 0, "colorB": 0, "colorA": 255, "thickness": 3},
        {"colorR": 0, "colorG": 0, "colorB": 255, "colorA": 255, "thickness": 1}]})");
    const unsigned plain = world.NewEntity();
    world.Place(plain, 0, 0, 1, 1);
    Sprite& without = world.Add<Sprite>(plain, R"({"Frame Index": 2})");

    // Each frame in another order, so that every queue place holds each sprite in turn.
    struct Frame {
        const Sprite* first;
        const Sprite* second;
        bool dropLastOutline;
    };
    const Frame frames[] = {{&withOutline, &without, false},
                            {&without, &withOutline, false},
                            {&withOutline, &without, true},
                            {&without, &withOutline, false}};
    int number = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << number++);
        // From the third frame on one outline is left. The size check below compares with the
        // sprite's current list, so it expects 2, 2, 1 and 1.
        if (frame.dropLastOutline)
            withOutline.GetOutline().outlines.pop_back();
        world.gfx.BeginRender();
        frame.first->Draw();
        frame.second->Draw();
        const auto queued = world.Queued();
        ASSERT_EQ(queued.size(), 2u);
        for (const RenderData& data : queued) {
            // The frame index tells the sprites apart, because their order in the queue changes: 2
            // is the plain one, 1 the outlined one.
            if (data.frame == 2) {
                EXPECT_FALSE(data.outline.enabled);
                EXPECT_TRUE(data.outline.outlines.empty());
                continue;
            }
            EXPECT_TRUE(data.outline.enabled);
            ASSERT_EQ(data.outline.outlines.size(), withOutline.GetOutline().outlines.size());
            EXPECT_EQ(data.outline.outlines[0].second, 3.0f);
            EXPECT_EQ(data.outline.outlines[0].first, glm::vec4(1, 0, 0, 1));
        }
    }
    EXPECT_EQ(withOutline.GetOutline().outlines.size(), 1u);
}

// The shadow is placed by the sprite's position plus its own offset, but sized by its own scale
// and not by the sprite's 100 x 100. Only an entity with a Physics component gets the pulse, so
// both kinds run through the same checks.
TEST(SpriteShadow, FollowsTheSpriteTranslucentAndOnlyPulsesWithPhysics) {
    for (bool physics : {false, true}) {
        SpriteTestWorld world;
        // The clock is fixed before UpdateDeltaTime and Draw, so that the pulse has a known value.
        Time::SetClockSource([] { return 0.5; }); // sin(pi * 0.5) = 1
        Time::UpdateDeltaTime();
        const unsigned id = world.NewEntity();
        world.Place(id, 10.0f, 20.0f, 100.0f, 100.0f);
        if (physics)
            world.Add<Physics>(id);
        world
            .Add<Sprite>(id, R"({"Shadow": true, "UILayer": 3, "ShadowOffsetX": 1, "ShadowOffsetY": -2,
            "ShadowScaleX": 40, "ShadowScaleY": 10})")
            .Draw();
        const auto queued = world.Queued();
        ASSERT_EQ(queued.size(), 2u);
        // The sprite itself is entry 0 and its shadow follows as entry 1.
        const RenderData& shadow = queued[1];
        EXPECT_TRUE(shadow.transparent);
        EXPECT_EQ(shadow.tint, glm::vec4(1.0f, 1.0f, 1.0f, 0.2f));
        EXPECT_EQ(shadow.drawOrder, DrawOrderFront);
        EXPECT_EQ(shadow.uiLayer, 3);
        EXPECT_EQ(shadow.frame, 0);
        ASSERT_NE(shadow.spriteSource, nullptr);
        EXPECT_EQ(shadow.spriteSource->GetName(), "Shadow");
        // 10 + 1 across and 20 - 2 up.
        EXPECT_EQ(shadow.model[3], glm::vec4(11.0f, 18.0f, 0.0f, 1.0f));
        // At this moment the sine is 1, so the pulse is at its full 5 and both sides grow by the
        // same amount: 45 x 15 with physics, 40 x 10 without.
        const float pulse = physics ? 5.0f : 0.0f;
        EXPECT_FLOAT_EQ(shadow.model[0][0], 40.0f + pulse) << physics;
        EXPECT_FLOAT_EQ(shadow.model[1][1], 10.0f + pulse) << physics;
    }
}

// One character makes one entry, so a shadow would show as a second.
TEST(SpriteShadow, TextSpritesDrawNone) {
    SpriteTestWorld world;
    const unsigned id = world.NewEntity();
    world.Place(id, 0, 0, 1, 1);
    world.Add<Sprite>(id, R"({"Shadow": true, "Text": "x"})").Draw();
    EXPECT_EQ(world.Queued().size(), 1u);
}

// Outline colours may be given as 0..1 or 0..255, and the sum of the four channels decides which.
// 255 + 255 = 510 is above 4, so each channel is divided by 255; 1 + 1 = 2 is kept as it is. The
// last colour sums to 4.5 and is therefore divided too, though its channels are small. The 7 is
// not an object and is skipped, which leaves three outlines.
TEST(SpriteRead, OutlineColoursAreScaledWhenTheirSumIsAboveFour) {
    SpriteTestWorld world;
    const unsigned id = world.NewEntity();
    Sprite& sprite = world.Add<Sprite>(id, R"({"Outlines": [
        {"colorR": 255, "colorG": 0, "colorB": 0, "colorA": 255, "thickness": 3},
        {"colorR": 1, "colorG": 0, "colorB": 0, "colorA": 1},
        7,
        {"colorR": 2, "colorG": 1, "colorB": 1, "colorA": 0.5, "thickness": 1}]})");
    const Outline& outline = sprite.GetOutline();
    EXPECT_TRUE(outline.enabled);
    ASSERT_EQ(outline.outlines.size(), 3u);
    EXPECT_EQ(outline.outlines[0].first, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(outline.outlines[0].second, 3.0f);
    EXPECT_EQ(outline.outlines[1].first, glm::vec4(1, 0, 0, 1));
    // A missing thickness reads as 0.
    EXPECT_EQ(outline.outlines[1].second, 0.0f);
    EXPECT_FLOAT_EQ(outline.outlines[2].first.r, 2.0f / 255.0f);
}

// The number 1 and the string "yes" both read as false. "Alpha" is kept apart from the tint when
// read, and only SetAlpha carries a value into the tint's alpha.
TEST(SpriteRead, FlagsAreTrueOnlyForTheLiteralAndAlphaStaysOutOfTheTint) {
    SpriteTestWorld world;
    const unsigned id = world.NewEntity();
    Sprite& sprite = world.Add<Sprite>(id, R"({"IsUI": 1, "Light": "yes", "Hide": false, "Alpha": 0.4})");
    EXPECT_FALSE(sprite.GetIsUI());
    EXPECT_FALSE(sprite.GetHasLighting());
    EXPECT_FLOAT_EQ(sprite.Alpha(), 0.4f);
    EXPECT_EQ(sprite.GetTint().a, 0.0f);
    sprite.SetAlpha(0.5f);
    EXPECT_EQ(sprite.GetTint().a, 0.5f);
    EXPECT_EQ(sprite.CalculateFrameIndex(1, 2, 4), 5);
}

// Cells are counted from the first row, frames from the last, so the row is flipped and the column
// kept. Cell 1 of 2 rows by 4 columns is row 0, column 1; flipped to row 1 it gives 1 * 4 + 1 = 5.
// Cell 5 goes the other way and gives 1. With 0 columns there is no row to work out, and the
// result is 0.
TEST(SpriteFrames, CellsCountRowsInReverseAndASheetWithoutColumnsGivesTheFirst) {
    const Sprite sprite(1);
    struct Case {
        int cell, rows, cols, expected;
    };
    for (const Case& c : {Case{1, 2, 4, 5}, Case{5, 2, 4, 1}, Case{0, 3, 1, 2}, Case{7, 3, 0, 0}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.cell << " " << c.rows << " " << c.cols);
        EXPECT_EQ(sprite.CalculateFrameIndex(c.cell, c.rows, c.cols), c.expected);
    }
}

// Sprite-source files are read from the working directory.
class SpriteSourceFiles : public ::testing::Test {
protected:
    // The order of these members matters: `cwd` needs the path of `dir`, and since members are
    // destroyed in reverse, `dir` outlives both of the others.
    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
    SpriteTestWorld world;
};

// An entry that leaves out a value takes it from the entry before: "Jump" names no columns and
// gets 4 from "Walk", and it is transparent as well, while its own 3 rows replace the 2. The
// second "Walk" does not overwrite the first, and the plain string is passed over, so two entries
// remain.
TEST_F(SpriteSourceFiles, EntriesCarryValuesOnAndKeepTheFirstOfAName) {
    dir.Write("Data/Spritesources/Hero.json", R"({"Entry": "Walk", "SpriteSource": [
        {"Name": "Walk", "Texture": "HeroWalk", "Cols": 4, "Rows": 2, "Transparent": true},
        {"Name": "Jump", "Texture": "HeroJump", "Rows": 3},
        {"Name": "Walk", "Texture": "Other", "Cols": 9},
        "not an object"]})");
    const unsigned id = world.NewEntity();
    Sprite& sprite = world.Add<Sprite>(id, R"({"SpriteSources": "Hero"})");
    const auto& entries = sprite.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("Walk").texture, "HeroWalk");
    EXPECT_EQ(entries.at("Jump").cols, 4);
    EXPECT_EQ(entries.at("Jump").rows, 3);
    EXPECT_TRUE(entries.at("Jump").transparent);
    // The entry shown first is taken since no "Texture" set a sheet.
    EXPECT_EQ(sprite.Entry(), "Walk");
    EXPECT_EQ(sprite.GetSpriteSource(), entries.at("Walk").sheet);
    EXPECT_EQ(&sprite.GetMesh(), world.meshes.GetMesh(4, 2));

    // Changing the entry must change sheet and mesh together, as the frame grid goes from 4 x 2 to
    // 4 x 3. A name that is not among the entries leaves both alone.
    sprite.UpdateSpriteSource("Jump");
    EXPECT_EQ(sprite.GetSpriteSource(), entries.at("Jump").sheet);
    EXPECT_EQ(&sprite.GetMesh(), world.meshes.GetMesh(4, 3));
    sprite.UpdateSpriteSource("Nothing");
    EXPECT_EQ(sprite.GetSpriteSource(), entries.at("Jump").sheet);
}

// Three ways to end without a sheet: the file reads but its "Entry" names nothing in it, the file
// does not exist, or its JSON breaks off.
TEST_F(SpriteSourceFiles, AMissingFileOrEntryLeavesTheSheetEmptyAndSaysSoOnce) {
    dir.Write("Data/Spritesources/Typo.json",
              R"({"Entry": "Wlak", "SpriteSource": [{"Name": "Walk", "Texture": "HeroWalk"}]})");
    dir.Write("Data/Spritesources/Broken.json", R"({"Entry": "Walk", "SpriteSource": [)");
    for (const char* file : {"Typo", "Missing", "Broken"}) {
        const unsigned id = world.NewEntity();
        // Capturing starts before the sprite is added, because reading its settings can already
        // log the message.
        qwtest::LogCapture logCapture;
        Sprite& sprite = world.Add<Sprite>(id, std::string(R"({"SpriteSources": ")") + file + "\"}");
        // Two more attempts, which must not log the failure again.
        sprite.InitSpriteSource();
        sprite.InitSpriteSource();
        const std::string out = logCapture.Take();
        EXPECT_EQ(sprite.GetSpriteSource(), nullptr) << file;
        EXPECT_NE(out.find(file), std::string::npos) << out;
        // The first line break is also the last character, so exactly one line was logged. Empty
        // output would pass this comparison too, as npos equals 0 - 1 in size_t; the check above
        // for the file's name rules that out.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << file << ": " << out;
    }
}

// A sprite with a source file is saved by that file's name alone, since the sheet's values come
// from its entries. A sprite without one saves the sheet's values itself, and an empty text is
// left out.
TEST_F(SpriteSourceFiles, WriteNamesTheFileOrTheSheet) {
    dir.Write("Data/Spritesources/Hero.json", R"({"Entry": "Walk", "SpriteSource": [{"Name": "Walk"}]})");
    const unsigned withFile = world.NewEntity();
    Sprite& filed = world.Add<Sprite>(withFile, R"({"SpriteSources": "Hero", "Text": "hi"})");
    auto doc = Parsed(Written(filed));
    EXPECT_STREQ(doc["type"].GetString(), "Sprite");
    EXPECT_STREQ(doc["SpriteSources"].GetString(), "Hero");
    EXPECT_STREQ(doc["Text"].GetString(), "hi");
    for (const char* key : {"Texture", "Cols", "Rows", "Transparent"})
        EXPECT_FALSE(doc.HasMember(key)) << key;

    const unsigned sheeted = world.NewEntity();
    Sprite& sheet = world.Add<Sprite>(sheeted, R"({"Texture": "Player", "Cols": 4, "Rows": 2, "Frame Index": 3})");
    doc = Parsed(Written(sheet));
    EXPECT_STREQ(doc["Texture"].GetString(), "Player");
    EXPECT_EQ(doc["Cols"].GetInt(), 4);
    EXPECT_EQ(doc["Frame Index"].GetInt(), 3);
    EXPECT_FALSE(doc.HasMember("Text"));

    // Neither entries nor a sheet: what it has.
    const unsigned bare = world.NewEntity();
    // With no texture named, the columns and rows must still be written, or they would be lost on
    // the next load.
    Sprite& none = world.Add<Sprite>(bare, R"({"Cols": 3, "Rows": 5})");
    doc = Parsed(Written(none));
    EXPECT_STREQ(doc["Texture"].GetString(), "");
    EXPECT_EQ(doc["Cols"].GetInt(), 3);
    EXPECT_EQ(doc["Rows"].GetInt(), 5);

    // Written and read back, the sprite compares equal.
    const unsigned copy = world.NewEntity();
    // The copy belongs to another entity, so equality is about the settings and not about the id.
    Sprite& reread = world.Add<Sprite>(copy, Written(sheet));
    EXPECT_TRUE(reread == sheet);
}

// A sprite-source file that did not read keeps its name, with the sheet it may also name, so the
// sprite finds its entries again once the file is mended.
TEST_F(SpriteSourceFiles, AFileThatDidNotReadIsSavedUnderItsName) {
    dir.Write("Data/Spritesources/Broken.json", R"({"Entry": "Walk", "SpriteSource": [)");
    struct Case {
        const char* json;
        const char* file;
        const char* texture; // null: no "Texture" written
    };
    for (const Case& c :
         {Case{R"({"SpriteSources": "Missing"})", "Missing", nullptr},
          Case{R"({"SpriteSources": "Broken"})", "Broken", nullptr},
          Case{R"({"SpriteSources": "Missing", "Texture": "Player", "Cols": 2})", "Missing", "Player"}}) {
        // Keeps the expected complaints about unreadable files out of the test's output.
        qwtest::LogCapture logCapture;
        Sprite& sprite = world.Add<Sprite>(world.NewEntity(), c.json);
        const std::string written = Written(sprite);
        logCapture.Take();
        auto doc = Parsed(written);
        // Has to stop the test here, because looking up a missing member with [] is an assertion
        // failure in rapidjson.
        ASSERT_TRUE(doc.HasMember("SpriteSources")) << c.json << ": " << written;
        EXPECT_STREQ(doc["SpriteSources"].GetString(), c.file) << c.json;
        EXPECT_EQ(doc.HasMember("Texture"), c.texture != nullptr) << c.json << ": " << written;
        if (c.texture != nullptr && doc.HasMember("Texture")) {
            EXPECT_STREQ(doc["Texture"].GetString(), c.texture) << c.json;
        }
    }
}

// Starts from two sprites that differ only in settings the comparison ignores, then changes one
// counted setting at a time.
TEST(SpriteCompare, DepthOffsetAndShadowDoNotCountButTintAndLayerDo) {
    SpriteTestWorld world;
    Sprite& a = world.Add<Sprite>(world.NewEntity(), R"({"Texture": "Player"})");
    Sprite& b = world.Add<Sprite>(world.NewEntity(), R"({"Texture": "Player", "DrawDepthOffset": 3,
        "Shadow": true, "ShadowScaleX": 4})");
    EXPECT_TRUE(a == b);
    b.UILayer() = 1;
    EXPECT_FALSE(a == b);
    // Put back, so that the tint is the only counted difference in the last check.
    b.UILayer() = 0;
    b.SetTint(glm::vec4(1, 1, 1, 0.5f));
    EXPECT_FALSE(a == b);
}

} // namespace
