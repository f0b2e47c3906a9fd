/*
 * Drains the player's mana during Flare and loads, saves and sets it. Pool::Update runs onUpdate,
 * which clamps the value, takes the drain through Lose and lets the debug refill have the last
 * word. Only SetCurr starts the exhaustion timer; a drain to 0 leaves it alone.
 */
#include "game/pools/ManaPool.h"

#include <cmath>
#include <rapidjson/writer.h>

#include "core/Input.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "game/player/BehaviourPlayer.h"

namespace {
// Releasing this key fills the mana while the debug option is on.
constexpr int kRefillKey = 77; // M
} // namespace

void ManaPool::Read(rapidjson::Value& object) {
    Pool::Read(object);
    ReadFloat(object, "ManaGain/Second", mDrainRate);
    ReadFloat(object, "ManaExhaustionLength", mExhaustionLength);
}

void ManaPool::WriteOwnKeys(PrettyWriter& writer) const {
    writer.SetMaxDecimalPlaces(3);
    WriteFloat(writer, "ManaGain/Second", mDrainRate);
    WriteFloat(writer, "ManaExhaustionLength", mExhaustionLength);
    // The limit is a setting of the writer, which outlives this pool, so without the reset it
    // would still apply to whatever is written next.
    writer.SetMaxDecimalPlaces(rapidjson::Writer<rapidjson::StringBuffer>::kDefaultMaxDecimalPlaces);
}

void ManaPool::onUpdate(float dt) {
    (void)dt;
    PoolCurr();
    if (const BehaviourPlayer* player = FindComponent<BehaviourPlayer>()) {
        if (player->GetElement() == BehaviourUnit::Flare)
            Lose(Time::DeltaTime() * mDrainRate);
    } else if (!mMissingPlayerReported) {
        mMissingPlayerReported = true;
        Log::Line() << Name() << " of entity " << ID() << " has no BehaviourPlayer; its mana does not drain";
    }
    QWOptions* options = QWEngine::Instance().Get<QWOptions>();
    if (options != nullptr && options->debugOn && Input::KeyReleased(kRefillKey, -1))
        Current() = PoolMax();
}

// Truncation comes before the clamp: with a max of 99.7, a call with 150 stores 99, and a call
// with 0.9 stores 0 and starts the timer.
void ManaPool::SetCurr(float x) {
    const float max = static_cast<float>(Truncated(PoolMax()));
    float value = static_cast<float>(Truncated(x));
    if (value > max)
        value = max;
    else if (value < 0.0f)
        value = 0.0f;
    Current() = value;
    if (value == 0.0f)
        mExhaustionTimer = mExhaustionLength;
}
