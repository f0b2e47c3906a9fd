/*
 * Reads and writes single JSON keys, with the field passed in serving as both default and result.
 * An absent key is normal and stays silent, while a wrong type is logged with the behaviour, its
 * entity and the key.
 */
#include "game/ability/AbilityJson.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"

namespace abilityjson {

void ReadNumber(const Behaviour& self, rapidjson::Value& object, const char* key, float& field) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key))
        field = JsonHelper::GetFloat(object, key, field);
    else
        Log::Line() << self.Name() << " of entity " << self.ID() << ": \"" << key << "\" is not a number; it keeps "
                    << field;
}

void ReadElement(const Behaviour& self, rapidjson::Value& object, BehaviourUnit::Elements& element) {
    // The first key present decides, even when its value is bad: with "element" 9 and "Element" 2,
    // the 9 is reported and the 2 is not looked at.
    for (const char* key : {"element", "Element"}) {
        if (!JsonHelper::Has(object, key))
            continue;
        const rapidjson::Value& value = object[key];
        // IsInt has to come before GetInt, which requires an integer value. A number written as
        // 2.0 is refused too.
        if (value.IsInt() && value.GetInt() >= BehaviourUnit::Powerless && value.GetInt() <= BehaviourUnit::Flare)
            element = static_cast<BehaviourUnit::Elements>(value.GetInt());
        else
            Log::Line() << self.Name() << " of entity " << self.ID() << ": \"" << key
                        << "\" is not an element number from 0 to 4; the element stays " << element;
        return;
    }
}

void ReadText(const Behaviour& self, rapidjson::Value& object, const char* key, std::string& field) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsString(object, key))
        field = JsonHelper::GetString(object, key);
    else
        Log::Line() << self.Name() << " of entity " << self.ID() << ": \"" << key << "\" is not a string; it keeps \""
                    << field << "\"";
}

void WriteNumber(const Behaviour& self, Behaviour::PrettyWriter& writer, const char* key, float value) {
    writer.Key(key);
    // The label, such as "BehaviourAbility.damage", identifies the value if it has to be reported.
    SaveFile::Double(writer, value, std::string(self.Name()) + "." + key);
}

void WriteText(Behaviour::PrettyWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    // Passing the length keeps text after an embedded null character.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

} // namespace abilityjson
