#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Module.h"
#include "ecs/Entity.h"

class Component;
class ECS;

// Builds entities from archetype objects, and knows which layer ("Main Game" or "UI") each archetype
// object of the objects folder belongs to.
class QWEntityFactory : public Module {
public:
    static std::string_view Name() { return "QWEntityFactory"; }

    // With a main-game layer in the current package: registers every archetype object file for its
    // layer and preloads it there. Without one it does nothing and stays uninitialised.
    void Init() override;
    void Update() override;
    // Clears the initialised flag only; the archetype map stays.
    void Shutdown() override;
    bool GetInit() const { return mInit; }

    // A handle on a fresh id of the store; nothing is recorded until a component is added.
    static Entity Create(ECS* ecs, std::string name);
    // A fresh entity cloned from the archetype (loaded into the layer's archetype store on first use) and
    // initialised; named after the archetype, or `name`. An empty archetype gives a bare entity.
    static Entity Build(ECS* ecs, std::string_view archetype);
    static Entity Build(ECS* ecs, std::string_view archetype, std::string_view name);
    // The same clone, named after the archetype, with no component initialised yet: its owner starts
    // it when it is needed (a particle effect kept for later starts with its emitter's Restart).
    static Entity BuildIdle(ECS* ecs, std::string_view archetype);
    // A fresh entity made from an entity object as layer files hold it ("name", "archetype",
    // "components"), given as JSON text, and initialised like Build's. Id 0 when the text is no object.
    static Entity BuildObject(ECS* ecs, const std::string& objectText);
    // Builds the archetype in the layer it was registered for. An unregistered archetype, or a layer
    // the current package lacks, is logged and gives an empty handle (id 0).
    Entity SpawnArchetype(std::string_view archetype);
    // The generic particle burst at the component's entity, playing `effect`.
    static Entity SpawnParticleEffectOnMe(Component& component, std::string_view effect);

    // The layer an archetype object file belongs to: "UI" for names holding "UI_", "Main Game" for the
    // rest, empty (skipped) for names holding "Tilemap" and for anything but a ".json" file name.
    static std::string LayerForFile(const std::string& fileName);
    // Names of the regular ".json" files of the objects folder, sorted; empty when the folder is missing.
    static std::vector<std::string> ObjectFiles();

    const std::unordered_map<std::string, std::string>& ArchetypeLayers() const { return mArchetypeLayers; }

private:
    void RegisterArchetype(std::string layer, std::string archetype);

    std::unordered_map<std::string, std::string> mArchetypeLayers;
    bool mInit = false;
};
