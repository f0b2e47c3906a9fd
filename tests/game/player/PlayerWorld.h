#pragma once
#include <string>

#include <rapidjson/document.h>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/StaggerPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "support/EngineHarness.h"
#include "support/StoreTest.h"
#include "support/TempDir.h"
#include "world/ColliderHurt.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace playertest {

// The player's cycles: every one may start at any time, and only the air attack's third frame
// (sheet frame 12) hits.
inline const char* kHeroCycles = R"({"SpriteSheet": "Body", "Entry": "none", "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true},
    {"Name": "Dash", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.2, "Bypass": true},
    {"Name": "Attack_Windup", "StartingFrame": 4, "FrameCount": 1, "Duration": 0.2, "Bypass": true},
    {"Name": "Attack_Hold", "StartingFrame": 5, "FrameCount": 1, "Duration": 0.2, "Loop": true, "Bypass": true},
    {"Name": "Attack_Charged", "StartingFrame": 6, "FrameCount": 1, "Duration": 0.2, "Bypass": true},
    {"Name": "Attack_Release", "StartingFrame": 7, "FrameCount": 2, "Duration": 0.2, "Bypass": true},
    {"Name": "Air_Attack_Impact", "StartingFrame": 10, "FrameCount": 4, "Duration": 0.4, "Bypass": true,
     "CollisionFrames": [12]}]})";

// The foe's cycles, on the sheet of an enemy without element powers: its "Attack" hits on sheet frame 6.
inline const char* kFoeCycles = R"({"SpriteSheet": "Powerless", "Entry": "none", "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true},
    {"Name": "Attack", "StartingFrame": 4, "FrameCount": 4, "Duration": 10.0, "Bypass": true,
     "CollisionFrames": [6]}]})";

// The foe's own attack: damage 15, strength 2.
inline const char* kFoeTuning = R"({"Damage": 15, "Strength": 2})";
constexpr float kFoeHealth = 100.0f;
// The transform weight the foe starts with for each element.
constexpr float kFoeElementWeight = 5.0f;

inline double& FakeClock() {
    static double now = 0.0;
    return now;
}

// A store with a player and the foes it meets, its content files in a temporary working folder and
// the clock under the test's control. Contacts come from the store's own collision pass.
class PlayerWorld {
public:
    PlayerWorld() {
        dir.Write("Data/Animations/Hero.json", kHeroCycles);
        dir.Write("Data/Animations/Foe.json", kFoeCycles);
        Time::ResetForTests();
        FakeClock() = 0.0;
        Time::SetClockSource([] { return FakeClock(); });
    }
    ~PlayerWorld() { ecs.Shutdown(); }
    PlayerWorld(const PlayerWorld&) = delete;
    PlayerWorld& operator=(const PlayerWorld&) = delete;

    template <class T>
    T& Add(unsigned id, const std::string& json = "{}") {
        return qwtest::AddFromJson<T>(ecs, id, json);
    }
    template <class T>
    T& Get(unsigned id) {
        return ecs.GetComponent<T>(id);
    }

    void Place(unsigned id, float x, float y) {
        Transform& transform = Add<Transform>(id);
        transform.Translation() = vector2D(x, y);
        transform.Scale() = vector2D(128.0f, 128.0f);
    }
    void HurtBox(unsigned id) {
        auto& box = Add<ColliderHurt>(id);
        box.RidgidbodyType() = static_cast<RidgidBody>(1);
        box.Type() = ColliderType::Square;
        box.SetCollisionscale(vector2D(50.0f, 100.0f));
    }

    // The player at the origin, standing 48 x 96 on its feet: health 100 of 100, mana 50 of 100, damage 10, stagger 5,
    // mana gain 2, 1.5 s of invulnerability per hit. Without `pools`, no HealthPool and no ManaPool.
    unsigned MakePlayer(bool pools = true) {
        player = ecs.EManager().Create();
        Place(player, 0.0f, 0.0f);
        Add<Physics>(player);
        Add<Tag>(player).SetTag("Player");
        HurtBox(player);
        auto& feet = Add<ColliderPlatforming>(player);
        feet.RidgidbodyType() = static_cast<RidgidBody>(1);
        feet.Type() = ColliderType::Square;
        feet.SetCollisionscale(vector2D(48.0f, 96.0f));
        feet.SetCollisionOffset(vector2D(0.0f, -16.0f));
        Add<Sprite>(player);
        Add<Animation>(player);
        Add<Animator>(player, R"({"filename": ["Hero"]})");
        if (pools) {
            Add<HealthPool>(player, R"({"Max": 100, "Start": 100})");
            Add<ManaPool>(player, R"({"Max": 100, "Start": 50})");
        }
        Add<BehaviourPlayer>(player, R"({"damage": 10, "stagger": 5, "ManaGain": 2, "invulnerabilityTimer": 1.5})");
        return player;
    }

    // A body at (x, y) with that tag and a hurt box of the player's size, and no behaviour.
    unsigned MakeTagged(float x, float y, const char* tag) {
        const unsigned id = ecs.EManager().Create();
        Place(id, x, y);
        Add<Tag>(id).SetTag(tag);
        HurtBox(id);
        return id;
    }

    // An ordinary enemy without element powers at (x, y) whose hurt box overlaps the player's: health
    // kFoeHealth, stagger 0 of 100, its own attack of kFoeTuning.
    unsigned MakeFoe(float x, float y) {
        const unsigned id = MakeTagged(x, y, "Enemy");
        Add<Physics>(id);
        Add<Sprite>(id);
        Add<Animation>(id);
        Add<Animator>(id, R"({"filename": ["Foe"]})");
        Add<HealthPool>(id, R"({"Max": 100, "Start": 100})");
        Add<StaggerPool>(id, R"({"Max": 100, "Start": 0})");
        Add<BehaviourEnemy>(id, kFoeTuning);
        return id;
    }
    // The foe's attack on its hitting frame (or another frame).
    void FoeAttacks(unsigned foe, unsigned frame = 6) {
        Get<Animator>(foe).Play("Attack", true);
        Get<Sprite>(foe).FrameIndex() = frame;
    }
    void PlayerPlays(const char* animation, unsigned frame = 0) {
        Get<Animator>(player).Play(animation, true);
        Get<Sprite>(player).FrameIndex() = frame;
    }

    // One frame of `seconds`: the clock moves, the store updates every component.
    void Frame(float seconds) {
        FakeClock() += seconds;
        Time::UpdateDeltaTime();
        ecs.Update();
    }

    BehaviourPlayer& Player() { return Get<BehaviourPlayer>(player); }
    HealthPool& Health() { return Get<HealthPool>(player); }
    BehaviourEnemy& Foe(unsigned id) { return Get<BehaviourEnemy>(id); }
    float FoeHealth(unsigned id) { return Get<HealthPool>(id).PoolCurr(); }

    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
    qwtest::EngineHarness engine;
    ECS ecs;
    unsigned player = 0;
};

} // namespace playertest
