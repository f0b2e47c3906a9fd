/*
 * Loads, saves, clamps and refills the number that the concrete pools build on. Read fills max and
 * start, Update turns a pending -1 into a full pool and then runs the derived onUpdate, and Write
 * leaves the derived keys to WriteOwnKeys inside the same JSON object. The value -1 is a request,
 * not an amount.
 */
#include "game/pools/Pool.h"

#include <cmath>
#include <limits>

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"

namespace {

void ReportWrongType(std::string_view pool, unsigned entity, const char* key, const char* wanted) {
    Log::Line() << pool << " of entity " << entity << ": \"" << key << "\" is not " << wanted << "; it is ignored";
}

} // namespace

bool Pool::HasNumber(rapidjson::Value& object, const char* key) const {
    if (!JsonHelper::Has(object, key))
        return false;
    if (JsonHelper::IsNumber(object, key))
        return true;
    ReportWrongType(Name(), ID(), key, "a number");
    return false;
}

bool Pool::ReadFloat(rapidjson::Value& object, const char* key, float& value) const {
    if (!HasNumber(object, key))
        return false;
    value = JsonHelper::GetFloat(object, key, value);
    return true;
}

bool Pool::ReadInt(rapidjson::Value& object, const char* key, int& value) const {
    if (!HasNumber(object, key))
        return false;
    value = JsonHelper::GetInt(object, key, value);
    return true;
}

void Pool::Read(rapidjson::Value& object) {
    int max = 0;
    if (ReadInt(object, "Max", max))
        mMax = static_cast<float>(max);
    int start = 0;
    if (ReadInt(object, "Start", start)) {
        mStart = static_cast<float>(start);
        mCurr = mStart;
    } else {
        // The current value stays untouched here: a new pool with "Max" 50 and no "Start" keeps
        // -1, and its first Update raises it to 50 before onInit.
        mStart = mMax;
    }
}

int Pool::Truncated(float value) {
    if (std::isnan(value))
        return 0;
    // The largest int rounds up to 2147483648 as a float, so the test must include equality;
    // casting a float outside the int range is undefined.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void Pool::WriteFloat(PrettyWriter& writer, const char* key, float value) {
    writer.Key(key);
    SaveFile::Double(writer, value, key);
}

void Pool::Write(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    writer.Key("Max");
    writer.Int(Truncated(mMax));
    writer.Key("Start");
    writer.Int(Truncated(mStart));
    WriteOwnKeys(writer);
    writer.EndObject();
}

void Pool::Update(float dt) {
    if (mCurr == -1.0f) {
        onExit();
        mCurr = mMax;
        // Runs after the refill, so an override can replace the full value, as the health pool
        // does with 1.
        onInit();
    }
    onUpdate(dt);
}

bool Pool::operator==(const Pool& other) const { return mMax == other.mMax && mStart == other.mStart; }

float& Pool::PoolCurr() {
    if (mCurr > mMax)
        mCurr = mMax;
    // This also turns a pending -1 into 0, so a call before the next Update cancels the refill.
    if (std::isnan(mCurr) || mCurr < 0.0f)
        mCurr = 0.0f;
    return mCurr;
}

void Pool::Lose(float amount) {
    // The call is virtual: on a stagger pool a loss restarts the decay delay too.
    float& current = PoolCurr();
    const float left = current - amount;
    current = left > 0.0f ? left : 0.0f;
}
