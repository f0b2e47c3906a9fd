/*
 * Loads and saves a shield's recharge time and sound names, and silences its charge loop on a
 * refill. Read and WriteOwnKeys use the same five keys and must stay in step, or a saved shield
 * would not load back whole. The regen timer is not touched here: a new recharge time counts only
 * from the next SetRegenTimer.
 */
#include "game/pools/ShieldPool.h"

#include "audio/QWSound.h"
#include "core/JsonHelper.h"
#include "core/Log.h"

namespace {

// An absent key leaves the name as it was without a word; a key of the wrong type does the same
// but is logged.
void ReadName(rapidjson::Value& object, const char* key, std::string& name, std::string_view pool, unsigned id) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsString(object, key))
        name = JsonHelper::GetString(object, key, name);
    else
        Log::Line() << pool << " of entity " << id << ": \"" << key << "\" is not a string; it is ignored";
}

void WriteName(Pool::PrettyWriter& writer, const char* key, const std::string& name) {
    writer.Key(key);
    writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
}

} // namespace

void ShieldPool::Read(rapidjson::Value& object) {
    Pool::Read(object);
    ReadFloat(object, "regenTime", mRechargeTime);
    ReadName(object, "SFX_ShieldBreak", mBreakSound, Name(), ID());
    ReadName(object, "SFX_ShieldReady", mReadySound, Name(), ID());
    ReadName(object, "SFX_ShieldChargeLoop", mChargeLoopSound, Name(), ID());
    ReadName(object, "SFX_StopShieldChargeLoop", mStopChargeLoopSound, Name(), ID());
}

void ShieldPool::WriteOwnKeys(PrettyWriter& writer) const {
    WriteFloat(writer, "regenTime", mRechargeTime);
    WriteName(writer, "SFX_ShieldBreak", mBreakSound);
    WriteName(writer, "SFX_ShieldReady", mReadySound);
    WriteName(writer, "SFX_ShieldChargeLoop", mChargeLoopSound);
    WriteName(writer, "SFX_StopShieldChargeLoop", mStopChargeLoopSound);
}

// Pool::Update calls this before it refills, and onInit then sets the shield to 1.
void ShieldPool::onExit() { QWSound::PostEvent(mStopChargeLoopSound, QWSound::UniversalGOID()); }
