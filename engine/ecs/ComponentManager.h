#pragma once
#include <algorithm>
#include <deque>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Time.h"
#include "ecs/Component.h"
#include "ecs/EntityManager.h"

class ECS;

// The error every component lookup raises for an entity without the component.
[[noreturn]] inline void ThrowMissingComponent() { throw std::out_of_range("invalid unordered_map<K, T> key"); }

// The entity registry of a store (defined with the store).
EntityManager& StoreEntities(ECS* ecs);

// Type-erased per-type store of components; found by its type name.
class IComponentManager {
public:
    virtual ~IComponentManager() {}
    virtual std::string_view TypeName() const = 0;
    virtual void Remove(unsigned entityId) = 0;
    virtual Component* Get(unsigned entityId) = 0;
    virtual void CloneFrom(IComponentManager* source, unsigned sourceId, unsigned targetId) = 0;
    virtual void UpdateAll() {}
    virtual void DrawAll() {}
    virtual void ShutdownAll() {}
    virtual void InitAll() {}
    virtual ECS* GetECS() const = 0;
    virtual bool Has(unsigned entityId) const = 0;
    virtual bool Updates() const = 0;
    virtual bool Draws() const = 0;
    virtual bool Inits() const = 0;
    virtual bool Shutdowns() const = 0;
    virtual int Priority() const = 0;
    // The entity's component, or null.
    virtual Component* TryGet(unsigned entityId) = 0;
    // Replaces `out` with the ids that hold a component, ascending.
    virtual void CollectIds(std::vector<unsigned>& out) const = 0;
    virtual size_t Size() const = 0;
};

// Components of type T by value, keyed by entity id. Map nodes never move, so a component's address
// stays valid until it is removed. Passes walk a snapshot of the ids in ascending order and look each
// one up again, so components may be added or removed while a pass runs.
template <class T>
class ComponentManager : public IComponentManager {
public:
    explicit ComponentManager(ECS* ecs) : mEcs(ecs) {}
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    T& Add(unsigned entityId) {
        auto found = mComponents.find(entityId);
        if (found != mComponents.end())
            return found->second;
        T& component = mComponents.try_emplace(entityId, entityId).first->second;
        InsertId(entityId);
        component.ParentManager(this);
        mPriority = component.Priority();
        mUpdates = mUpdates || kUpdates;
        mDraws = mDraws || kDraws;
        mInits = mInits || kInits;
        mShutdowns = mShutdowns || kShutdowns;
        return component;
    }

    // The entity's component; throws std::out_of_range when it has none.
    T& At(unsigned entityId) {
        auto found = mComponents.find(entityId);
        if (found == mComponents.end())
            ThrowMissingComponent();
        return found->second;
    }
    T* Find(unsigned entityId) {
        auto found = mComponents.find(entityId);
        return found == mComponents.end() ? nullptr : &found->second;
    }

    std::string_view TypeName() const override { return T::TypeName(); }
    void Remove(unsigned entityId) override {
        if (mComponents.erase(entityId) != 0) {
            auto pos = std::lower_bound(mIds.begin(), mIds.end(), entityId);
            mIds.erase(pos);
        }
    }
    Component* Get(unsigned entityId) override { return &At(entityId); }
    Component* TryGet(unsigned entityId) override { return Find(entityId); }
    bool Has(unsigned entityId) const override { return mComponents.count(entityId) != 0; }

    void CloneFrom(IComponentManager* source, unsigned sourceId, unsigned targetId) override {
        auto* typed = dynamic_cast<ComponentManager<T>*>(source);
        if (typed == nullptr)
            ThrowMissingComponent();
        T& from = typed->At(sourceId);
        T& to = At(targetId);
        to = from;
        to.SetParentID(targetId);
        to.ParentManager(this);
        std::cout << "Cloned: " << TypeName() << "from Archetype of ID" << targetId << std::endl;
    }

    void UpdateAll() override {
        Pass(true, [](T& c) { c.Update(Time::DeltaTime()); });
    }
    void DrawAll() override {
        Pass(true, [](T& c) { static_cast<const T&>(c).Draw(); });
    }
    void InitAll() override {
        Pass(false, [](T& c) { c.Init(); });
    }
    void ShutdownAll() override {
        Pass(false, [](T& c) { c.Shutdown(); });
    }

    ECS* GetECS() const override { return mEcs; }
    bool Updates() const override { return mUpdates; }
    bool Draws() const override { return mDraws; }
    bool Inits() const override { return mInits; }
    bool Shutdowns() const override { return mShutdowns; }
    int Priority() const override { return mPriority; }
    void CollectIds(std::vector<unsigned>& out) const override { out.assign(mIds.begin(), mIds.end()); }
    size_t Size() const override { return mComponents.size(); }

    // True when T (or a base below Component) overrides the operation.
    static constexpr bool kUpdates = !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
    static constexpr bool kDraws = !std::is_same_v<decltype(&T::Draw), void (Component::*)() const>;
    static constexpr bool kInits = !std::is_same_v<decltype(&T::Init), void (Component::*)()>;
    static constexpr bool kShutdowns = !std::is_same_v<decltype(&T::Shutdown), void (Component::*)()>;

private:
    void InsertId(unsigned entityId) {
        if (mIds.empty() || mIds.back() < entityId)
            mIds.push_back(entityId);
        else
            mIds.insert(std::lower_bound(mIds.begin(), mIds.end(), entityId), entityId);
    }

    // Runs `call` on every component whose entity is not destroyed (and, with checkActive, active).
    // The id snapshot buffers are kept between frames, one per nesting level.
    template <class Call>
    void Pass(bool checkActive, Call call) {
        if (mSnapshots.size() == mDepth)
            mSnapshots.emplace_back();
        std::vector<unsigned>& ids = mSnapshots[mDepth];
        ids.assign(mIds.begin(), mIds.end());
        struct Depth {
            size_t& depth;
            explicit Depth(size_t& d) : depth(d) { ++depth; }
            ~Depth() { --depth; }
        } depth(mDepth);
        EntityManager& entities = StoreEntities(mEcs);
        for (unsigned id : ids) {
            auto found = mComponents.find(id);
            if (found == mComponents.end() || entities.IsDestroyed(id))
                continue;
            if (checkActive && !entities.IsActive(id))
                continue;
            call(found->second);
        }
    }

    std::unordered_map<unsigned, T> mComponents;
    int mPriority = 0;
    bool mDraws = false;
    bool mUpdates = false;
    bool mInits = false;
    bool mShutdowns = false;
    ECS* mEcs = nullptr;
    std::vector<unsigned> mIds;
    std::deque<std::vector<unsigned>> mSnapshots;
    size_t mDepth = 0;
};
