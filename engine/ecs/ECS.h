#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "core/Slot.h"
#include "core/ThreadPool.h"
#include "ecs/Component.h"
#include "ecs/ComponentManager.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/StoreOwner.h"

// The entity-component store of one scene layer: entities, one manager per component type, deferred
// actions and a worker pool for the tile-map collision checks. The store owns its managers.
class ECS {
public:
    ECS();
    virtual ~ECS();
    ECS(const ECS&) = delete;
    ECS& operator=(const ECS&) = delete;

    // Adds and reads the components of a JSON array; an element without a known "type" is skipped with
    // one line, which names `source` (the file the array came from) when there is one.
    void Read(Entity* entity, rapidjson::Value& components, std::string_view source = {});
    void CloneEntity(unsigned id, std::string_view name, ECS& source, unsigned sourceId);

    std::vector<Component*> GetAnEntitiesComponents(unsigned id);
    // The entity's component of that type; null when no manager has the name or the entity lacks it.
    Component* GetComponent(std::string_view typeName, unsigned id);
    IComponentManager* GetIComponentManager(std::string_view typeName) const;
    // The manager of a type index (ComponentTypes); null when this store has none.
    IComponentManager* ManagerOfType(std::uint32_t typeIndex) const {
        return typeIndex < mByType.size() ? mByType[typeIndex] : nullptr;
    }
    Entity GetEntity(std::string name);

    void RemoveComponentFrommanager(unsigned id, std::string_view typeName);
    void
    RemoveAllComponentsExceptParticleEmitterProAdvancedUltraDoNotCallUnlessYouAReSUUPerCOOUL(unsigned id,
                                                                                             std::string_view kept);
    // Runs the action at the start of the next Update (newest first). Empty actions are refused.
    void Queue(std::function<void()> action);
    // Destroys the entity at the start of the next Update, unless it is gone by then (its id may
    // hold another entity).
    void QueueDestroy(unsigned id);
    // Forgets the id and removes every component it still has.
    void RemoveEntityfromManager(unsigned id);
    void DestroyEntity(unsigned id);
    void SetToDestroyEntity(unsigned id, bool destroy);

    void Update();
    void Draw();
    void Init();
    // Entities marked for destruction are destroyed first (they take part in no pass); every other
    // component is shut down and stays.
    void Shutdown();

    bool EntityIsDestroyed(unsigned id) const { return mEntities.IsDestroyed(id); }
    bool EntityIsActive(unsigned id) { return mEntities.IsActive(id); }
    void SetEntityState(unsigned id, bool active) { mEntities.SetEntityState(id, active); }

    EntityManager& EManager() { return mEntities; }
    const EntityManager& EManager() const { return mEntities; }
    // The pool for the tile-map collision tasks, started on first use.
    ThreadPool& Thread();
    bool WorkersStarted() const { return mPool.WorkerCount() != 0; }
    // The layer that owns this store; null for a store of no layer.
    StoreOwner* ParentLayer() const { return mLayer; }
    // A number no other store of this process gets, now or later.
    uint64_t Serial() const { return mSerial; }
    // The living store with that serial; null once it is destroyed.
    static ECS* FromSerial(uint64_t serial);
    void SetParent(StoreOwner* layer) { mLayer = layer; }

    size_t ManagerCount() const { return mManagers.size(); }
    IComponentManager* ManagerAt(size_t index) const { return mManagers[index].get(); }
    size_t PendingActions() const { return mActions.size(); }

    // The process-wide index of a component type name: the slot of its manager in every store.
    static size_t TypeIndex(std::string_view typeName);
    // The index of a name no type has taken, or kNoType.
    static size_t FindTypeIndex(std::string_view typeName);
    static constexpr size_t kNoType = static_cast<size_t>(-1);
    template <class T>
    static size_t TypeIndexOf() {
        return ComponentTypes::IndexOf<T>();
    }

    template <class T>
    ComponentManager<T>* GetComponentManager() {
        if (auto* found = FindComponentManager<T>()) [[likely]]
            return found;
        return MakeComponentManager<T>();
    }
    template <class T>
    bool HasComponentManager() const {
        return FindComponentManager<T>() != nullptr;
    }
    template <class T>
    ComponentManager<T>* FindComponentManager() const {
        const size_t index = TypeIndexOf<T>();
        return index < mByType.size() ? static_cast<ComponentManager<T>*>(mByType[index]) : nullptr;
    }
    template <class T>
    bool HasComponent(unsigned id) const {
        auto* manager = FindComponentManager<T>();
        return manager != nullptr && manager->Has(id);
    }
    template <class T>
    T& GetComponent(unsigned id) {
        return GetComponentManager<T>()->At(id);
    }
    // The entity's T, created when it has none. The caller records the type with EManager().
    template <class T>
    T& AddComponent(unsigned id) {
        return GetComponentManager<T>()->Add(id);
    }

    // Where Draw learns whether debug drawing (colliders) is on: the graphics module's switch; off
    // while none is installed.
    static Slot<bool()> debugDrawQuery;
    // Tile-map collision tasks run on the main thread, one after the other, while the environment
    // variable QW_SERIAL_MAP_COLLISION is set to anything but "0".
    static bool SerialMapCollision();

private:
    // Shuts down (where the type has a Shutdown) and removes every component the entity holds.
    void ShutdownAndRemoveAll(unsigned id);
    // Gives a clone of an archetype template children of its own, built from the template's children.
    void RebuildChildren(unsigned id, ECS& source, unsigned sourceId);
    void RemoveEveryComponent(unsigned id);
    void AddManager(std::unique_ptr<IComponentManager> manager, size_t typeIndex);
    template <class T>
    [[gnu::noinline]] ComponentManager<T>* MakeComponentManager() {
        auto manager = std::make_unique<ComponentManager<T>>(this);
        auto* raw = manager.get();
        AddManager(std::move(manager), TypeIndexOf<T>());
        return raw;
    }
    struct TypeList;

    // Destroys every entity marked for destruction.
    void DestroyMarked();

    ThreadPool mPool;
    uint64_t mSerial = 0;
    std::vector<std::unique_ptr<IComponentManager>> mManagers;
    // The managers again, by type index and by type name (the manager's own name text).
    std::vector<IComponentManager*> mByType;
    std::unordered_map<std::string_view, IComponentManager*> mByName;
    std::deque<std::function<void()>> mActions;
    EntityManager mEntities;
    StoreOwner* mLayer = nullptr;
    // Buffers kept between frames so that the passes allocate nothing in the steady state.
    std::vector<unsigned> mDoomed;
    std::deque<ComponentTypeList> mTypeLists;
    size_t mTypeListDepth = 0;
};

template <class T>
T& Component::GetComponent() {
    return GetComponent<T>(ID());
}
template <class T>
T& Component::GetComponent(unsigned entityId) {
    ECS* ecs = ParentECS();
    if (ecs == nullptr)
        ThrowMissingComponent();
    return ecs->GetComponent<T>(entityId);
}
template <class T>
bool Component::HasComponent() {
    ECS* ecs = ParentECS();
    return ecs != nullptr && ecs->HasComponent<T>(ID());
}
template <class T>
T* Component::FindComponent() {
    ECS* ecs = ParentECS();
    ComponentManager<T>* manager = ecs != nullptr ? ecs->FindComponentManager<T>() : nullptr;
    return manager != nullptr ? manager->Find(ID()) : nullptr;
}

template <class T>
bool Entity::HasComponent() const {
    return mParent != nullptr && mParent->HasComponent<T>(mID);
}
template <class T>
T& Entity::GetComponent() {
    if (mParent == nullptr)
        ThrowMissingComponent();
    return mParent->GetComponent<T>(mID);
}
