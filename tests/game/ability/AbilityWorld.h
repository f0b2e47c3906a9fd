#pragma once
#include <string>

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "ecs/Tag.h"
#include "game/ability/BehaviourArrow.h"
#include "game/ability/BehaviourFireball.h"
#include "game/ability/BehaviourLightning.h"
#include "game/ability/BehaviourWisp.h"
#include "game/ability/BehaviourWispVolley.h"
#include "game/player/PlayerWorld.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/TileLight.h"
#include "particles/ParticleEmitter.h"
#include "world/CollisionPass.h"
#include "support/EngineHarness.h"

namespace abilitytest {

using playertest::kFoeHealth;
using Elements = BehaviourUnit::Elements;

// The cycles of every shot: "Idle" (and an element's "_Idle") loop until "Death", which runs two
// frames of 0.05 s; "Idle" may follow "Death", as the beam's next attack asks.
inline const char* kShotCycles = R"({"SpriteSheet": "Shot", "Entry": "none", "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Next": ["Death"]},
    {"Name": "Idle_Flare", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Next": ["Idle"]},
    {"Name": "Fire_Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Next": ["Death"]},
    {"Name": "Lightning_Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Next": ["Death"]},
    {"Name": "Death", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.05, "Next": ["Idle"]}]})";

// The player's world (tests/game/player) with the player's shots and the enemies' arrows in it. The
// player stands at the origin; shots are placed by the test. A frame runs the store's update and its
// collision pass.
class AbilityWorld : public playertest::PlayerWorld {
public:
    AbilityWorld() {
        dir.Write("Data/Animations/Shot.json", kShotCycles);
        QWSound::ResetForTests();
        lights.Init();
    }
    // The store shuts down while the modules are here.
    ~AbilityWorld() {
        ecs.Shutdown();
        lights.Shutdown();
    }

    // The player of PlayerWorld, named "Player" as the shots look it up.
    unsigned MakeNamedPlayer() {
        const unsigned id = MakePlayer();
        ecs.EManager().UpdateName(id, "Player");
        return id;
    }

    // A shot body: Transform of 32 x 32 at (x, y), Physics without gravity, the tag, a hurt box of
    // 32 x 32, a sprite with the shot cycles and an Audio.
    unsigned MakeShot(float x, float y, const char* tag) {
        const unsigned id = ecs.EManager().Create();
        Add<Transform>(id).Translation() = vector2D(x, y);
        Get<Transform>(id).Scale() = vector2D(32.0f, 32.0f);
        Add<Physics>(id);
        Add<Tag>(id).SetTag(tag);
        auto& box = Add<ColliderHurt>(id);
        box.RidgidbodyType() = static_cast<RidgidBody>(1);
        box.Type() = ColliderType::Square;
        box.SetCollisionscale(vector2D(32.0f, 32.0f));
        Add<Sprite>(id);
        Add<Animation>(id);
        Add<Animator>(id, R"({"filename": ["Shot"]})");
        Add<Audio>(id, R"({"Name": "Shot"})");
        return id;
    }

    // Every component initialised, then one frame so each behaviour enters its state.
    void Start() {
        ecs.Init();
        Step(1.0f / 60.0f);
    }
    // One frame: the store's update and its collision pass.
    void Step(float seconds) {
        Frame(seconds);
        CheckCollisions(ecs);
    }
    // Frames of 1/60 s until `done` or `limit` seconds; the seconds taken.
    template <class Done>
    float StepUntil(Done done, float limit) {
        float taken = 0.0f;
        while (!done() && taken < limit) {
            Step(1.0f / 60.0f);
            taken += 1.0f / 60.0f;
        }
        return taken;
    }
    // The sound module names each Audio's own game object; the light module takes tile lights.
    QWSound& sound = engine.Add<QWSound>();
    QWTileLightManager& lights = engine.Add<QWTileLightManager>();

    bool Gone(unsigned id) { return !ecs.EManager().EntityExists(id) || ecs.EntityIsDestroyed(id); }
    vector2D& At(unsigned id) { return Get<Transform>(id).Translation(); }
    bool Dying(unsigned id) { return Get<Animator>(id).IsCurrentAnim("Death"); }
    void UnlockThreeElements(bool unlocked) {
        for (Elements e : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth})
            Player().SetElementUnlocked(e, unlocked);
    }
};

} // namespace abilitytest
