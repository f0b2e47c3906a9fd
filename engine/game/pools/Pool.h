#pragma once
#include <cstdint>
#include <string_view>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"
#include "ui/StatBarValue.h"

// What a pool holds: 0 health (the stagger pool gives it too), 1 shield, 2 ammunition, 3 mana.
enum class PoolType : std::int32_t {
    Health = 0,
    Shield = 1,
    Ammo = 2,
    Mana = 3,
};

// One bounded number of an entity (health, mana, stagger, shield, ammunition). The pool stores and
// clamps it and refills it on request: a current value of exactly -1 is refilled to "Max" at the
// next update, between the exit and the entry hook. Gains and losses are applied by the behaviours,
// always through PoolCurr(), which clamps first.
class Pool : public Component, public StatBarValue {
public:
    using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    Pool(unsigned entityId, ::PoolType type) : Component(entityId), mType(type) {}
    Pool(const Pool&) = default;
    Pool& operator=(const Pool&) = default;

    static std::string_view TypeName() { return "Pool"; }
    std::string_view Name() const override { return TypeName(); }

    // "Max" and "Start" as integers. "Start" sets the start and the current value; without it the
    // start is the max and the current value stays (a new pool refills at its first update). A key
    // of the wrong type is reported in one line and counts as absent.
    void Read(rapidjson::Value& object) override;
    // The whole object: "type", "Max", "Start" (both truncated toward zero), then the pool's own keys.
    void Write(PrettyWriter& writer) const;
    // A current value of exactly -1: onExit, current = max, onInit. Then onUpdate.
    void Update(float dt) override;
    // Equal when max and start are equal.
    virtual bool operator==(const Pool& other) const;

    virtual void onInit() {}
    virtual void onUpdate(float dt) { (void)dt; }
    virtual void onExit() {}

    // Clamps the current value into 0..max in place (not a number gives 0) and returns it.
    virtual float& PoolCurr();
    // What a stat bar shows: the current value, clamped as by PoolCurr(), against the max.
    float& BarCurrent() override { return PoolCurr(); }
    float BarMax() const override { return mMax; }
    // The current value as it is, unclamped.
    float PoolCurr() const { return mCurr; }
    float GetPoolCurr() { return PoolCurr(); }
    // Takes `amount` from the current value (clamped first) and stops at 0: a loss never lands on
    // -1, which would ask for a refill. A loss that is not a number leaves 0 as well.
    void Lose(float amount);
    float& PoolMax() { return mMax; }
    float PoolMax() const { return mMax; }
    float PoolStart() const { return mStart; }
    void PoolStart(float start) { mStart = start; }
    ::PoolType PoolType() const { return mType; }
    // `value` truncated toward zero, within the int range (not a number gives 0).
    static int Truncated(float value);

protected:
    // The keys after "Max" and "Start"; nothing in the base.
    virtual void WriteOwnKeys(PrettyWriter& writer) const { (void)writer; }
    // Reads a number key into `value` when present; reports a wrong type in one line.
    bool HasNumber(rapidjson::Value& object, const char* key) const;
    bool ReadFloat(rapidjson::Value& object, const char* key, float& value) const;
    bool ReadInt(rapidjson::Value& object, const char* key, int& value) const;
    // Writes a float, finite or 0.
    static void WriteFloat(PrettyWriter& writer, const char* key, float value);

    float& Current() { return mCurr; }

private:
    float mCurr = -1.0f;
    float mMax = 0.0f;
    float mStart = 0.0f;
    ::PoolType mType;
};
