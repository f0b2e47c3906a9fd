#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../player/PlayerWorld.h"
#include "audio/QWSound.h"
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

// Runs `step` for 120 frames of 1/60 s under the beam and expects "PLAY_ATTACK_INEFFECTIVE" on the
// universal emitter three times: on the first frame, then once per cooldown of 0.65 s (39 frames;
// the spent cooldown reads exactly 0 from the update after, so up to two frames later).
template <class Step>
void ExpectIneffectiveSoundOncePerCooldown(Step step) {
    std::vector<int> soundFrames;
    for (int frame = 0; frame < 120; ++frame) {
        const size_t before = QWSound::CountPosted("PLAY_ATTACK_INEFFECTIVE", QWSound::UniversalGOID());
        step();
        if (QWSound::CountPosted("PLAY_ATTACK_INEFFECTIVE", QWSound::UniversalGOID()) != before)
            soundFrames.push_back(frame);
    }
    ASSERT_EQ(soundFrames.size(), 3u);
    EXPECT_EQ(soundFrames[0], 0);
    for (size_t i = 1; i < soundFrames.size(); ++i) {
        EXPECT_GE(soundFrames[i] - soundFrames[i - 1], 39);
        EXPECT_LE(soundFrames[i] - soundFrames[i - 1], 41);
    }
}

} // namespace enemytest
