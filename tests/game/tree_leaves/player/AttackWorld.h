#pragma once
#include <map>
#include <string>
#include <vector>

#include "PlayerTreeFixture.h"
#include "game/tree_leaves/player/PlayerAttack.h"
#include "game/QWCheckpointManager.h"
#include "game/ability/BehaviourFireball.h"
#include "game/ability/BehaviourLightning.h"
#include "game/ability/BehaviourWispVolley.h"
#include "game/camera/BehaviourScreenShake.h"
#include "game/effects/BehaviourRadialForce.h"
#include "game/effects/BehaviourRideAlong.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/QWCameraController.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "world/ColliderHurt.h"
#include "world/QWNavigationMesh.h"

namespace playertree {

// The archetypes the attack leaves build, as small as the leaves need them: every shot has a
// Transform and its behaviour; the beam has the beam's cycles.
inline const char* const kAttackObjects[][2] = {
    {"Fireball", R"([{"type": "Transform"}, {"type": "Physics"}, {"type": "BehaviourFireball"}])"},
    {"FlareFireball", R"([{"type": "Transform"}, {"type": "Physics"}, {"type": "BehaviourFireball"}])"},
    {"WispVolley", R"([{"type": "Transform"}, {"type": "Physics"}, {"type": "BehaviourWispVolley"}])"},
    {"FlareLightning", R"([{"type": "Transform"}, {"type": "Physics"}, {"type": "BehaviourWispVolley"}])"},
    {"Lightning", R"([{"type": "Transform"}, {"type": "Sprite"}, {"type": "Animation"},
                      {"type": "Animator", "filename": ["Beam"]}, {"type": "Audio", "Name": "Beam"},
                      {"type": "BehaviourLightning",
                       "SFX_LightningCrackle": "PLAY_LIGHTNING_CRACKLE"}])"},
    {"FlareEarthSpikes", R"([{"type": "Transform", "ScaleX": 64, "ScaleY": 64},
                             {"type": "ColliderHurt", "Width": 64, "Height": 64}])"},
    {"ScreenShaker", R"([{"type": "Transform"}, {"type": "BehaviourScreenShake", "duration": 0.2}])"},
    {"ScreenShaker2", R"([{"type": "Transform"}, {"type": "BehaviourScreenShake", "duration": 0.35}])"},
    {"ScreenShaker3", R"([{"type": "Transform"}, {"type": "BehaviourScreenShake", "duration": 0.2}])"},
    {"VFX_TransformScreen", R"([{"type": "Transform"}, {"type": "BehaviourRideAlong", "LifeTime": 9.0}])"},
    {"TransformExplosion", R"([{"type": "Transform"}, {"type": "BehaviourRadialForce", "Time": 3.0},
                               {"type": "BehaviourRideAlong", "LifeTime": 9.0}])"},
};

inline const char* const kBeamCycles = R"({"SpriteSheet": "Beam", "Entry": "none", "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Bypass": true},
    {"Name": "Death", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.1, "Bypass": true}]})";

// A table row of the shots and casts: what the test does first, then the cycle played, the body's
// speed, where the shot appears (dx beside the player) and the way it flies.
struct CastCase {
    const char* name;
    Script script;
    const char* cycle;
    float vx;
    float dx;
    int direction;
};

// A tree of one leaf under a sequence: the sequence's result is what the leaf returned, the leaf's own
// status what it stored.
inline std::string WrappedLeaf(const std::string& type, const std::string& params) {
    return "{\"branchType\": \"SequenceBranch\", \"SequenceBranch\": [" + LeafTree(type, params) + "]}";
}

// The player's tree world of PlayerTreeFixture inside a layer that the scene manager holds as the
// main game, with the component and entity factories (so that the leaves build and spawn the
// archetypes above), a "default" camera at the origin over the 800 x 600 window of the scripted
// input, a navigation module whose grid the test lays out, and the checkpoint module. The player gets a
// hurt box of 40 x 90.
class AttackWorld : public PlayerTreeFixture {
public:
    // `objects` replaces archetypes of the list above (name to components array) or adds others;
    // `files` (path to text) are written before the archetypes load (the animations they name).
    explicit AttackWorld(const std::string& tree, const std::map<std::string, std::string>& objects = {},
                         const std::map<std::string, std::string>& files = {})
        : PlayerTreeFixture(tree) {
        for (const auto& object : kAttackObjects)
            WriteObject(object[0], object[1]);
        for (const auto& [name, components] : objects)
            WriteObject(name, components);
        for (const auto& [path, text] : files)
            dir.Write(path, text);
        dir.Write("Data/Animations/Beam.json", kBeamCycles);
        qwtest::AddFromJson<ColliderHurt>(ecs, player, "{}", "Player").SetCollisionscale(vector2D(40.0f, 90.0f));
        components.Init();
        layer.AddName("Main Game");
        layer.mMainGame = true;
        scenes.AddScene(&layer);
        factory.Init();
        cameras.AddCamera("default", glm::vec2(0.0f, 0.0f), 0.0f, glm::vec2(1.0f, 1.0f));
    }
    // The store shuts down while the modules are still here; the scene manager lets go of the layer,
    // which the fixture owns.
    ~AttackWorld() {
        ecs.Shutdown();
        scenes.GetSceneList().clear();
    }

    void WriteObject(const std::string& name, const std::string& components) {
        dir.Write("Data/Objects/" + name + ".json", "{\"components\": " + components + "}");
    }

    // ---- the world around the player ----

    vector2D& At(unsigned id) { return ecs.GetComponent<Transform>(id).Translation(); }
    vector2D& PlayerAt() { return At(player); }
    // A bare entity at (x, y) with a Transform, under `name`.
    unsigned Place(const std::string& name, float x, float y) {
        const unsigned id = ecs.EManager().Create();
        qwtest::AddFromJson<Transform>(ecs, id, "{}", name).Translation() = vector2D(x, y);
        return id;
    }
    // The wisp: a Transform and a Sprite.
    unsigned Wisp(float x, float y) {
        const unsigned id = Place("Wisp", x, y);
        qwtest::AddFromJson<Sprite>(ecs, id, "{}", "Wisp");
        return id;
    }
    // An enemy with a behaviour and a health pool holding `health` of 100.
    unsigned Enemy(float x, float y, float health = 100.0f) {
        const unsigned id = Place("Enemy", x, y);
        qwtest::AddFromJson<BehaviourEnemy>(ecs, id, "{}", "Enemy");
        qwtest::AddFromJson<HealthPool>(ecs, id, "{\"Max\": 100, \"Start\": 100}", "Enemy").PoolCurr() = health;
        return id;
    }

    // Ids of the living entities named `name`, ascending.
    std::vector<unsigned> Named(const std::string& name) {
        std::vector<unsigned> ids;
        for (const auto& [id, entityName] : ecs.EManager().EntityList())
            if (entityName == name && !ecs.EntityIsDestroyed(id))
                ids.push_back(id);
        return ids;
    }
    // The leaf under the root of a WrappedLeaf tree.
    Branch& Leaf() { return *Root().GetChildren()->at(0); }

    template <class T>
    T* On(unsigned id) {
        auto* manager = ecs.FindComponentManager<T>();
        return manager != nullptr ? manager->Find(id) : nullptr;
    }

    QWComponentFactory& components = engine.Add<QWComponentFactory>();
    QWSceneManager& scenes = engine.Add<QWSceneManager>();
    QWEntityFactory& factory = engine.Add<QWEntityFactory>();
    QWCameraController& cameras = engine.Add<QWCameraController>();
    QWNavigationMesh& navigation = engine.Add<QWNavigationMesh>();
    QWCheckpointManager& checkpoints = engine.Add<QWCheckpointManager>();
};

} // namespace playertree
