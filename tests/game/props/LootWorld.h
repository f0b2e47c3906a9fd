#pragma once
#include <deque>
#include <string>

#include "audio/QWSound.h"
#include "core/Random.h"
#include "ecs/Tag.h"
#include "game/ItemDrops.h"
#include "game/level/LevelFixture.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "world/Collider.h"

namespace loottest {

// Where the tests put props and pickups: well away from the fixture's checkpoints and wisp.
constexpr float kSpotX = 0.0f, kSpotY = 500.0f;

// The level fixture with a player that can break and collect things: a hurt box and a contact
// volume, health 100 of 100 and mana 20 of 50, and an animator whose every move lasts long. The
// flask archetypes are the game's kind (tagged "Drop", a pickup behaviour); the random source answers
// from `draws` (0 once they run out), and the drop table starts from its start weights.
class LootWorld : public leveltest::LevelWorld {
protected:
    void LoadLoot() {
        heroExtras =
            R"(, {"type": "Sprite"}, {"type": "Animation"}, {"type": "Animator", "filename": ["HitterHit", "HitterMiss", "HitterFire"]},
            {"type": "Collider", "cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 96, "Active": true},
            {"type": "ColliderHurt", "cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 96, "Active": true},
            {"type": "HealthPool", "Max": 100, "Start": 100}, {"type": "ManaPool", "Max": 50, "Start": 20})";
        // Two sheets of the same moves: on "Hit" the air attack's current frame hits, on "Miss" it does not.
        for (const char* sheet : {"Hit", "Miss", "Fire"}) {
            const std::string frames = std::string(sheet) == "Hit" ? "[10]" : "[13]";
            world.dir.Write(std::string("Data/Animations/Hitter") + sheet + ".json",
                            std::string(R"({"SpriteSheet": ")") + sheet + R"(", "Entry": "none", "Animation": [
                {"Name": "Idle", "StartingFrame": 0, "FrameCount": 1, "Duration": 100, "Loop": true, "Bypass": true},
                {"Name": "Attack_Release", "StartingFrame": 4, "FrameCount": 1, "Duration": 100, "Bypass": true},
                {"Name": "Dash", "StartingFrame": 5, "FrameCount": 1, "Duration": 100, "Bypass": true},
                {"Name": "Dodge", "StartingFrame": 6, "FrameCount": 1, "Duration": 100, "Bypass": true},
                {"Name": "PickUp", "StartingFrame": 7, "FrameCount": 4, "Duration": 100, "Bypass": true},
                {"Name": "Air_Attack_Impact", "StartingFrame": 10, "FrameCount": 1, "Duration": 100, "Bypass": true,
                 "CollisionFrames": )" +
                                frames + "}]}");
        }
        for (const char* flask : {"HealthFlask", "ManaFlask"})
            world.Object(flask, std::string(R"({"components": [{"type": "Transform", "ScaleX": 40, "ScaleY": 40},
                {"type": "Tag", "Tag": "Drop"},
                {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 40, "Height": 40, "Active": true},
                {"type": "BehaviourPickup", "Curr": -1, "Next": 0, "PickupType": ")") +
                                    (std::string(flask) == "HealthFlask" ? "Health" : "Mana") + R"("}]})");
        sDraws.clear();
        Random::SetDrawSource(&Draw);
        ItemDrops::ResetForTests();
        QWSound::ResetForTests();
        Load();
        Frame(); // the pools settle at their start values
    }

    void TearDown() override {
        Random::SetDrawSource(nullptr);
        ItemDrops::ResetForTests();
        QWSound::ResetForTests();
        LevelWorld::TearDown();
    }

    unsigned Hero() { return Named("Player"); }
    // A new entity of the layer with a Transform at `at` and a Tag.
    unsigned Thing(const std::string& tag, vector2D at) {
        const unsigned id = ecs->EManager().Create();
        ecs->EManager().Add(id, "", std::string(Transform::TypeName()));
        Transform& transform = ecs->AddComponent<Transform>(id);
        transform.Translation() = at;
        transform.Scale() = vector2D(32.0f, 32.0f);
        ecs->EManager().Add(id, "", std::string(Tag::TypeName()));
        ecs->AddComponent<Tag>(id).SetTag(tag);
        return id;
    }
    // Gives the entity a moving square collider of class T, 32 wide, switched on.
    template <class T>
    T& Box(unsigned id) {
        ecs->EManager().Add(id, "", std::string(T::TypeName()));
        T& box = ecs->AddComponent<T>(id);
        box.RidgidbodyType() = static_cast<RidgidBody>(1);
        box.Type() = ColliderType::Square;
        box.SetCollisionscale(vector2D(32.0f, 32.0f));
        box.IsActive() = true;
        return box;
    }
    // The live entities carrying the primary tag.
    std::vector<unsigned> Tagged(const std::string& tag) {
        std::vector<unsigned> ids, found;
        if (auto* tags = ecs->FindComponentManager<Tag>())
            tags->CollectIds(ids);
        for (unsigned id : ids)
            if (ecs->GetComponent<Tag>(id).ETag() == tag && ecs->EManager().EntityExists(id))
                found.push_back(id);
        return found;
    }
    float Weight(ItemDrops::Chance chance) { return ItemDrops::mDropChance.GetItemWeight(chance); }

    static int Draw() {
        if (sDraws.empty())
            return 0;
        const int value = sDraws.front();
        sDraws.pop_front();
        return value;
    }
    static inline std::deque<int> sDraws;
};

} // namespace loottest
