#pragma once
#include <string>
#include <string_view>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/ECS.h"

class Behaviour;

// What the small game behaviours share: their JSON keys, read each only when present, where a value
// of the wrong type is reported in one line naming the behaviour and leaves the field as it was, and
// the components of other entities of their own store.
namespace BehaviourSupport {

void ReadFloat(const Behaviour& owner, const rapidjson::Value& object, const char* key, float& value);
void ReadString(const Behaviour& owner, const rapidjson::Value& object, const char* key, std::string& value);
// True only for the JSON literal true: any other value present gives false (with one line when it is
// not a bool at all).
void ReadBool(const Behaviour& owner, const rapidjson::Value& object, const char* key, bool& value);

using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
// "type": the behaviour's name; the caller has started the object.
void WriteType(PrettyWriter& writer, std::string_view name);
// "type", then "Curr" -1 and "Next" 0, as Behaviour::Write has them: read back, the behaviour enters
// state 0 at its first update.
void WriteTypeAndStates(PrettyWriter& writer, std::string_view name);
void WriteString(PrettyWriter& writer, const char* key, const std::string& value);
// A number that is not finite is written as 0 (see SaveFile::Double).
void WriteFloat(PrettyWriter& writer, const char* key, float value);
void WriteBool(PrettyWriter& writer, const char* key, bool value);

// Entity `id`'s T in `ecs`, or null; creates no manager.
template <class T>
T* Find(ECS& ecs, unsigned id) {
    ComponentManager<T>* manager = ecs.FindComponentManager<T>();
    return manager != nullptr && id != 0 ? manager->Find(id) : nullptr;
}

} // namespace BehaviourSupport
