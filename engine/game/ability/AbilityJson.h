#pragma once
#include <string>

#include "game/Behaviour.h"
#include "game/unit/BehaviourUnit.h"

// Reading and writing the keys of the ability behaviours. A key of the wrong type is reported in one
// line and leaves the field as it was.
namespace abilityjson {

void ReadNumber(const Behaviour& self, rapidjson::Value& object, const char* key, float& field);
// The element of an attack: an integer 0..4 under "element" or, in files written before the writers
// used that key, "Element".
void ReadElement(const Behaviour& self, rapidjson::Value& object, BehaviourUnit::Elements& element);
void ReadText(const Behaviour& self, rapidjson::Value& object, const char* key, std::string& field);
// A number that is not finite is written as 0 and reported.
void WriteNumber(const Behaviour& self, Behaviour::PrettyWriter& writer, const char* key, float value);
void WriteText(Behaviour::PrettyWriter& writer, const char* key, const std::string& value);

} // namespace abilityjson
