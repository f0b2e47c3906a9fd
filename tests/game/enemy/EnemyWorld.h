#pragma once
#include <string>

#include "../player/PlayerWorld.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"
#include "graphics/TileLight.h"

namespace enemytest {

// The enemy's cycles, one file per element set; "Idle" loops and every cycle may start at any time.
inline std::string EnemyCycles(const char* set) {
    return std::string(R"({"SpriteSheet": ")") + set + R"(", "Entry": "none", "Animation": [
        {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true},
        {"Name": "Run", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true},
        {"Name": "Transform", "StartingFrame": 4, "FrameCount": 2, "Duration": 0.2, "Bypass": true},
        {"Name": "Death", "StartingFrame": 6, "FrameCount": 2, "Duration": 0.2, "Bypass": true}]})";
}

// The player's world with enemies beside it: each enemy is read from the JSON of an archetype's
// "BehaviourEnemy" object, has a body, a hurt box, pools and a light for every element.
class EnemyWorld : public playertest::PlayerWorld {
public:
    static constexpr const char* kTuning = R"({"DetectRange": 300, "ChaseRange": 300, "AttackRange": 90,
        "Speed": 100, "ChaseSpeed": 200, "Damage": 12, "Strength": 3, "AttackSpeed": 1.5})";

    EnemyWorld() {
        for (const char* set : {"Powerless", "Fire", "Lightning", "Earth"})
            dir.Write(std::string("Data/Animations/Grunt") + set + ".json", EnemyCycles(set));
    }

    // PlayerWorld's player, under the name the enemies look for.
    unsigned MakeNamedPlayer(bool pools = true) {
        MakePlayer(pools);
        ecs.EManager().UpdateName(player, "Player");
        return player;
    }

    // An enemy at (x, y), 128 x 128, with health 80 of 80, stagger 0 of 100 and, when asked, a shield.
    unsigned MakeEnemy(float x, float y, const std::string& json = kTuning, bool shield = false) {
        const unsigned id = ecs.EManager().Create();
        Place(id, x, y);
        Add<Physics>(id).HasGravity() = false;
        Add<Tag>(id).SetTag("Enemy");
        HurtBox(id);
        Add<Sprite>(id);
        Add<Animation>(id);
        Add<Animator>(id, R"({"filename": ["GruntPowerless", "GruntFire", "GruntLightning", "GruntEarth"]})");
        Add<TileLight>(id, R"({"Entry": "Powerless", "Lights": [{"Name": "Powerless", "Luminosity": 0.1},
            {"Name": "Fire", "Luminosity": 0.5}, {"Name": "Lightning", "Luminosity": 0.6},
            {"Name": "Earth", "Luminosity": 0.7}]})");
        Add<HealthPool>(id, R"({"Max": 80, "Start": 80})");
        Add<StaggerPool>(id, R"({"Max": 100, "Start": 0, "Delay": 1, "Rate": 10})");
        if (shield)
            Add<ShieldPool>(id, R"({"Max": 50, "Start": 50})");
        Add<BehaviourEnemy>(id, json);
        return id;
    }

    BehaviourEnemy& Enemy(unsigned id) { return Get<BehaviourEnemy>(id); }
};

} // namespace enemytest
