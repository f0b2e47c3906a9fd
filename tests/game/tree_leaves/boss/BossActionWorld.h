#pragma once
#include <map>
#include <string>

#include "BossTreeFixture.h"
#include "behaviour_tree/BtTestNodes.h"
#include "core/QWOptions.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"
#include "scene/Scene.h"
#include "world/ColliderPlatforming.h"

namespace bosstree {

// The boss's tree world for its action nodes, with what they reach besides: the options module (its
// debug switch off), the particle component factory (the transformation effects are emitters), the
// test node "Probe" (a leaf that plays back listed results) and an inactive layer "Continue Menu".
class BossActionWorld : public BossTreeFixture {
public:
    explicit BossActionWorld(const std::string& tree, const std::map<std::string, std::string>& objects = {})
        : BossTreeFixture(tree, kTuning, objects) {
        particles.Init();
        menu.AddName("Continue Menu");
        scenes.AddScene(&menu);
        branches.Register("Probe", [] { return static_cast<Branch*>(new bttest::Probe()); });
    }
    ~BossActionWorld() { scenes.RemoveScene("Continue Menu"); }

    // Reads the boss's tree again, now that "Probe" is known, and initialises it in place.
    void ReadTreeAgain() {
        rapidjson::Document doc;
        doc.Parse(R"({"filename": "BossTest"})");
        BossTree().Read(doc);
        Branch& root = BossRoot();
        root.mBlackboard = &BossTree().GetBTBlackboard();
        root.PropagateBlackboard();
        root.Init();
    }

    // A frame in which `key`, held during the frame before (which runs too), goes up.
    void ReleaseKey(int key) {
        input.backend.keys.insert(key);
        Frame();
        input.Frame([this, key] { input.backend.keys.erase(key); });
        controls.Update();
        ecs.Update();
    }

    // The boss's platforming collider reports a map contact, as the map test leaves it.
    void Contact(int vertical, int horizontal, bool floor, int tileType) {
        Collider::CollisionRecord& record = OnBoss<ColliderPlatforming>().GetCollisionRecord();
        record.vertical = vertical;
        record.horizontal = horizontal;
        record.tile.isFloor = floor;
        record.tileType = tileType;
    }

    QWOptions& options = engine.Add<QWOptions>();
    QWParticleComponentFactory& particles = engine.Add<QWParticleComponentFactory>();
    Scene menu;
};

} // namespace bosstree
