/*
 * Reads typed values out of parsed JSON, converts lists to and from comma-separated text, and
 * turns content text into a document. The keyed getters go through Find and give the caller's
 * fallback, or null, when the member is absent or of the wrong type; the integer reads share
 * ClampedNumber. Loading a file passes from ReadContentFile to ParseContent to ParseText, where a
 * depth scan runs before the parser builds anything. Nothing is kept between calls, and the list
 * conversions append to `out` without clearing it.
 */
#include "core/JsonHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include <rapidjson/error/en.h>

#include "core/ContentName.h"
#include "core/Log.h"

namespace {

// Calls `emit` once per run of characters other than space and comma. The end of a token is seen
// by looking one character ahead, so separators in a row or at the end give no empty tokens: "1,
// 2,,3" gives "1", "2" and "3". Tabs and newlines do not separate; they stay in the token.
template <class Emit>
void SplitTokens(const std::string& text, Emit emit) {
    std::string token;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != ',')
            token += c;
        const bool atEnd = i + 1 == text.size();
        if (!token.empty() && (atEnd || text[i + 1] == ' ' || text[i + 1] == ',')) {
            emit(token);
            token.clear();
        }
    }
}

// Converts a JSON number to T. A number outside the range of T gives `fallback`, not the nearest
// bound: -1 read as unsigned is the fallback, not 0.
template <class T>
T ClampedNumber(const rapidjson::Value& v, T fallback) {
    if (!v.IsNumber())
        return fallback;
    const double d = v.GetDouble();
    if (std::isnan(d))
        return fallback;
    // Whole numbers are compared and cast as integers, because a double holds them exactly only up
    // to 2^53: 9007199254740993 would come back as 9007199254740992. The `i > 0` test keeps a
    // negative number from turning into a huge unsigned one in the comparison with the maximum.
    if (v.IsInt64() && std::numeric_limits<T>::is_integer) {
        const int64_t i = v.GetInt64();
        if (i < static_cast<int64_t>(std::numeric_limits<T>::lowest()) ||
            (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            return fallback;
        return static_cast<T>(i);
    }
    // Only whole numbers of 2^63 and above get here, as smaller ones already passed the IsInt64
    // branch.
    if (v.IsUint64() && std::numeric_limits<T>::is_integer) {
        const uint64_t u = v.GetUint64();
        if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            return fallback;
        return static_cast<T>(u);
    }
    if (std::numeric_limits<T>::is_integer) {
        // Exact bounds: the largest value of T may not be a double (2^63 - 1 rounds up to 2^63), so the
        // range is [lowest, 2^digits), compared on values that are.
        const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
        // For unsigned types the range starts at 0.0, so -0.5 gives the fallback although the cast
        // would cut it to 0.
        const double first = std::numeric_limits<T>::is_signed ? -end : 0.0;
        if (!(d >= first && d < end))
            return fallback;
    }
    // For an integer T the cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<T>(d);
}

} // namespace

void JsonHelper::StringToUIList(std::vector<unsigned int>& out, const std::string& text) {
    // Each token is read as a signed number and then cast, so "-1" is stored as 4294967295; a
    // token that does not start with a number gives 0.
    SplitTokens(
        text, [&out](const std::string& token) { out.push_back(static_cast<unsigned int>(std::atoi(token.c_str()))); });
}

void JsonHelper::UIListToString(std::string& out, const std::vector<unsigned int>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (i != 0)
            out += ", ";
        // Printed as signed, the reverse of StringToUIList: 4294967295 is written as "-1" and
        // reads back as the same value.
        out += std::to_string(static_cast<int32_t>(list[i]));
    }
}

void JsonHelper::StringToStringList(std::vector<std::string>& out, const std::string& text) {
    SplitTokens(text, [&out](const std::string& token) { out.push_back(token); });
}

// The text reads back as the same list through StringToStringList only while no item is empty or
// holds a space or comma.
void JsonHelper::StringListToString(std::string& out, const std::vector<std::string>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (i != 0)
            out += ", ";
        out += list[i];
    }
}

const rapidjson::Value* JsonHelper::Find(const rapidjson::Value& object, const char* key) {
    // Both tests must come before FindMember, which asserts on a value that is not an object. The
    // pointer returned points into `object`, so it lasts only as long as that member stays in
    // place.
    if (!object.IsObject() || key == nullptr)
        return nullptr;
    auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

bool JsonHelper::IsString(const rapidjson::Value& o, const char* k) {
    auto v = Find(o, k);
    return v && v->IsString();
}
bool JsonHelper::IsNumber(const rapidjson::Value& o, const char* k) {
    auto v = Find(o, k);
    return v && v->IsNumber();
}
bool JsonHelper::IsBool(const rapidjson::Value& o, const char* k) {
    auto v = Find(o, k);
    return v && v->IsBool();
}
bool JsonHelper::IsArray(const rapidjson::Value& o, const char* k) {
    auto v = Find(o, k);
    return v && v->IsArray();
}
bool JsonHelper::IsObject(const rapidjson::Value& o, const char* k) {
    auto v = Find(o, k);
    return v && v->IsObject();
}

float JsonHelper::GetFloat(const rapidjson::Value& o, const char* k, float fallback) {
    auto v = Find(o, k);
    return v ? AsFloat(*v, fallback) : fallback;
}
double JsonHelper::GetDouble(const rapidjson::Value& o, const char* k, double fallback) {
    auto v = Find(o, k);
    // Whole numbers convert too, but above 2^53 they may be rounded; GetInt64 and GetUInt64 keep
    // them exact.
    return v && v->IsNumber() ? v->GetDouble() : fallback;
}
int JsonHelper::GetInt(const rapidjson::Value& o, const char* k, int fallback) {
    auto v = Find(o, k);
    return v ? AsInt(*v, fallback) : fallback;
}
unsigned JsonHelper::GetUInt(const rapidjson::Value& o, const char* k, unsigned fallback) {
    auto v = Find(o, k);
    return v ? AsUInt(*v, fallback) : fallback;
}
int64_t JsonHelper::GetInt64(const rapidjson::Value& o, const char* k, int64_t fallback) {
    auto v = Find(o, k);
    return v ? ClampedNumber<int64_t>(*v, fallback) : fallback;
}
uint64_t JsonHelper::GetUInt64(const rapidjson::Value& o, const char* k, uint64_t fallback) {
    auto v = Find(o, k);
    return v ? ClampedNumber<uint64_t>(*v, fallback) : fallback;
}
bool JsonHelper::GetBool(const rapidjson::Value& o, const char* k, bool fallback) {
    auto v = Find(o, k);
    return v ? AsBool(*v, fallback) : fallback;
}
std::string JsonHelper::GetString(const rapidjson::Value& o, const char* k, const std::string& fallback) {
    auto v = Find(o, k);
    return v ? AsString(*v, fallback) : fallback;
}
const rapidjson::Value* JsonHelper::GetArray(const rapidjson::Value& o, const char* k) {
    auto v = Find(o, k);
    return v && v->IsArray() ? v : nullptr;
}
const rapidjson::Value* JsonHelper::GetObject(const rapidjson::Value& o, const char* k) {
    auto v = Find(o, k);
    return v && v->IsObject() ? v : nullptr;
}

float JsonHelper::AsFloat(const rapidjson::Value& v, float fallback) {
    if (!v.IsNumber())
        return fallback;
    // A number beyond the float range has no float value: converting it would be undefined.
    const double d = v.GetDouble();
    if (d > std::numeric_limits<float>::max() || d < std::numeric_limits<float>::lowest())
        return fallback;
    return static_cast<float>(d);
}
int JsonHelper::AsInt(const rapidjson::Value& v, int fallback) { return ClampedNumber<int>(v, fallback); }
unsigned JsonHelper::AsUInt(const rapidjson::Value& v, unsigned fallback) {
    return ClampedNumber<unsigned>(v, fallback);
}
bool JsonHelper::AsBool(const rapidjson::Value& v, bool fallback) { return v.IsBool() ? v.GetBool() : fallback; }
std::string JsonHelper::AsString(const rapidjson::Value& v, const std::string& fallback) {
    // The stored length is passed on so that a string with an embedded zero character is not cut
    // short there.
    return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : fallback;
}

namespace {

// Offset of the first bracket that opens a level deeper than `limit`, or npos. Brackets inside
// strings do not count; anything else the parser rejects on its own.
size_t FirstTooDeep(std::string_view text, unsigned limit) {
    unsigned depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside a string a backslash also steps over the byte after it, so an escaped quote does
        // not end the string and the brackets that follow are still ignored.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test on `depth` keeps a stray closing bracket from wrapping the unsigned count.
            // Bracket kinds are not matched here; the parser rejects a mismatch.
            --depth;
        }
    }
    return std::string_view::npos;
}

} // namespace

namespace {
// Where a byte offset of the text is, as an editor shows it: "line L, column C", both from 1.
std::string LineAndColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lastBreak = before.rfind('\n');
    const size_t column = lastBreak == std::string_view::npos ? offset + 1 : offset - lastBreak;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
} // namespace

bool JsonHelper::ParseText(rapidjson::Document& doc, std::string_view text, Report& report) {
    doc.SetNull();
    const size_t tooDeep = FirstTooDeep(text, kMaxContentDepth);
    if (tooDeep != std::string_view::npos)
        return report.Keep("nested deeper than " + std::to_string(kMaxContentDepth) + " levels at " +
                           LineAndColumn(text, tooDeep));
    // The length is passed, so `text` needs no terminating zero. With these flags comments,
    // trailing commas and anything but whitespace after the root value are errors.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!doc.HasParseError())
        return true;
    const std::string problem = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at " +
                                LineAndColumn(text, doc.GetErrorOffset());
    doc.SetNull();
    return report.Keep(problem);
}

bool JsonHelper::ParseContent(rapidjson::Document& doc, std::string_view text, const std::string& file,
                              Report& report) {
    // The reason is gathered in a report of its own, so the caller's report gets one line with the
    // file name and the reason together.
    Report why;
    if (ParseText(doc, text, why))
        return true;
    return report.Fail("Unable to parse " + file + ": " + why.Text());
}

bool JsonHelper::ReadContentFile(rapidjson::Document& doc, const std::string& path, Report& report) {
    // Cleared here as well as in ParseText, because the two early returns below never reach the
    // parser and must not leave old content in `doc`.
    doc.SetNull();
    if (!ContentName::KeptInData(path, "read", report))
        return false;
    // Binary mode keeps the bytes as they are on disk, so no line ending is translated before
    // error positions are counted.
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return report.Fail("Unable to open " + path);
    std::stringstream text;
    text << file.rdbuf();
    // An empty file arrives here as empty text and fails as a parse error. The parser copies
    // strings into `doc`, so the temporary text may go once the call returns.
    return ParseContent(doc, text.str(), path, report);
}
