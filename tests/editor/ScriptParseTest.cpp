/*
 * Checks how a script's variables travel from source text into a map of floats, get overridden by
 * saved JSON and are written out again, and how file times decide whether its library is stale.
 * The parsing and writing tests use a bare Script with string streams and buffers. The reading and
 * file-time tests need a ScriptWorld, since scripts are looked up by name under Data/Scripts in
 * the working folder. Refusals and skipped values show up in captured log output rather than as
 * return values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "editor/Script.h"
#include "ecs/QWComponentFactory.h"
#include "ScriptWorld.h"
#include "support/LogCapture.h"

namespace {

// The whole map is compared, so a variable that should have been skipped fails the case just as a
// missing one does; what only labels the failure.
struct ParseCase {
    const char* what;
    const char* source;
    std::map<std::string, float> vars;
};

// A declaration is found at the very start of the text or after a semicolon or a label's colon,
// with whitespace allowed between, but not straight after a brace. A bad value drops its own entry
// and parsing goes on: "bad = lives" is skipped while "good = 4" is stored. 1e99 is dropped
// because the largest float is about 3.4e38.
const ParseCase kParseCases[] = {
    {"after a label, with a float suffix", "class A {\npublic:\n    publicFloat speed = 2.5f;\n};", {{"speed", 2.5f}}},
    {"after another statement", "int x = 1; publicInt lives=3;", {{"lives", 3.0f}}},
    {"whitespace and line breaks inside", "x;publicInt\n  count\n=\n  7\n;", {{"count", 7.0f}}},
    {"at the start of the source", "publicFloat gravity = -9.5;", {{"gravity", -9.5f}}},
    {"right after a brace: not found", "class A {publicFloat hidden = 1.0f;};", {}},
    {"booleans store 1 and 0", "a; publicBool on = true; publicBool off = false;", {{"on", 1.0f}, {"off", 0.0f}}},
    {"a value that is no number is skipped", "a; publicInt bad = lives; publicInt good = 4;", {{"good", 4.0f}}},
    {"beyond the float range is skipped", "a; publicFloat huge = 1e99; publicInt n = 1;", {{"n", 1.0f}}},
    {"no final semicolon", "a; publicFloat last = 1.25", {{"last", 1.25f}}},
    {"a keyword at the very end", "a; publicInt", {}},
    {"= as the last character", "a; publicInt x =", {}},
};

TEST(ScriptParse, DeclarationsTable) {
    for (const ParseCase& c : kParseCases) {
        // A new Script for each case, because Parse adds to the variables already present and
        // earlier results would leak into the comparison.
        Script script(1);
        std::istringstream source(c.source);
        script.Parse(source);
        EXPECT_EQ(script.mVars, c.vars) << c.what;
    }
}

TEST(ScriptParse, InfinityIsKeptAndVariablesTheSourceDropsStay) {
    Script script(1);
    script.mVars["old"] = 5.0f;
    std::istringstream source("a; publicFloat far = INFINITY;");
    script.Parse(source);
    // Counted first, since indexing the map with a missing name would insert it with the value 0.
    ASSERT_EQ(script.mVars.count("far"), 1u);
    EXPECT_TRUE(std::isinf(script.mVars["far"]));
    EXPECT_EQ(script.mVars["old"], 5.0f);
}

std::string Written(const Script& script) {
    rapidjson::StringBuffer buffer;
    PrettyWriter json(buffer);
    script.Write(json);
    return buffer.GetString();
}

// JSON has no notation for NaN or infinity, so both become 0 and the document stays parseable,
// while the finite 1.5 passes through unchanged.
TEST(ScriptWrite, NonFiniteVariablesAreWrittenAsZeroInValidJson) {
    Script script(1);
    script.mName = "Mover";
    script.mVars["a"] = NAN;
    script.mVars["b"] = INFINITY;
    script.mVars["c"] = 1.5f;
    const std::string text = Written(script);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(text.c_str()).HasParseError()) << text;
    EXPECT_STREQ(doc["type"].GetString(), "Script");
    EXPECT_STREQ(doc["name"].GetString(), "Mover");
    EXPECT_EQ(doc["vars"]["a"].GetDouble(), 0.0);
    EXPECT_EQ(doc["vars"]["b"].GetDouble(), 0.0);
    EXPECT_EQ(doc["vars"]["c"].GetDouble(), 1.5);
    // Looking members up by name says nothing about their order, so the order type, name, vars is
    // checked by position in the raw text.
    EXPECT_LT(text.find("\"type\""), text.find("\"name\""));
    EXPECT_LT(text.find("\"name\""), text.find("\"vars\""));
}

// The source supplies the starting values, speed 2.5 and lives 3, and the JSON is laid over them.
// Speed becomes 4, ghost is dropped because the source does not declare it, and lives keeps 3
// because "many" is not a number.
TEST(ScriptRead, VarsOverrideOnlyDeclaredNames) {
    edtest::ScriptWorld world(false);
    world.Source("Mover", "struct M {\npublic:\n publicFloat speed = 2.5f;\n publicInt lives = 3;\n};");
    Script& script = world.Add<Script>(1);
    rapidjson::Document json;
    json.Parse(R"({"name":"Mover","vars":{"speed":4,"ghost":9,"lives":"many"}})");
    qwtest::LogCapture logCapture;
    script.Read(json);
    const std::string out = logCapture.Take();
    EXPECT_EQ(script.mName, "Mover");
    EXPECT_EQ(script.mVars, (std::map<std::string, float>{{"lives", 3.0f}, {"speed", 4.0f}}));
    EXPECT_NE(out.find("lives"), std::string::npos) << "a var of the wrong type is named:\n" << out;
}

// The editor flag is on here, so a build could start if a name were accepted; mBuilding staying
// false shows that none did.
TEST(ScriptRead, BadNamesAreRefusedWithoutTouchingFiles) {
    edtest::ScriptWorld world(true);
    world.dir.Write("Data/Scripts/dll/x.so", "keep");
    world.Source("ok", "a;");
    for (const char* name : {"../x", "a b", "x;rm", "a/b", "$(id)", "\"q\""}) {
        // The same entity id is used on every pass, and the Remove at the end of the loop lets the
        // next name start with a new component.
        Script& script = world.Store().AddComponent<Script>(7);
        rapidjson::Document json;
        json.SetObject();
        json.AddMember("name", rapidjson::Value(name, json.GetAllocator()), json.GetAllocator());
        qwtest::LogCapture logCapture;
        // Read, compile and CompileAndLink each get the bad name directly, since the latter two
        // can be called without going through Read.
        script.Read(json);
        script.compile(name);
        script.CompileAndLink(name);
        const std::string out = logCapture.Take();
        EXPECT_TRUE(script.mName.empty()) << name;
        EXPECT_FALSE(script.mBuilding) << name;
        EXPECT_NE(out.find("is not a script name"), std::string::npos) << name << ": " << out;
        world.Store().GetIComponentManager("Script")->Remove(7);
    }
    EXPECT_EQ(world.dir.Read("Data/Scripts/dll/x.so"), "keep");
}

TEST(ScriptOutOfDate, ComparesTheLibraryWithTheSourceAndOptionallyTheEngine) {
    edtest::ScriptWorld world(false);
    namespace fs = std::filesystem;
    world.Source("Mover", "a;");
    // The content does not matter, as the library is only compared by its write time and never
    // loaded.
    world.dir.Write("Data/Scripts/dll/Mover.so", "x");
    const auto source = world.dir.Path() / "Data/Scripts/Mover.cpp";
    const auto library = world.dir.Path() / "Data/Scripts/dll/Mover.so";
    const auto now = fs::file_time_type::clock::now();
    Script script(1);

    // The source is dated 1001 days back and the library 1000, so the library is one day newer and
    // passes on its own. Both are old enough for the engine library to be newer still, which makes
    // the check with true report out of date.
    fs::last_write_time(source, now - std::chrono::hours(24 * 1001));
    fs::last_write_time(library, now - std::chrono::hours(24 * 1000));
    EXPECT_FALSE(script.OutOfDate("Mover", false));
    EXPECT_TRUE(script.OutOfDate("Mover", true)) << "the engine library is newer than the script's";
    // The getters return the times stored by the OutOfDate calls above, so they have to be read
    // after those calls.
    EXPECT_LT(script.getEditTime(), script.getCompileTime());
    EXPECT_LT(script.getCompileTime(), script.getLibTime());

    fs::last_write_time(source, now);
    EXPECT_TRUE(script.OutOfDate("Mover", false));

    // Saved before the file is removed, to show that the next check reports out of date without
    // overwriting the stored time.
    const int64_t compiled = script.getCompileTime();
    fs::remove(library);
    EXPECT_TRUE(script.OutOfDate("Mover", false)) << "a missing library is older than any source";
    EXPECT_EQ(script.getCompileTime(), compiled) << "a missing file keeps the stored time";
}

} // namespace
