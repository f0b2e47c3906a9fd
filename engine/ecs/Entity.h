#pragma once
#include <string>

class ECS;
class ECSArchetype;

// A value handle on an entity of one store: copying it owns nothing, and it outlives its entity
// without noticing.
class Entity {
public:
    Entity() = default;
    Entity(unsigned id, ECS* ecs) : mID(id), mParent(ecs) {}
    Entity(unsigned id, std::string name, ECS* ecs) : mID(id), mName(std::move(name)), mParent(ecs) {}

    unsigned ID() const { return mID; }
    std::string& Name() { return mName; }
    const std::string& Name() const { return mName; }
    ECS* Parent() const { return mParent; }
    bool IsValid() const { return mID != 0; }

    // Makes this entity (of `ecs`) a copy of the archetype, loading the archetype's object file into
    // the layer's archetype store on first use.
    void Read(ECS* ecs, ECSArchetype* archetypes, std::string archetype);
    void Init();
    void Shutdown();
    bool IsActive();
    void SetActive(bool active);
    void Destroy();
    void Remove();

    template <class T>
    bool HasComponent() const;
    template <class T>
    T& GetComponent();

    // Loads the archetype's object file into a new template of the store, unless the store knows the
    // archetype already, is loading it right now (an archetype that spawns itself) or found no file
    // for it before (a missing file is reported once). The template id, 0 when there is none.
    static unsigned LoadArchetype(ECSArchetype& archetypes, const std::string& archetype);

    // Folder of the archetype object files, "./Data/Objects/" unless set otherwise.
    static void SetObjectsFolder(std::string folder);
    static const std::string& ObjectsFolder();

private:
    unsigned mID = 0;
    std::string mName;
    ECS* mParent = nullptr;
};
