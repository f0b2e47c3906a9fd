/*
 * Moves single fields between a behaviour and its JSON. The readers test for the key first, so a
 * default set beforehand survives an absent key, and a wrong type costs a log line, not an error
 * for the caller to handle. The writers add key and value pairs to an object that the caller opens
 * and closes.
 */
#include "game/BehaviourSupport.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "game/Behaviour.h"

namespace BehaviourSupport {

namespace {

void ReportType(const Behaviour& owner, const char* key, const char* expected) {
    Log::Line() << owner.Name() << " of entity " << owner.ID() << ": \"" << key << "\" is not " << expected
                << "; ignored";
}

} // namespace

void ReadFloat(const Behaviour& owner, const rapidjson::Value& object, const char* key, float& value) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key))
        value = JsonHelper::GetFloat(object, key, value);
    else
        ReportType(owner, key, "a number");
}

void ReadString(const Behaviour& owner, const rapidjson::Value& object, const char* key, std::string& value) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsString(object, key))
        value = JsonHelper::GetString(object, key, value);
    else
        ReportType(owner, key, "a string");
}

void ReadBool(const Behaviour& owner, const rapidjson::Value& object, const char* key, bool& value) {
    if (!JsonHelper::Has(object, key))
        return;
    if (!JsonHelper::IsBool(object, key))
        ReportType(owner, key, "true or false");
    // The fallback is false, not the current value as in the other readers: a field that was true
    // turns false when the JSON holds a number here.
    value = JsonHelper::GetBool(object, key, false);
}

void WriteType(PrettyWriter& writer, std::string_view name) {
    writer.Key("type");
    // A string_view need not end in a null character, so its length is passed along.
    writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}

void WriteTypeAndStates(PrettyWriter& writer, std::string_view name) {
    WriteType(writer, name);
    // The two numbers must differ: a change from -1 to 0 is then pending, which makes
    // Behaviour::Update run the entry hook of state 0.
    writer.Key("Curr");
    writer.Int(-1);
    writer.Key("Next");
    writer.Int(0);
}

void WriteString(PrettyWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    // The explicit length keeps text that follows a null character inside the string.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void WriteFloat(PrettyWriter& writer, const char* key, float value) {
    writer.Key(key);
    SaveFile::Double(writer, value, key);
}

void WriteBool(PrettyWriter& writer, const char* key, bool value) {
    writer.Key(key);
    writer.Bool(value);
}

} // namespace BehaviourSupport
