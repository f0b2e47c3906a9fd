/*
 * Feeds effect and sprite files, written as literal JSON into the fixture's temporary Data folder,
 * through loading, running, switching and saving. A test writes its files first, then Spawn reads
 * them through an emitter, Frame moves the clock and the store on by 1/32 s, and Drawn collects
 * what the store queues for rendering. Faults in a file are judged by the captured log, so a
 * capture has to begin before the call that is meant to log. The two helpers turn the log and the
 * components into strings that compare directly.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "particles/AnimationMod.h"
#include "particles/ParticleComponent.h"
#include "particles/ParticleSettings.h"
#include "ParticleWorld.h"
#include "support/LogCapture.h"

namespace {

using qwtest::ParticleWorld;

// The numbers fit the 1/32 s frame: the tests expect the burst to fill the pool of 2 in the first
// frame. Changing the pool or the rate changes the 2s expected from Drawn and Live below.
constexpr const char* kGood = R"({"ParticleComponents": [
    {"type": "ParticleSettings", "MaxParticles": 2, "EmitRate": 32, "Burst": true},
    {"type": "LifetimeMod", "MaxLifetime": 1}]})";

// A final newline adds no empty entry and empty text gives an empty list, so the size is the
// number of lines logged: "a\nb\n" gives 2.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text of every component's Write, in list order.
std::vector<std::string> ComponentTexts(const ParticleEmitter& emitter) {
    std::vector<std::string> texts;
    for (const ParticleComponent* component : emitter.GetComponents()) {
        rapidjson::StringBuffer buffer;
        ParticleComponent::Writer writer(buffer);
        // Write puts out keys and values without braces of its own, so each component needs an
        // object around it to make valid JSON.
        writer.StartObject();
        component->Write(writer);
        writer.EndObject();
        texts.emplace_back(buffer.GetString());
    }
    return texts;
}

// Adds nothing to the fixture; TEST_F names the suite after the class, so these tests get a suite
// name of their own.
class ParticleFiles : public ParticleWorld {};

// Content that cannot be used gives one line and an emitter that draws nothing (or, for a bad
// element, the rest of the file).
TEST_F(ParticleFiles, BadContentGivesOneLineAndASafeEmitter) {
    struct Case {
        const char* name;
        const char* particle;
        const char* sprite;
        const char* fileText; // written as "Bad" when not null
        const char* line;     // the one line expected
        size_t drawn;
    };
    // Cases without file text name files that stay the same through the loop or do not exist; the
    // others share "Bad", which is overwritten just before it is read. The expected 2 is the whole
    // burst of the components that were kept after the bad element was skipped.
    const Case cases[] = {
        {"particle name with a folder", "../Good", "Spark", nullptr, "Refused particle file \"../Good\"", 0},
        {"missing particle file", "Gone", "Spark", nullptr, "Unable to open ./Data/ParticleBehaviours/Gone.json", 0},
        {"broken particle file", "Bad", "Spark", "{\"ParticleComponents\": [", "Bad.json", 0},
        {"no component list", "Bad", "Spark", R"({"ParticleComponents": {}})", "has no \"ParticleComponents\"", 0},
        {"sprite name with a folder", "Good", "a/Spark", nullptr, "Refused particle sprite file \"a/Spark\"", 0},
        {"missing sprite file", "Good", "Gone", nullptr, "Unable to open ./Data/ParticleSprites/Gone.json", 0},
        {"sprite file of a list", "Good", "List", nullptr, "ParticleSprites/List.json does not hold an object", 0},
        {"unknown component type", "Bad", "Spark",
         R"({"ParticleComponents": [{"type": "alphaMod"}, {"type": "ParticleSettings", "MaxParticles": 2,
             "EmitRate": 32, "Burst": true}, {"type": "LifetimeMod", "MaxLifetime": 1}]})",
         "Skipped the unknown particle component \"alphaMod\"", 2},
        {"pool too large", "Bad", "Spark",
         R"({"ParticleComponents": [{"type": "ParticleSettings", "MaxParticles": 2000000000, "EmitRate": 0}]})",
         "\"MaxParticles\" 2000000000 is above the limit of 100000", 0},
        {"element without a type", "Bad", "Spark",
         R"({"ParticleComponents": [7, {"type": "ParticleSettings", "MaxParticles": 2, "EmitRate": 32,
             "Burst": true}, {"type": "LifetimeMod", "MaxLifetime": 1}]})",
         "Skipped an element without a \"type\"", 2},
    };
    Effect("Good", kGood);
    // Valid JSON whose root is an array, so it gets past the parser and fails on the kind of value
    // instead.
    SpriteFile("List", R"(["Texture", "Spark"])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fileText != nullptr)
            Effect("Bad", c.fileText);
        // Starts after the files are written and covers both the load and the first frame, so a
        // complaint repeated while running would break the count of one.
        qwtest::LogCapture logCapture;
        const unsigned id = Spawn(c.particle, c.sprite);
        Frame();
        const std::vector<std::string> lines = Lines(logCapture.Take());
        // Stops the whole test on a mismatch, because the next check indexes lines[0].
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_EQ(Drawn().size(), c.drawn);
        // Drawn looks at the whole store, so this emitter has to go before the next case counts
        // its own sprites.
        ecs->DestroyEntity(id);
    }
}

// Every count and index a particle file or its sprite file gives is range-checked: a value outside
// gives one line and is taken at the nearer end, and the effect then runs and draws. A frame index
// at the top of the integers once overflowed the animation step.
TEST_F(ParticleFiles, CountsAndIndicesOutOfRangeGiveOneLineAndAreTakenInRange) {
    struct Case {
        const char* name;
        const char* sprite;    // the sprite file "Wild"
        const char* animation; // the AnimationMod's keys
        const char* line;
        int rows, cols, frameIndex, frameCount, repeats;
    };
    // The limits of "FrameIndex" follow from the sheet: 2 rows by 2 columns give frames 0 to 3, so
    // 2147483647 becomes 3, while a sheet of 1 by 1 leaves only 0. For the draw order just the log
    // line is checked, as the table has no column for it.
    const Case cases[] = {
        {"frame index past the sheet", R"("Rows": 2, "Cols": 2, "FrameIndex": 2147483647)", R"("FrameCount": 4)",
         "Particle sprite file ./Data/ParticleSprites/Wild.json: \"FrameIndex\" 2147483647 is outside 0 to 3; 3 is "
         "used",
         2, 2, 3, 4, 0},
        {"negative frame index", R"("FrameIndex": -5)", R"("FrameCount": 1)",
         "\"FrameIndex\" -5 is outside 0 to 0; 0 is used", 1, 1, 0, 1, 0},
        {"no rows", R"("Rows": 0, "Cols": 3)", R"("FrameCount": 3)", "\"Rows\" 0 is outside 1 to 4096; 1 is used", 1, 3,
         0, 3, 0},
        {"a billion columns", R"("Cols": 1000000000)", R"("FrameCount": 2)",
         "\"Cols\" 1000000000 is outside 1 to 4096; 4096 is used", 1, 4096, 0, 2, 0},
        {"a draw order of no queue", R"("DrawOrder": 99)", R"("FrameCount": 1)",
         "\"DrawOrder\" 99 is outside 0 to 2; 2 is used", 1, 1, 0, 1, 0},
        {"negative frame count", "", R"("FrameCount": -7)",
         "AnimationMod: \"FrameCount\" -7 is outside 0 to 16777216; 0 is used", 1, 1, 0, 0, 0},
        {"endless repeats", "", R"("FrameCount": 2, "RepeatNum": 2147483647)",
         "AnimationMod: \"RepeatNum\" 2147483647 is outside 0 to 1000000; 1000000 is used", 1, 1, 0, 2, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comma is added only when there are more keys, since a trailing one would not parse:
        // "FrameIndex": -5 gives {"Texture": "Spark", "FrameIndex": -5}, and no keys give
        // {"Texture": "Spark"}.
        SpriteFile("Wild", std::string(R"({"Texture": "Spark")") + (*c.sprite ? ", " : "") + c.sprite + "}");
        // The AnimationMod goes last in the list because the check below fetches it with back().
        Effect("Animated", std::string(R"({"ParticleComponents": [
            {"type": "ParticleSettings", "MaxParticles": 2, "EmitRate": 32, "Burst": true},
            {"type": "LifetimeMod", "MaxLifetime": 1}, {"type": "AnimationMod", )") +
                               c.animation + "}]}");
        qwtest::LogCapture logCapture;
        const unsigned id = Spawn("Animated", "Wild");
        // Ten frames are 10/32 s, enough to step the animation several times yet well inside the
        // lifetime of 1, so both particles are still there for the final count.
        for (int i = 0; i < 10; ++i)
            Frame();
        const std::vector<std::string> lines = Lines(logCapture.Take());
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        // Read after the frames have run, so the expected index also requires that animating the
        // particles leaves the emitter's own sprite at its starting frame.
        const SpriteData& sprite = Emitter(id).GetSprite();
        EXPECT_EQ(sprite.Rows, c.rows);
        EXPECT_EQ(sprite.Cols, c.cols);
        EXPECT_EQ(sprite.FrameIndex, c.frameIndex);
        // The cast gives null if the last component is of another type or the element was dropped,
        // which the assertion catches before the pointer is used.
        const auto* animation = dynamic_cast<const AnimationMod*>(Emitter(id).GetComponents().back());
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->FrameCount, c.frameCount);
        EXPECT_EQ(animation->RepeatNum, c.repeats);
        EXPECT_EQ(Drawn().size(), 2u);
        ecs->DestroyEntity(id);
    }
}

// Switching to an effect replaces the components and the sprite and restarts the cycles.
TEST_F(ParticleFiles, SwitchingReplacesTheComponentsAndRestarts) {
    Effect("Good", kGood);
    Effect("Nothing", R"({"ParticleComponents": []})");
    SpriteFile("Nothing", R"({"Texture": ""})");
    const unsigned id = Spawn("Good");
    Frame();
    ASSERT_EQ(Drawn().size(), 2u);
    ParticleEmitter& emitter = Emitter(id);
    emitter.SwitchParticle("Nothing", "Nothing");
    EXPECT_TRUE(emitter.GetComponents().empty());
    EXPECT_EQ(emitter.GetSprite().Source, nullptr);
    EXPECT_EQ(emitter.GetSettings().CycleCount, 0);
    // No frame runs between the switch and this check: the old particles must be gone at once, not
    // at the next update.
    EXPECT_TRUE(Drawn().empty());
    emitter.SwitchParticle("Good", "Spark");
    EXPECT_EQ(emitter.GetComponents().size(), 2u);
    // One frame is enough for a full burst again, which shows that emission starts afresh after
    // the switch back.
    Frame();
    EXPECT_EQ(Drawn().size(), 2u);
    // A sprite file that has gone leaves no sheet behind: nothing is drawn.
    qwtest::LogCapture logCapture;
    emitter.SwitchParticle("Good", "Gone");
    logCapture.Take();
    Frame();
    // The missing sheet stops the drawing but not the simulation: both particles are alive in the
    // pool while the queues stay empty.
    EXPECT_EQ(Live(id), 2);
    EXPECT_TRUE(Drawn().empty());
}

// A sprite name from the emitter's own object wins over the particle file's "Texture", unless it
// is the placeholder.
TEST_F(ParticleFiles, TheFilesTextureReplacesOnlyThePlaceholderSprite) {
    Effect("Named", R"({"ParticleComponents": [{"type": "ParticleSettings", "Texture": "FromFile"}]})");
    struct Case {
        const char* sprite;
        const char* expected;
    };
    const Case cases[] = {{"Spark", "Spark"}, {"TemplateParticleSprite", "FromFile"}, {"", "FromFile"}};
    // Empty objects are enough here, since the test looks at which sprite name was chosen and not
    // at the sheet behind it.
    SpriteFile("TemplateParticleSprite", "{}");
    SpriteFile("FromFile", "{}");
    for (const Case& c : cases) {
        const unsigned id = Spawn("Named", c.sprite);
        EXPECT_EQ(Emitter(id).GetSpriteFilename(), c.expected) << c.sprite;
        ecs->DestroyEntity(id);
    }
}

// Saving an effect and reading it back gives the same components with the same values, and the
// sprite file keeps every value, the depth offset included.
TEST_F(ParticleFiles, AParticleFileAndItsSpriteFileSurviveAWriteAndReadBack) {
    // The fractions are sums of powers of two, such as 0.125 and 2.5, so they are exact as floats
    // and the checks below can use plain equality.
    Effect("Everything", R"({"ParticleComponents": [
        {"type": "ParticleSettings", "EmitRate": 2.5, "MaxParticles": 7, "EmitLimit": 3, "EmitCooldown": 0.75,
         "ShaderName": "instance", "Burst": true, "UILayer": 4, "Texture": "Spark"},
        {"type": "LifetimeMod", "MaxLifetime": 1.5, "MinLifetime": 0.25, "Randomize": true},
        {"type": "TransformMod", "FollowParent": true, "Offset": [3, -4], "EmitterType": "donut",
         "Radius1": 5.5, "Radius2": 9},
        {"type": "PhysicsMod", "StartSpeed": 40, "EndSpeed": 0, "Acceleration": [0, -200], "Angle": 80,
         "AngleRange": 20, "Explode": true, "Implode": false},
        {"type": "RotationMod", "RotateWithParentVelocity": false, "RotateTowardsParent": true,
         "RotateWithVelocity": false, "InitRotation": 10, "EndRotation": 350, "RotationOffset": 0.5},
        {"type": "PulseMod", "StartDistance": 2, "EndDistance": 6, "Rate": 0.5},
        {"type": "AlphaMod", "initValue": 1, "endValue": 0.125, "rate": 3, "FadeInAndOut": true},
        {"type": "SizeMod", "InitSize": [12, 8], "EndSize": [2, 1]},
        {"type": "TintMod", "InitTint": [1, 0.5, 0.25, 1], "EndTint": [0, 0, 1, 0.5]},
        {"type": "AnimationMod", "FrameCount": 4, "RepeatNum": 2}]})");
    SpriteFile("Spark", R"({"Texture": "Spark", "Rows": 2, "Cols": 3, "Alpha": 0.5, "TintColorR": 0.25,
        "TintColorG": 0.5, "TintColorB": 0.75, "TintColorA": 1, "Transparent": false, "DrawOrder": 2,
        "FrameIndex": 1, "DrawDepthOffset": 3.5})");
    const unsigned original = Spawn("Everything");
    const std::vector<std::string> before = ComponentTexts(Emitter(original));
    // Guards the comparison further down: an element dropped on loading would be missing from both
    // the original and the copy, and the two would still match.
    ASSERT_EQ(before.size(), 10u);
    Report report;
    // The name given applies to the behaviour file; the sprite file is saved under its own name,
    // so "Spark" is the one to read back.
    ASSERT_TRUE(Emitter(original).SaveParticleFile("Copy", report));

    // The sprite file is rewritten with every key, in order.
    rapidjson::Document sprite;
    sprite.Parse(dir.Read("Data/ParticleSprites/Spark.json").c_str());
    ASSERT_TRUE(sprite.IsObject());
    std::vector<std::string> keys;
    // RapidJSON iterates members in the order they stand in the file, so comparing the lists
    // checks the order as well as the names.
    for (const auto& member : sprite.GetObject())
        keys.emplace_back(member.name.GetString());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Texture", "Rows", "Cols", "Alpha", "TintColorR", "TintColorG", "TintColorB",
                                        "TintColorA", "Transparent", "DrawOrder", "FrameIndex", "DrawDepthOffset"}));

    // Takes the default sprite "Spark", so this emitter is built from both of the files as they
    // stand after the save.
    const unsigned copy = Spawn("Copy");
    EXPECT_EQ(ComponentTexts(Emitter(copy)), before);
    const EmitterData& settings = Emitter(copy).GetSettings();
    EXPECT_EQ(settings.EmitRate, 2.5f);
    EXPECT_EQ(settings.EmitCooldown, 0.75f);
    const SpriteData& read = Emitter(copy).GetSprite();
    EXPECT_EQ(read.Rows, 2);
    EXPECT_EQ(read.Cols, 3);
    EXPECT_EQ(read.Alpha, 0.5f);
    EXPECT_EQ(read.TintColor, glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FALSE(read.Transparent);
    EXPECT_EQ(read.DrawOrder, 2);
    EXPECT_EQ(read.FrameIndex, 1);
    EXPECT_EQ(read.DrawDepthOffset, 3.5f);
    ASSERT_NE(read.Source, nullptr);
    ASSERT_NE(read.Mesh, nullptr);

    // Written again, the file is the same text.
    ASSERT_TRUE(Emitter(copy).SaveParticleFile("Copy2", report));
    // Compares the raw text, so a value that drifts or a key that moves between one save and the
    // next shows up even if it would load the same.
    EXPECT_EQ(dir.Read("Data/ParticleBehaviours/Copy2.json"), dir.Read("Data/ParticleBehaviours/Copy.json"));
}

TEST_F(ParticleFiles, ANameThatIsNotPlainIsNeverSaved) {
    Effect("Good", kGood);
    const unsigned id = Spawn("Good");
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(Emitter(id).SaveParticleFile("../Outside", report));
    // The getter returns a reference, so the name is changed behind the loader's back and the
    // refusal has to come from the write itself.
    Emitter(id).GetSpriteFilename() = "../Outside";
    // The static_cast does no check of its own; it relies on kGood holding a ParticleSettings
    // element.
    EXPECT_FALSE(static_cast<ParticleSettings*>(Emitter(id).GetComponent("ParticleSettings"))->WriteSpriteFile(report));
    const std::vector<std::string> lines = Lines(logCapture.Take());
    // One line for each of the two refused saves.
    EXPECT_EQ(lines.size(), 2u);
    // From either Data/ParticleBehaviours or Data/ParticleSprites, "../Outside" leads to
    // Data/Outside.json, so this path covers both attempts.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Data/Outside.json"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Data/ParticleBehaviours/../Outside.json"));
}

} // namespace
