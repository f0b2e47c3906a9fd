#pragma once
#include <array>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"

// Keeps the boss's spell cooldowns: a spent spell (its ready flag cleared) waits its cooldown from
// "SpellCooldown" (seconds, in the order Earth, Lightning, Fire, Powerless), then is ready again. A
// ready spell's timer stays at its full cooldown. Every spell is ready after the first tick. Always
// Success.
struct BossAction_UpdateSpellCooldown : Leaf {
    static constexpr size_t kSpells = 4;

    std::array<float, kSpells> mCooldowns{};
    std::array<float, kSpells> mTimers{};

    // Entries past the fourth are ignored, missing ones and non-numbers are 0; the timers start at 0.
    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossAction_UpdateSpellCooldown"; }

private:
    MissingNote mMissing;
};
