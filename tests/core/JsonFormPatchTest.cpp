/*
 * Saves JSON values over existing text with JsonForm::Patch and checks that only the changed parts
 * are rewritten, in the layout the text already has. Where the text cannot be followed, the result
 * must equal what JsonForm::Text writes for the whole value. Hand-made cases pin down exact bytes,
 * and the shipped content files are then run through an unchanged save and one with their numbers
 * raised. Two helpers turn the output buffers into strings, and fail the test if the writer
 * reports failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include "core/JsonForm.h"
#include "support/ShippedContent.h"

namespace {

// A hand-written content file as the shipped ones are: two-space indentation, a component a line.
const char* const kCrate = R"({
  "components": [
    { "type": "Transform", "PosX": 0.0, "PosY": 0.0, "ScaleX": 96.0, "ScaleY": 96.0, "Rotation": 0.0 },
    { "type": "Sprite", "SpriteSources": "Crate", "IsUI": false,
      "TintColorR": 1.0, "TintColorA": 0.0 },
    { "type": "Collider", "cType": 2, "Active": true }
  ]
}
)";

// Changes the first match only. A missing pattern fails the test but returns the text as it was,
// since replacing at npos would throw.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Expects Patch to succeed, so a value that cannot be written has to be tested without this
// helper.
std::string Patched(const std::string& original, const rapidjson::Value& value, bool oneLineLists = false) {
    rapidjson::StringBuffer text;
    EXPECT_TRUE(JsonForm::Patch(original, value, text, oneLineLists));
    return std::string(text.GetString(), text.GetSize());
}

// Passes the same false that Patched uses by default, so the two results can be compared in the
// fallback test.
std::string Whole(const rapidjson::Value& value) {
    rapidjson::StringBuffer text;
    EXPECT_TRUE(JsonForm::Text(value, text, false));
    return std::string(text.GetString(), text.GetSize());
}

// The file's text after saving `saved` over it, next to the text expected: each case changes what it
// names and nothing else.
TEST(JsonFormPatch, WritesOnlyWhatChangedInTheFilesOwnLayout) {
    const std::string crate = kCrate;
    const std::string fourSpaces = "{\n    \"name\": \"Lamp\",\n    \"size\": {\n        \"x\": 1,\n"
                                   "        \"y\": 2\n    }\n}\n";
    const std::string tabs = "{\n\t\"name\": \"Lamp\",\n\t\"list\": [\n\t\t1,\n\t\t2\n\t]\n}\n";
    // Blanks before commas and colons, a CRLF and trailing blank lines: spacing that survives only
    // if the untouched text is copied.
    const std::string odd = "  {\"a\":1 ,  \"b\" :[1,2],\r\n\"c\"  :  \"x\"}  \n\n";
    // Only the value of `saved` counts, not its layout, and many cases write it compactly to show
    // this. The added Physics component comes in without spaces and goes out on one line with
    // inner blanks, as its neighbours are. New nested values go one step deeper in the file's own
    // unit, four spaces or a tab. The empty list has no element to copy from and gets four spaces.
    const struct {
        const char* what;
        std::string original;
        std::string saved; // the value saved, as JSON
        std::string expected;
    } cases[] = {
        {"unchanged", crate, crate, crate},
        {"a number in a one-line component", crate, Replaced(crate, "\"Rotation\": 0.0", "\"Rotation\": 30.0"),
         Replaced(crate, "\"Rotation\": 0.0", "\"Rotation\": 30.0")},
        {"a whole number stays whole", crate, Replaced(crate, "\"cType\": 2", "\"cType\": 3"),
         Replaced(crate, "\"cType\": 2", "\"cType\": 3")},
        {"a string", crate, Replaced(crate, "\"Crate\"", "\"Crate \\\"big\\\" \xe7\xae\xb1\""),
         Replaced(crate, "\"Crate\"", "\"Crate \\\"big\\\" \xe7\xae\xb1\"")},
        {"a key added to a one-line component", crate,
         Replaced(crate, "\"Active\": true }", "\"Active\": true, \"Ghost\": false }"),
         Replaced(crate, "\"Active\": true }", "\"Active\": true, \"Ghost\": false }")},
        {"a key removed", crate, Replaced(crate, "\"PosY\": 0.0, ", ""), Replaced(crate, "\"PosY\": 0.0, ", "")},
        {"the last key removed", crate, Replaced(crate, ", \"Active\": true", ""),
         Replaced(crate, ", \"Active\": true", "")},
        {"a component added", crate,
         Replaced(crate, "\"Active\": true }\n", "\"Active\": true },\n{\"type\":\"Physics\",\"Mass\":2.5}\n"),
         Replaced(crate, "\"Active\": true }\n",
                  "\"Active\": true },\n    { \"type\": \"Physics\", \"Mass\": 2.5 }\n")},
        {"a component removed", crate,
         Replaced(crate,
                  "    { \"type\": \"Sprite\", \"SpriteSources\": \"Crate\", \"IsUI\": false,\n"
                  "      \"TintColorR\": 1.0, \"TintColorA\": 0.0 },\n",
                  ""),
         Replaced(crate,
                  "    { \"type\": \"Sprite\", \"SpriteSources\": \"Crate\", \"IsUI\": false,\n"
                  "      \"TintColorR\": 1.0, \"TintColorA\": 0.0 },\n",
                  "")},
        {"four spaces: a value and a key added", fourSpaces,
         "{\"name\":\"Lamp\",\"size\":{\"x\":1,\"y\":5,\"z\":{\"deep\":[1.5]}}}",
         "{\n    \"name\": \"Lamp\",\n    \"size\": {\n        \"x\": 1,\n        \"y\": 5,\n"
         "        \"z\": {\n            \"deep\": [\n                1.5\n            ]\n        }\n    }\n}\n"},
        {"tabs: an element added and a key", tabs, "{\"name\":\"Lamp\",\"list\":[1,2,3],\"more\":{\"a\":true}}",
         "{\n\t\"name\": \"Lamp\",\n\t\"list\": [\n\t\t1,\n\t\t2,\n\t\t3\n\t],\n\t\"more\": {\n\t\t\"a\": "
         "true\n\t}\n}\n"},
        {"odd whitespace", odd, "{\"a\":1,\"b\":[1,3],\"c\":\"y\"}",
         "  {\"a\":1 ,  \"b\" :[1,3],\r\n\"c\"  :  \"y\"}  \n\n"},
        {"an empty list filled", "{ \"list\": [], \"n\": 1 }", "{\"list\":[4,5],\"n\":1}",
         "{ \"list\": [\n    4,\n    5\n], \"n\": 1 }"},
        {"everything removed", "{ \"a\": [ 1 ], \"b\": 2 }", "{\"a\":[]}", "{ \"a\": [] }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rapidjson::Document saved;
        saved.Parse(c.saved.c_str());
        // Stops at a broken case, because a document that failed to parse has no value to save.
        ASSERT_FALSE(saved.HasParseError()) << c.saved;
        // Compares the whole text, so a stray change in any other place fails too.
        EXPECT_EQ(Patched(c.original, saved), c.expected);
    }
}

// A text that cannot be followed gets the whole value in the content form; a value that cannot be
// written is refused.
TEST(JsonFormPatch, FallsBackToTheWholeFileWhereTheTextCannotBeFollowed) {
    rapidjson::Document value;
    value.Parse(R"({"components":[{"type":"Transform","Rotation":30.0}]})");
    // Besides broken text, this covers two values in a row and a byte-order mark in front of valid
    // JSON: both are replaced as a whole rather than patched.
    for (const char* original : {"", "{ \"components\": [ ", "not json", "\xff\xfe{\0}", "{} {}", "\xef\xbb\xbf{}"}) {
        SCOPED_TRACE(original);
        EXPECT_EQ(Patched(original, value), Whole(value));
    }
    rapidjson::Document nan;
    nan.Parse(R"({"components":[{"type":"Transform","Rotation":0.0}]})");
    // JSON has no notation for NaN. The original text is a good one here, so the refusal can only
    // come from the value.
    nan["components"][0]["Rotation"].SetDouble(std::numeric_limits<double>::quiet_NaN());
    rapidjson::StringBuffer text;
    EXPECT_FALSE(JsonForm::Patch(kCrate, nan, text, false));
}

// Every number of the value one more than it was.
void Bump(rapidjson::Value& value) {
    // Walks objects and arrays down to the numbers; strings, booleans and nulls match no branch
    // and stay. IsInt64 has to be asked before IsNumber, which is true for integers as well: 2
    // must become 3, not 3.0, while 0.0 becomes 1.0.
    if (value.IsObject())
        for (auto& member : value.GetObject())
            Bump(member.value);
    else if (value.IsArray())
        for (auto& element : value.GetArray())
            Bump(element);
    else if (value.IsInt64())
        value.SetInt64(value.GetInt64() + 1);
    else if (value.IsNumber())
        value.SetDouble(value.GetDouble() + 1.0);
}

// Every shipped content file that a save can write keeps its bytes when nothing changed, and its
// lines when every number in it changed.
TEST(JsonFormPatch, ShippedContentKeepsItsLayout) {
    // Counts the files really compared. Without the check at the end, the test would pass even if
    // the folders held nothing to read.
    size_t files = 0;
    for (const char* folder : {"Data/Objects", "Data/ParticleBehaviours", "Data/ParticleSprites"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(qwtest::SourceDir()) / folder)) {
            if (entry.path().extension() != ".json")
                continue;
            SCOPED_TRACE(entry.path().string());
            const std::string text = qwtest::ShippedText(std::string(folder) + "/" + entry.path().filename().string());
            rapidjson::Document value;
            value.Parse(text.c_str());
            // A file that plain parsing rejects is passed over and not counted.
            if (value.HasParseError())
                continue;
            ++files;
            // Has to come before Bump, which changes the value in place.
            EXPECT_EQ(Patched(text, value), text);
            Bump(value);
            const std::string bumped = Patched(text, value);
            // No member is added or removed, so the number of line breaks must stay the same; a
            // file laid out afresh would usually differ.
            EXPECT_EQ(std::count(bumped.begin(), bumped.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
            rapidjson::Document back;
            back.Parse(bumped.c_str());
            // Matching lines alone would not show that the new numbers arrived, so the text is
            // parsed again and compared with the raised value.
            EXPECT_TRUE(!back.HasParseError() && back == value) << bumped;
        }
    }
    EXPECT_GT(files, 50u);
}

} // namespace
