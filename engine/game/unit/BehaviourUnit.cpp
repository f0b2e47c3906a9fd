/*
 * Implements what fighting units share: the speed in JSON, the shutdown, the alive test and the
 * multiplier lookup. Read and WriteSpeed use the same "speed" key, so a written unit reads back
 * its speed. The lookup is static and depends only on its arguments.
 */
#include "game/unit/BehaviourUnit.h"

#include "behaviour_tree/BehaviourTree.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "game/pools/HealthPool.h"
#include "game/unit/ElementMultipliers.h"

BehaviourUnit::BehaviourUnit(unsigned entityId) : Behaviour(entityId, BehaviourType::Unit) {}

void BehaviourUnit::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    if (!JsonHelper::Has(object, "speed"))
        return;
    if (JsonHelper::IsNumber(object, "speed"))
        mSpeed = JsonHelper::GetFloat(object, "speed", mSpeed);
    else
        Log::Line() << Name() << " of entity " << ID() << ": \"speed\" is not a number; the speed stays " << mSpeed;
}

void BehaviourUnit::WriteSpeed(PrettyWriter& writer) const {
    writer.Key("speed");
    SaveFile::Double(writer, mSpeed, "speed");
}

void BehaviourUnit::Write(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    WriteSpeed(writer);
    writer.EndObject();
}

void BehaviourUnit::Shutdown() {
    UnSubscribeEvent();
    if (auto* tree = FindComponent<BehaviourTree>())
        tree->ClearUnit(this);
}

bool BehaviourUnit::UnitIsAlive() {
    auto* health = FindComponent<HealthPool>();
    return health != nullptr && health->PoolCurr() > 0.0f;
}

// Range check, defender's record, Powerless attacker and stored value are taken in that order.
// With the enemy table, an Earth attack on a Fire defender gives 1.5 for damage, and Fire on Fire
// gives 0.
float BehaviourUnit::GetElementMultiplier(const ElementMultipliers& table, int kind, Elements defender,
                                          Elements attacker) {
    if (defender >= 5 || attacker >= 5)
        return kind == ElementStats::TransformWeight ? 0.0f : 1.0f;
    // Built once and used for defenders without a row, such as Flare in the enemy table. It has no
    // Flare attacker either, so that pairing ends at 0.
    static const ElementStats kDefaultRecord;
    const ElementStats* record = table.Find(defender);
    if (record == nullptr)
        record = &kDefaultRecord;
    // Returns before the lookup, so the Powerless entries of the records are not read here, not
    // even their transform weight of 0.
    if (attacker == Powerless)
        return 1.0f;
    const float* value = record->Find(kind, attacker);
    return value != nullptr ? *value : 0.0f;
}
