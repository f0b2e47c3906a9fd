#pragma once
#include <algorithm>
#include <deque>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Time.h"
#include "ecs/Component.h"
#include "ecs/ComponentTypes.h"
#include "ecs/EntityManager.h"
#include "ecs/IdSet.h"
#include "ecs/IdTable.h"

class ECS;

// The error every component lookup raises for an entity without the component.
[[noreturn]] inline void ThrowMissingComponent() { throw std::out_of_range("invalid unordered_map<K, T> key"); }

// The entity registry of a store (defined with the store).
EntityManager& StoreEntities(ECS* ecs);

// Type-erased per-type store of components; found by its type (or, more slowly, its type name). The
// set of ids and the pass flags live here, so that the store's per-entity questions (Has, Shutdowns)
// need no virtual call.
class IComponentManager {
public:
    virtual ~IComponentManager() {}
    virtual std::string_view TypeName() const = 0;
    // The ComponentTypes index of TypeName().
    virtual std::uint32_t TypeIndex() const = 0;
    virtual void Remove(unsigned entityId) = 0;
    virtual Component* Get(unsigned entityId) = 0;
    virtual void CloneFrom(IComponentManager* source, unsigned sourceId, unsigned targetId) = 0;
    virtual void UpdateAll() {}
    virtual void DrawAll() {}
    virtual void ShutdownAll() {}
    virtual void InitAll() {}
    virtual ECS* GetECS() const = 0;
    bool Has(unsigned entityId) const { return mIds.Contains(entityId); }
    bool Updates() const { return mUpdates; }
    bool Draws() const { return mDraws; }
    bool Inits() const { return mInits; }
    bool Shutdowns() const { return mShutdowns; }
    int Priority() const { return mPriority; }
    // The entity's component, or null.
    virtual Component* TryGet(unsigned entityId) = 0;
    // Replaces `out` with the ids that hold a component, ascending.
    void CollectIds(std::vector<unsigned>& out) const {
        out.clear();
        mIds.ForEach([&out](unsigned id) { out.push_back(id); });
    }
    size_t Size() const { return mIds.Size(); }

protected:
    IdSet mIds;
    int mPriority = 0;
    bool mDraws = false;
    bool mUpdates = false;
    bool mInits = false;
    bool mShutdowns = false;
};

// Components of type T by value, keyed by entity id. Components live in fixed blocks that never
// move, so a component's address stays valid until it is removed; add and remove take constant time
// and reuse freed places. Passes walk a copy of the id set in ascending order and look each id up
// again, so components may be added or removed while a pass runs (the new ones wait for the next).
template <class T>
class ComponentManager : public IComponentManager {
public:
    explicit ComponentManager(ECS* ecs) : mEcs(ecs) {}
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;
    ~ComponentManager() override {
        std::vector<unsigned> ids;
        CollectIds(ids);
        for (unsigned id : ids)
            Remove(id);
    }

    T& Add(unsigned entityId) {
        // The slot's place never moves, whatever T's constructor does.
        T*& slot = mSlots.At(entityId);
        if (slot != nullptr)
            return *slot;
        T* component = Make(entityId);
        slot = component;
        mIds.Insert(entityId);
        component->ParentManager(this);
        mPriority = component->Priority();
        mUpdates = mUpdates || kUpdates;
        mDraws = mDraws || kDraws;
        mInits = mInits || kInits;
        mShutdowns = mShutdowns || kShutdowns;
        return *component;
    }

    // The entity's component; throws std::out_of_range when it has none.
    T& At(unsigned entityId) {
        T* found = Find(entityId);
        if (found == nullptr)
            ThrowMissingComponent();
        return *found;
    }
    T* Find(unsigned entityId) {
        T* const* slot = mSlots.Find(entityId);
        return slot != nullptr ? *slot : nullptr;
    }

    std::string_view TypeName() const override { return T::TypeName(); }
    std::uint32_t TypeIndex() const override { return ComponentTypes::IndexOf<T>(); }
    void Remove(unsigned entityId) override {
        T** slot = mSlots.Find(entityId);
        if (slot == nullptr || *slot == nullptr)
            return;
        T* component = *slot;
        *slot = nullptr;
        mIds.Erase(entityId);
        // Every place here holds exactly a T: no need to read the object's own table for its destructor.
        component->T::~T();
        mFree.push_back(component);
    }
    Component* Get(unsigned entityId) override { return &At(entityId); }
    Component* TryGet(unsigned entityId) override { return Find(entityId); }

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

    // True when T (or a base below Component) overrides the operation.
    static constexpr bool kUpdates = !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
    static constexpr bool kDraws = !std::is_same_v<decltype(&T::Draw), void (Component::*)() const>;
    static constexpr bool kInits = !std::is_same_v<decltype(&T::Init), void (Component::*)()>;
    static constexpr bool kShutdowns = !std::is_same_v<decltype(&T::Shutdown), void (Component::*)()>;

private:
    static constexpr size_t kBlockSize = 256;
    struct alignas(T) Cell {
        unsigned char bytes[sizeof(T)];
    };

    // A new T in a freed place, or in the next place of the newest block.
    T* Make(unsigned entityId) {
        void* place;
        if (!mFree.empty()) {
            place = mFree.back();
            mFree.pop_back();
        } else {
            if (mBlocks.empty() || mUsedInBlock == kBlockSize) {
                mBlocks.push_back(std::make_unique<Cell[]>(kBlockSize));
                mUsedInBlock = 0;
            }
            place = &mBlocks.back()[mUsedInBlock++];
        }
        try {
            return new (place) T(entityId);
        } catch (...) {
            mFree.push_back(static_cast<T*>(place));
            throw;
        }
    }

    // Runs `call` on every component whose entity is not destroyed (and, with checkActive, active).
    // The id copies are kept between frames, one per nesting level.
    template <class Call>
    void Pass(bool checkActive, Call call) {
        if (mSnapshots.size() == mDepth)
            mSnapshots.emplace_back();
        IdSet& ids = mSnapshots[mDepth];
        ids.CopyFrom(mIds);
        struct Depth {
            size_t& depth;
            explicit Depth(size_t& d) : depth(d) { ++depth; }
            ~Depth() { --depth; }
        } depth(mDepth);
        EntityManager& entities = StoreEntities(mEcs);
        ids.ForEach([&](unsigned id) {
            T* component = Find(id);
            if (component != nullptr && entities.Runs(id, checkActive))
                call(*component);
        });
    }

    IdTable<T*> mSlots;
    std::vector<std::unique_ptr<Cell[]>> mBlocks;
    size_t mUsedInBlock = 0;
    std::vector<T*> mFree;
    ECS* mEcs = nullptr;
    std::deque<IdSet> mSnapshots;
    size_t mDepth = 0;
};
