#pragma once
#include "game/Behaviour.h"

// Opens an effect's object with "type" and the state keys a freshly read effect starts from
// ("Curr" -1, "Next" 0: its entry hook runs at its first update).
inline void WriteEffectHead(Behaviour::PrettyWriter& writer, const Behaviour& effect) {
    writer.StartObject();
    writer.Key("type");
    writer.String(effect.Name().data(), static_cast<rapidjson::SizeType>(effect.Name().size()));
    writer.Key("Curr");
    writer.Int(-1);
    writer.Key("Next");
    writer.Int(0);
}
