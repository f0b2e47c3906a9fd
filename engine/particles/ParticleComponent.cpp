/*
 * Gives the particle components shared helpers to read and write their settings as JSON. The
 * readers take the current value by reference and leave it alone when the key is absent, so
 * defaults survive a partial file. The writers emit a key and then its value, so the caller must
 * have an object open. Floats go through SaveFile::Double with a "Component.key" label.
 */
#include "particles/ParticleComponent.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"

namespace {

const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
    return JsonHelper::Find(object, key);
}

} // namespace

// The current value doubles as the fallback handed to the lookup.
void ParticleComponent::ReadNumber(const rapidjson::Value& object, const char* key, float& out) {
    out = JsonHelper::GetFloat(object, key, out);
}

void ParticleComponent::ReadInteger(const rapidjson::Value& object, const char* key, int& out) {
    out = JsonHelper::GetInt(object, key, out);
}

// With bounds 0 to 10, 25 becomes 10 and -3 becomes 0, each with a log line. A fraction inside the
// bounds is cut without one: 2.7 becomes 2.
void ParticleComponent::ReadInRange(const rapidjson::Value& object, const char* key, int& out, int low, int high,
                                    std::string_view where) {
    const rapidjson::Value* value = Member(object, key);
    if (value == nullptr || !value->IsNumber())
        return;
    // Compared as a double before the cast, since converting a number beyond int's range is
    // undefined.
    const double given = value->GetDouble();
    if (given >= low && given <= high) {
        out = static_cast<int>(given);
        return;
    }
    out = given < low ? low : high;
    Log::Line line;
    line << where << ": \"" << key << "\" ";
    // Whole numbers that fit 64 bits are logged as integers, not as the double used for the
    // comparison.
    if (value->IsInt64())
        line << value->GetInt64();
    else
        line << given;
    line << " is outside " << low << " to " << high << "; " << out << " is used";
}

void ParticleComponent::ReadBool(const rapidjson::Value& object, const char* key, bool& out) {
    // A present key that is not a bool, such as the number 1, sets false instead of keeping the
    // old value.
    if (const rapidjson::Value* value = Member(object, key))
        out = value->IsBool() && value->GetBool();
}

void ParticleComponent::ReadVec2(const rapidjson::Value& object, const char* key, glm::vec2& out) {
    const rapidjson::Value* value = Member(object, key);
    if (value == nullptr)
        return;
    // Zeroed before the shape is checked, so an array of three elements gives (0, 0) and not the
    // earlier value.
    out = glm::vec2(0.0f);
    if (value->IsArray() && value->Size() == 2)
        out = glm::vec2(JsonHelper::AsFloat((*value)[0]), JsonHelper::AsFloat((*value)[1]));
}

void ParticleComponent::ReadVec4(const rapidjson::Value& object, const char* key, glm::vec4& out) {
    const rapidjson::Value* value = Member(object, key);
    if (value == nullptr)
        return;
    // As for two components: anything but an array of exactly four leaves zeros.
    out = glm::vec4(0.0f);
    if (value->IsArray() && value->Size() == 4)
        for (rapidjson::SizeType i = 0; i < 4; ++i)
            out[static_cast<int>(i)] = JsonHelper::AsFloat((*value)[i]);
}

void ParticleComponent::ReadString(const rapidjson::Value& object, const char* key, std::string& out) {
    out = JsonHelper::GetString(object, key, out);
}

void ParticleComponent::WriteType(Writer& writer) const {
    const std::string_view name = Name();
    writer.Key("type");
    // The length is passed along because a string_view need not end in a null character.
    writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}

void ParticleComponent::WriteNumber(Writer& writer, const char* key, float value) const {
    writer.Key(key);
    SaveFile::Double(writer, value, std::string(Name()) + "." + key);
}

void ParticleComponent::WriteInteger(Writer& writer, const char* key, int value) {
    writer.Key(key);
    writer.Int(value);
}

void ParticleComponent::WriteBool(Writer& writer, const char* key, bool value) {
    writer.Key(key);
    writer.Bool(value);
}

void ParticleComponent::WriteVec2(Writer& writer, const char* key, glm::vec2 value) const {
    // Both components share this label, so it does not tell x from y.
    const std::string field = std::string(Name()) + "." + key;
    writer.Key(key);
    writer.StartArray();
    SaveFile::Double(writer, value.x, field);
    SaveFile::Double(writer, value.y, field);
    writer.EndArray();
}

void ParticleComponent::WriteVec4(Writer& writer, const char* key, glm::vec4 value) const {
    const std::string field = std::string(Name()) + "." + key;
    writer.Key(key);
    writer.StartArray();
    for (int i = 0; i < 4; ++i)
        SaveFile::Double(writer, value[i], field);
    writer.EndArray();
}

void ParticleComponent::WriteString(Writer& writer, const char* key, const std::string& value) {
    writer.Key(key);
    // The explicit size keeps null characters inside the text, where a plain C string would stop
    // at the first.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}
