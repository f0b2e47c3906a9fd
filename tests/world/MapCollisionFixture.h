#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "NavFixture.h"
#include "game/Behaviour.h"
#include "game/QWLevelManager.h"
#include "support/EngineHarness.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"

namespace collisiontest {

// A navigation tileset of 128-unit tiles whose first global id is 1. Map characters:
//   '#' obstacle of tile type 3          'd' deadly obstacle of type 1      'i' collision-ignore only
//   '1', '2', '4' .. '7', '9' obstacles of that tile type                  ' ' or '.' no cell
inline Tileset& BigTileset() {
    static const char* kText = R"({"image":"NavTiles.png","imagewidth":1280,"imageheight":128,
        "tilewidth":128,"tileheight":128,"tilecount":10,"tiles":[
        {"id":0,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":3}]},
        {"id":1,"properties":[{"name":"Obstacle","value":true},{"name":"Deadly","value":true},{"name":"TileType","value":1}]},
        {"id":2,"properties":[{"name":"CollisionIgnore","value":true}]},
        {"id":3,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":1}]},
        {"id":4,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":2}]},
        {"id":5,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":4}]},
        {"id":6,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":5}]},
        {"id":7,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":6}]},
        {"id":8,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":7}]},
        {"id":9,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":9}]}]})";
    static Tileset tileset;
    static Tileset& read = navtest::ReadTileset(tileset, kText);
    return read;
}

inline int TileId(char c) {
    switch (c) {
    case '#':
        return 1;
    case 'd':
        return 2;
    case 'i':
        return 3;
    case '1':
        return 4;
    case '2':
        return 5;
    case '4':
        return 6;
    case '5':
        return 7;
    case '6':
        return 8;
    case '7':
        return 9;
    case '9':
        return 10;
    default:
        return 0;
    }
}

// A behaviour that keeps the default tile-map responses and counts the contacts it hears.
class CountingBehaviour : public Behaviour {
public:
    explicit CountingBehaviour(unsigned id) : Behaviour(id, BehaviourType::Unit) {}
    static std::string_view TypeName() { return "CountingBehaviour"; }
    std::string_view Name() const override { return TypeName(); }
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }
    void OnEnvironmentCollide(Collider* collider) override {
        ++environmentContacts;
        Behaviour::OnEnvironmentCollide(collider);
    }
    void OnPlatformCollide(Collider* collider) override {
        ++platformContacts;
        Behaviour::OnPlatformCollide(collider);
    }
    int environmentContacts = 0;
    int platformContacts = 0;
};

// A layer store over a level: the navigation module holds a grid built from rows of map text, the
// level module gives the gravity. Bodies are driven through the store's own collision pass.
class MapWorld {
public:
    explicit MapWorld(const std::vector<std::string>& rows) {
        std::vector<int> data;
        for (const std::string& row : rows)
            for (char c : row)
                data.push_back(TileId(c));
        navigation.TileSet() = &BigTileset();
        navigation.MapWidth() = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        navigation.MapHeight() = static_cast<int>(rows.size());
        navigation.SetMapData(data);
        navigation.Init();
    }
    ~MapWorld() { ecs.Shutdown(); }

    const NavigationGrid& Grid() const { return navigation.Grid(); }
    glm::vec2 Centre(int x, int y) const { return Grid().CellCentre(NavNode(x, y)); }

    // A moving body at `position` with the given collider size, a Physics, a Tag and the counting
    // behaviour (subscribed through the store's Init).
    template <class C>
    unsigned Body(glm::vec2 position, glm::vec2 size, const std::string& tag = "Enemy", bool gravity = false) {
        const unsigned id = ecs.EManager().Create();
        Add<Transform>(id).Translation() = vector2D(position.x, position.y);
        Physics& physics = Add<Physics>(id);
        physics.HasGravity() = gravity;
        physics.OldTranslation() = vector2D(position.x, position.y);
        Add<Tag>(id).SetTag(tag);
        C& collider = Add<C>(id);
        collider.RidgidbodyType() = static_cast<RidgidBody>(1);
        collider.Type() = ColliderType::Square;
        collider.SetCollisionscale(vector2D(size.x, size.y));
        Add<CountingBehaviour>(id);
        return id;
    }

    template <class T>
    T& Add(unsigned id) {
        ecs.EManager().Add(id, "", std::string(T::TypeName()));
        return ecs.AddComponent<T>(id);
    }
    template <class T>
    T& Get(unsigned id) {
        return ecs.GetComponent<T>(id);
    }
    glm::vec2 Position(unsigned id) { return Get<Transform>(id).Translation().glm(); }

    qwtest::EngineHarness engine{qwtest::Modules<QWNavigationMesh, QWLevelManager>()};
    QWNavigationMesh& navigation = engine.Get<QWNavigationMesh>();
    QWLevelManager& level = engine.Get<QWLevelManager>();
    ECS ecs;
};

} // namespace collisiontest
