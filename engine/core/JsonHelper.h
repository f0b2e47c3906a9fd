#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/Report.h"

// List <-> comma-separated string conversions, and type-checked reads of JSON members: a missing
// member, or one of the wrong type, gives the caller's default instead of a RapidJSON assertion.
class JsonHelper {
public:
    JsonHelper& operator=(const JsonHelper&) { return *this; }
    JsonHelper& operator=(JsonHelper&&) { return *this; }

    static void StringToUIList(std::vector<unsigned int>& out, const std::string& text);
    static void UIListToString(std::string& out, const std::vector<unsigned int>& list);
    static void StringToStringList(std::vector<std::string>& out, const std::string& text);
    static void StringListToString(std::string& out, const std::vector<std::string>& list);

    // The member `key` of `object`, or null when `object` is not an object or has no such member.
    static const rapidjson::Value* Find(const rapidjson::Value& object, const char* key);

    static bool Has(const rapidjson::Value& object, const char* key) { return Find(object, key) != nullptr; }
    static bool IsString(const rapidjson::Value& object, const char* key);
    static bool IsNumber(const rapidjson::Value& object, const char* key);
    static bool IsBool(const rapidjson::Value& object, const char* key);
    static bool IsArray(const rapidjson::Value& object, const char* key);
    static bool IsObject(const rapidjson::Value& object, const char* key);

    // Numbers of any JSON numeric kind convert; anything else gives `fallback`.
    static float GetFloat(const rapidjson::Value& object, const char* key, float fallback = 0.0f);
    static double GetDouble(const rapidjson::Value& object, const char* key, double fallback = 0.0);
    static int GetInt(const rapidjson::Value& object, const char* key, int fallback = 0);
    static unsigned GetUInt(const rapidjson::Value& object, const char* key, unsigned fallback = 0);
    static int64_t GetInt64(const rapidjson::Value& object, const char* key, int64_t fallback = 0);
    static uint64_t GetUInt64(const rapidjson::Value& object, const char* key, uint64_t fallback = 0);
    static bool GetBool(const rapidjson::Value& object, const char* key, bool fallback = false);
    static std::string GetString(const rapidjson::Value& object, const char* key, const std::string& fallback = "");
    // The array or object member, or null.
    static const rapidjson::Value* GetArray(const rapidjson::Value& object, const char* key);
    static const rapidjson::Value* GetObject(const rapidjson::Value& object, const char* key);

    // Element-wise reads of a value itself (array elements and the like).
    static float AsFloat(const rapidjson::Value& value, float fallback = 0.0f);
    static int AsInt(const rapidjson::Value& value, int fallback = 0);
    static unsigned AsUInt(const rapidjson::Value& value, unsigned fallback = 0);
    static bool AsBool(const rapidjson::Value& value, bool fallback = false);
    static std::string AsString(const rapidjson::Value& value, const std::string& fallback = "");

    // Deepest nesting of arrays and objects a content file may have.
    static constexpr unsigned kMaxContentDepth = 256;

    // Every content loader parses through here. The parse is iterative and a text nested deeper than
    // kMaxContentDepth is refused before any of it is built, so hostile input cannot exhaust the stack
    // (neither while parsing nor while destroying the document). On failure `doc` is null, one line
    // naming `file`, the reason and the byte offset is written to `report`, and false returned.
    static bool ParseContent(rapidjson::Document& doc, std::string_view text, const std::string& file, Report& report);
    // The same without the line: on failure `report` keeps the reason and offset, for callers with a
    // message of their own.
    static bool ParseText(rapidjson::Document& doc, std::string_view text, Report& report);
    // Reads the whole file at `path` and parses it with ParseContent. A file that cannot be opened
    // gives the line "Unable to open " + path, and false.
    static bool ReadContentFile(rapidjson::Document& doc, const std::string& path, Report& report);
};
