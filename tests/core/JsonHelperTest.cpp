/*
 * Pins down how JsonHelper reads lists, RapidJSON members and whole content texts. The getter
 * tests parse a literal into a document and then ask for members by key, giving a default that
 * differs from the value a wrong conversion would produce. The parsing tests run under a
 * LogCapture, because what reaches the log is part of the contract: ParseContent and
 * ReadContentFile print their failure, while ParseText leaves it in the Report. After a failed
 * parse the document is null, so getters called on it fall back to their defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <rapidjson/document.h>

#include "core/JsonHelper.h"
#include "support/LogCapture.h"

namespace {

// Commas and spaces separate, and empty pieces between them add nothing. A piece is read as far as
// its digits go, so "12x" gives 12 and "x" gives 0. A tab is no separator: it ends the number, and
// the 8 in "7\t8" is lost. "-1" wraps around to 4294967295.
TEST(JsonHelper, StringToUIList) {
    const struct {
        const char* text;
        std::vector<unsigned> expected;
    } cases[] = {
        {"1, 2,3  4", {1, 2, 3, 4}}, {"1,,2", {1, 2}}, {"", {}}, {" , ", {}}, {"12x", {12}}, {"x", {0}},
        {"-1", {4294967295u}},       {"7\t8", {7}},
    };
    for (const auto& c : cases) {
        std::vector<unsigned> out;
        JsonHelper::StringToUIList(out, c.text);
        EXPECT_EQ(out, c.expected) << "'" << c.text << "'";
    }
    // The list is appended to, not replaced, so callers that reuse a vector must clear it
    // themselves.
    std::vector<unsigned> appended = {9};
    JsonHelper::StringToUIList(appended, "1");
    EXPECT_EQ(appended, (std::vector<unsigned>{9, 1}));
}

TEST(JsonHelper, ListsToStrings) {
    std::string out;
    // Values are written as signed numbers, so 4294967295 comes out as -1, which StringToUIList
    // reads back as 4294967295.
    JsonHelper::UIListToString(out, {4294967295u, 7});
    EXPECT_EQ(out, "-1, 7");
    // An empty list leaves the string as it was and does not clear it.
    JsonHelper::UIListToString(out, {});
    EXPECT_EQ(out, "-1, 7");
    std::string names = "x";
    JsonHelper::StringListToString(names, {"a", "b c"});
    EXPECT_EQ(names, "xa, b c");
    // The way back is not exact: a space separates as well as a comma, so the single entry "b c"
    // returns as two.
    std::vector<std::string> back;
    JsonHelper::StringToStringList(back, "a, b c");
    EXPECT_EQ(back, (std::vector<std::string>{"a", "b", "c"}));
}

// A parse error is not reported here; callers check HasParseError themselves. RapidJSON copies the
// strings into the document, so the text need not outlive the call.
rapidjson::Document Parse(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    return doc;
}

TEST(JsonHelper, GettersGiveTheDefaultForMissingOrWrongTypes) {
    auto doc = Parse(R"({"f": 1.5, "i": 3, "neg": -2, "big": 5000000000, "b": true, "s": "text",
                          "a": [1, "x", 2.5], "o": {"k": 1}, "n": null})");
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_FLOAT_EQ(JsonHelper::GetFloat(doc, "f"), 1.5f);
    EXPECT_FLOAT_EQ(JsonHelper::GetFloat(doc, "i"), 3.0f);
    EXPECT_FLOAT_EQ(JsonHelper::GetFloat(doc, "s", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(JsonHelper::GetFloat(doc, "missing", 8.0f), 8.0f);
    EXPECT_EQ(JsonHelper::GetInt(doc, "i"), 3);
    // A fraction is cut off, 1.5 to 1, while 5000000000 does not fit an int and gives the default
    // instead of a wrapped value.
    EXPECT_EQ(JsonHelper::GetInt(doc, "f", -1), 1);
    EXPECT_EQ(JsonHelper::GetInt(doc, "big", -1), -1);
    EXPECT_EQ(JsonHelper::GetInt(doc, "b", -1), -1);
    EXPECT_EQ(JsonHelper::GetUInt(doc, "neg", 6), 6u);
    EXPECT_EQ(JsonHelper::GetInt64(doc, "big"), 5000000000LL);
    EXPECT_EQ(JsonHelper::GetUInt64(doc, "neg", 1), 1u);
    EXPECT_DOUBLE_EQ(JsonHelper::GetDouble(doc, "n", 2.0), 2.0);
    EXPECT_TRUE(JsonHelper::GetBool(doc, "b"));
    EXPECT_TRUE(JsonHelper::GetBool(doc, "i", true));
    EXPECT_EQ(JsonHelper::GetString(doc, "s"), "text");
    EXPECT_EQ(JsonHelper::GetString(doc, "i", "d"), "d");
    // Asserted rather than expected, since the array is dereferenced below and a null would crash
    // the test program.
    ASSERT_NE(JsonHelper::GetArray(doc, "a"), nullptr);
    EXPECT_EQ(JsonHelper::GetArray(doc, "o"), nullptr);
    ASSERT_NE(JsonHelper::GetObject(doc, "o"), nullptr);
    EXPECT_EQ(JsonHelper::GetObject(doc, "a"), nullptr);
    const auto& a = *JsonHelper::GetArray(doc, "a");
    EXPECT_EQ(JsonHelper::AsInt(a[0]), 1);
    EXPECT_EQ(JsonHelper::AsInt(a[1], 4), 4);
    EXPECT_EQ(JsonHelper::AsString(a[1]), "x");
    EXPECT_FLOAT_EQ(JsonHelper::AsFloat(a[2]), 2.5f);
    // The number 1 is not taken for true; a bool is read from a JSON bool alone.
    EXPECT_FALSE(JsonHelper::AsBool(a[0]));
    EXPECT_TRUE(JsonHelper::IsNumber(doc, "f"));
    EXPECT_FALSE(JsonHelper::IsString(doc, "f"));
    // Has asks whether the key is there, so a member holding null counts.
    EXPECT_TRUE(JsonHelper::Has(doc, "n"));
}

// Too large a magnitude gives the default, whatever its sign. Too small a one is no failure:
// 1e-300 rounds to 0, and the default 7 must not appear.
TEST(JsonHelper, FloatOutsideTheFloatRangeGivesTheDefault) {
    auto doc = Parse(R"({"huge": 1e300, "tiny": -1e300, "max": 3.4e38, "small": 1e-300})");
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_FLOAT_EQ(JsonHelper::GetFloat(doc, "huge", 7.0f), 7.0f);
    EXPECT_FLOAT_EQ(JsonHelper::GetFloat(doc, "tiny", 7.0f), 7.0f);
    EXPECT_EQ(JsonHelper::GetFloat(doc, "max"), 3.4e38f);
    EXPECT_EQ(JsonHelper::GetFloat(doc, "small", 7.0f), 0.0f);
}

TEST(JsonHelper, IntegersReadFromDoublesUseExactBounds) {
    // Written with a fraction or too large for a 64-bit integer, each of these reads as a double.
    auto doc = Parse(R"({"two63": 9223372036854775808.0, "below63": 9223372036854774784.0,
                         "minus63": -9223372036854775808.0, "two64": 18446744073709551616,
                         "below64": 18446744073709549568.0, "two31": 2147483648.0, "two32": 4294967296.0,
                         "below32": 4294967295.0, "minusHalf": -0.5})");
    ASSERT_FALSE(doc.HasParseError());
    // The largest int64_t, 2^63 - 1, becomes 2^63 when converted to double, so a "not greater than
    // the maximum" check would let this value through to an undefined cast. The next double below,
    // 2^63 - 1024, must still be read exactly.
    EXPECT_EQ(JsonHelper::GetInt64(doc, "two63", 7), 7);
    EXPECT_EQ(JsonHelper::GetInt64(doc, "below63", 7), 9223372036854774784LL);
    EXPECT_EQ(JsonHelper::GetInt64(doc, "minus63", 7), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(JsonHelper::GetUInt64(doc, "two64", 7), 7u);
    EXPECT_EQ(JsonHelper::GetUInt64(doc, "below64", 7), 18446744073709549568ULL);
    // Cutting the fraction off first would give 0, so the sign has to be checked before the
    // conversion.
    EXPECT_EQ(JsonHelper::GetUInt64(doc, "minusHalf", 7), 7u);
    EXPECT_EQ(JsonHelper::GetInt(doc, "two31", 7), 7);
    EXPECT_EQ(JsonHelper::GetUInt(doc, "two32", 7), 7u);
    EXPECT_EQ(JsonHelper::GetUInt(doc, "below32", 7), 4294967295u);
}

TEST(JsonHelper, NonObjectsAndNullKeysFindNothing) {
    auto array = Parse("[1, 2]");
    EXPECT_EQ(JsonHelper::GetInt(array, "x", 5), 5);
    EXPECT_FALSE(JsonHelper::Has(array, "x"));
    auto object = Parse(R"({"x": 1})");
    EXPECT_EQ(JsonHelper::Find(object, nullptr), nullptr);
    auto broken = Parse(R"({"x": )");
    EXPECT_TRUE(broken.HasParseError());
    // The failed parse leaves a null document, which is looked up like any other non-object.
    EXPECT_EQ(JsonHelper::GetInt(broken, "x", 3), 3);
}

} // namespace

namespace {

// One text for ParseContent and the outcome expected of it; the first member names the case in
// failure messages.
struct ParseCase {
    const char* what;
    std::string text;
    bool parses;
    const char* reason; // part of the printed line when it does not parse
};

// Nest(2, "[", "1", "]") gives "[[1]]", so depth is the number of levels open around the inner
// text.
std::string Nest(size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

} // namespace

TEST(JsonHelper, ContentParseRefusesDeepNestsAndNamesTheFile) {
    // The column is that of the character where reading stops: in "[1, 2,]" the bracket at column
    // 7, and among the open arrays the 257th bracket, the first past the limit. Brackets inside a
    // string do not count as levels, even after an escaped quote, and "\r\n" counts as one line
    // end.
    const ParseCase cases[] = {
        {"deepest allowed", Nest(JsonHelper::kMaxContentDepth, "[", "1", "]"), true, ""},
        {"one level too deep", Nest(JsonHelper::kMaxContentDepth + 1, "[", "1", "]"), false, "nested deeper than 256"},
        {"100,000 open arrays", std::string(100000, '['), false, "nested deeper than 256 levels at line 1, column 257"},
        {"100,000 nested objects", Nest(100000, "{\"a\":", "1", "}"), false, "nested deeper than 256"},
        {"brackets inside strings", "{\"s\": \"" + std::string(100000, '[') + "\\\"[{\"}", true, ""},
        {"missing value", "{\"a\": }", false, "at line 1, column 7"},
        {"truncated", "{\"list\": [{\"path\": \"Le", false, "at line 1, column"},
        {"empty", "", false, "at line 1, column 1"},
        {"trailing comma", "[1, 2,]", false, "at line 1, column 7"},
        {"fault on a later line", "{\n  \"list\": [\n    {\"path\": }\n  ]\n}", false, "at line 3, column 14"},
        {"after a Windows line end", "[1,\r\n 2,]", false, "at line 2, column 4"},
    };
    for (const auto& c : cases) {
        rapidjson::Document doc;
        qwtest::LogCapture logCapture;
        Report report;
        const bool parsed = JsonHelper::ParseContent(doc, c.text, "Data/Things/thing.json", report);
        // Taken while the report is still alive, so the line has to be written by ParseContent
        // itself.
        const std::string out = logCapture.Take();
        EXPECT_EQ(parsed, c.parses) << c.what;
        if (c.parses) {
            EXPECT_EQ(out, "") << c.what;
            EXPECT_FALSE(doc.IsNull()) << c.what;
        } else {
            EXPECT_TRUE(doc.IsNull()) << c.what;
            EXPECT_EQ(out.find("Unable to parse Data/Things/thing.json: "), 0u) << c.what << ": " << out;
            EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << ": " << out;
            // One failure prints one line, however long or broken the text is.
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        }
    }
}

TEST(JsonHelper, ParseTextReportsWithoutPrinting) {
    rapidjson::Document doc;
    Report problem;
    qwtest::LogCapture logCapture;
    EXPECT_FALSE(JsonHelper::ParseText(doc, "[1,", problem));
    EXPECT_EQ(logCapture.Take(), "");
    // The text has three characters, so column 4 is the place just past its end.
    EXPECT_NE(problem.Text().find("at line 1, column 4"), std::string::npos) << problem.Text();
    // A document parsed before is replaced, not kept, by a failed parse.
    ASSERT_TRUE(JsonHelper::ParseText(doc, "{\"a\": 1}", problem));
    EXPECT_FALSE(JsonHelper::ParseText(doc, std::string(1000, '{'), problem));
    EXPECT_TRUE(doc.IsNull());
}

TEST(JsonHelper, ReadContentFileSaysWhenTheFileIsMissing) {
    rapidjson::Document doc;
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(JsonHelper::ReadContentFile(doc, "./no/such/file.json", report));
    // The whole log is compared: a missing file must not also produce a parse message.
    EXPECT_EQ(logCapture.Take(), "Unable to open ./no/such/file.json\n");
}
