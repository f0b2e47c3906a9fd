#pragma once
#include <string>

#include "../ability/AbilityWorld.h"
#include "ecs/ECS.h"
#include "game/boss/BehaviourBoss.h"
#include "game/boss/BehaviourDarkWisp.h"
#include "game/boss/BehaviourEarthSpike.h"
#include "game/boss/BehaviourFireVolley.h"
#include "game/boss/BehaviourLightningTraps.h"
#include "game/boss/BehaviourVoidBlast.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"

namespace bosstest {

using Elements = BehaviourUnit::Elements;
using BossState = BehaviourBoss::BossState;
using SPELL = BehaviourBoss::SPELL;

constexpr float kDt = 1.0f / 60.0f;

// The boss's cycles on one element sheet: an idle pose for each facing suffix, "Transform", "Stopping",
// and an "Attack" that hits on sheet frame 12. Every cycle may start at any time.
inline std::string BossCycles(const char* set) {
    std::string text = std::string(R"({"SpriteSheet": ")") + set + R"(", "Entry": "none", "Animation": [)";
    int frame = 0;
    for (const char* suffix : {"_Side", "_3/4", "_Forward", "_3/4_Backwards", "_Backwards"}) {
        text += R"({"Name": "Idle)" + std::string(suffix) + R"(", "StartingFrame": )" + std::to_string(frame) +
                R"(, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true},)";
        frame += 2;
    }
    text += R"({"Name": "Transform", "StartingFrame": 10, "FrameCount": 1, "Duration": 0.2, "Bypass": true},
        {"Name": "Stopping", "StartingFrame": 11, "FrameCount": 1, "Duration": 5.0, "Loop": true, "Bypass": true},
        {"Name": "Attack", "StartingFrame": 12, "FrameCount": 2, "Duration": 5.0, "Bypass": true,
         "CollisionFrames": [12]}]})";
    return text;
}

// The spells' cycles: "Windup" of 0.2 s, "Attack" of 0.5 s hitting on both its frames (4 and 5), "Idle"
// looping and hitting (the flying spells), "Death" of 0.1 s that does not hit.
inline const char* kSpellCycles = R"({"SpriteSheet": "Spell", "Entry": "none", "Animation": [
    {"Name": "Windup", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Bypass": true},
    {"Name": "Idle", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Bypass": true,
     "CollisionFrames": [2, 3]},
    {"Name": "Attack", "StartingFrame": 4, "FrameCount": 2, "Duration": 0.25, "Bypass": true,
     "CollisionFrames": [4, 5]},
    {"Name": "Death", "StartingFrame": 6, "FrameCount": 2, "Duration": 0.05, "Bypass": true}]})";

// The player's world of the ability tests with the boss, its spells and its dark wisp in it. The
// player (health 100, 1.5 s of invulnerability per hit) stands at the origin.
class BossWorld : public abilitytest::AbilityWorld {
public:
    static constexpr const char* kTuning = R"({"DetectRange": 600, "ChaseRange": 500, "AttackRange": 50,
        "Speed": 100, "ChaseSpeed": 200, "Damage": 12, "Strength": 3, "AttackSpeed": 1.5,
        "IdleChance": 30, "HoverChance": 30, "SpellcastChance": 40, "ActionMaxChance": 100,
        "EarthChance": 25, "LightningChance": 25, "FireChance": 25, "PowerlessChance": 25, "SpellMaxChance": 100})";

    BossWorld() {
        for (const char* set : {"Powerless", "Fire", "Lightning", "Earth"})
            dir.Write(std::string("Data/Animations/Boss") + set + ".json", BossCycles(set));
        dir.Write("Data/Animations/Spell.json", kSpellCycles);
    }
    ~BossWorld() { ecs.Shutdown(); }

    // The boss "Boss" at (x, y), 128 x 128, tagged "Enemy" and "Boss": health 200, stagger 0 of 100, a
    // shield of `shield` (of 100), a light for every element.
    unsigned MakeBoss(float x, float y, float shield = 100.0f, const std::string& json = kTuning) {
        const unsigned id = ecs.EManager().Create();
        Place(id, x, y);
        Add<Physics>(id).HasGravity() = false;
        Tag& tag = Add<Tag>(id);
        tag.SetTag("Enemy");
        tag.AddSecondaryTag("Boss");
        HurtBox(id);
        Add<Sprite>(id);
        Add<Animation>(id);
        Add<Animator>(id, R"({"filename": ["BossPowerless", "BossFire", "BossLightning", "BossEarth"]})");
        Add<TileLight>(id, R"({"Entry": "Powerless", "Lights": [{"Name": "Powerless", "Luminosity": 0.1},
            {"Name": "Fire", "Luminosity": 0.5}, {"Name": "Lightning", "Luminosity": 0.6},
            {"Name": "Earth", "Luminosity": 0.7}]})");
        Add<HealthPool>(id, R"({"Max": 200, "Start": 200})");
        Add<StaggerPool>(id, R"({"Max": 100, "Start": 0, "Delay": 1, "Rate": 10})");
        Add<ShieldPool>(id, R"({"Max": 100, "Start": )" + std::to_string(shield) + "}");
        Add<BehaviourBoss>(id, json);
        ecs.EManager().UpdateName(id, "Boss");
        return id;
    }

    // A spell body at (x, y), 32 x 32, tagged "Spell": Physics without gravity, a hurt box of 32 x 32,
    // the spell cycles, an Audio, and its behaviour T read from `json`.
    template <class T>
    unsigned MakeSpell(float x, float y, const std::string& json) {
        const unsigned id = ecs.EManager().Create();
        Add<Transform>(id).Translation() = vector2D(x, y);
        Get<Transform>(id).Scale() = vector2D(32.0f, 32.0f);
        Add<Physics>(id).HasGravity() = false;
        Add<Tag>(id).SetTag("Spell");
        auto& box = Add<ColliderHurt>(id);
        box.RidgidbodyType() = static_cast<RidgidBody>(1);
        box.Type() = ColliderType::Square;
        box.SetCollisionscale(vector2D(32.0f, 32.0f));
        Add<Sprite>(id);
        Add<Animation>(id);
        Add<Animator>(id, R"({"filename": ["Spell"]})");
        Add<Audio>(id, R"({"Name": "Spell"})");
        Add<T>(id, json);
        return id;
    }

    BehaviourBoss& Boss(unsigned id) { return Get<BehaviourBoss>(id); }
};

} // namespace bosstest
