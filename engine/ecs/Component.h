#pragma once
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/document.h>

class ECS;
class IComponentManager;

// Base of every component. A component lives by value in the manager of its type, keyed by the id
// of its entity; the manager drives it through the virtual operations below.
class Component {
public:
    explicit Component(unsigned entityId) : mEntityId(entityId) {}
    // A component that knows its manager but no entity yet.
    explicit Component(IComponentManager* manager);
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;
    virtual ~Component() {}

    virtual void Read(rapidjson::Value& object) { (void)object; }
    virtual void Update(float dt) { (void)dt; }
    virtual void Draw() const {}
    virtual void Init() {}
    virtual void Shutdown() {}
    virtual int Priority() const { return 0; }
    virtual std::string_view Name() const = 0;

    unsigned ID() const { return mEntityId; }
    unsigned& SetID() { return mEntityId; }
    void SetParentID(unsigned entityId) { mEntityId = entityId; }
    IComponentManager* Manager() const { return mManager; }
    void ParentManager(IComponentManager* manager);
    // The same for a manager whose store the caller knows.
    void ParentManager(IComponentManager* manager, ECS* ecs) {
        mManager = manager;
        mEcs = ecs;
    }

    // The store that holds this component's manager; null while the component has no manager.
    ECS* ParentECS() const { return mEcs; }
    // The archetype store of the layer that owns this component's store; null without a layer.
    ECS* ParentArchetypeECS() const;
    // The live store of the current package's layer of that name (special names as the scene manager's
    // GetScene); null when there is no scene manager or no such layer.
    static ECS* SceneSpecificECS(std::string layerName);

    bool QueuedToBeDestroyed() const;
    void DestroyParentEntity(bool destroy);
    void DestroyParentEntity(unsigned entityId, bool destroy);
    void SetEntityState(bool active);
    void SetEntityState(unsigned entityId, bool active);

    // Sibling components of the same store (defined in ecs/ECS.h).
    template <class T>
    T& GetComponent();
    template <class T>
    T& GetComponent(unsigned entityId);
    template <class T>
    bool HasComponent();
    // The entity's T, or null. Creates no manager, so the map-collision workers may call it.
    template <class T>
    T* FindComponent();

    // The member `name` of `object`, or a null value when there is none.
    static rapidjson::Value& GetMemberValue(rapidjson::Value& object, const std::string& name);
    // An array of exactly 2 (or 4) numbers; anything else gives zeros.
    static glm::vec2 readVector(rapidjson::Value& value);
    static glm::vec4 readVec4(rapidjson::Value& value);

private:
    IComponentManager* mManager = nullptr;
    // mManager's store, kept beside it: asked for on every sibling lookup.
    ECS* mEcs = nullptr;
    // Last, so that a derived component's first fields fill the space after it.
    unsigned mEntityId = 0;
};
