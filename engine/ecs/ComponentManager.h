#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Time.h"
#include "ecs/Component.h"
#include "ecs/ComponentTypes.h"
#include "ecs/EntityManager.h"
#include "ecs/IdSet.h"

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
    explicit IComponentManager(ECS* ecs) : mEcs(ecs) {}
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
    ECS* GetECS() const { return mEcs; }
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
    ECS* mEcs = nullptr;
    int mPriority = 0;
    bool mDraws = false;
    bool mUpdates = false;
    bool mInits = false;
    bool mShutdowns = false;
};

// Components of type T by value, keyed by entity id. An id below IdSet::kDenseLimit has its place in
// a page of 1024 places, so the places of neighbouring ids lie side by side and a pass walks the
// pages in id order; a larger id gets a place of its own. A page is not cleared when it is made: only
// the places that get a component are ever written. A place
// never moves, so a component's address stays valid until it is removed. Passes walk a copy of the id
// set in ascending order, so components may be added or removed while a pass runs: one added waits
// for the next pass, one removed is not visited after its removal.
template <class T>
class ComponentManager : public IComponentManager {
public:
    explicit ComponentManager(ECS* ecs) : IComponentManager(ecs) {}
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;
    ~ComponentManager() override {
        std::vector<unsigned> ids;
        CollectIds(ids);
        for (unsigned id : ids)
            Remove(id);
    }

    T& Add(unsigned entityId) {
        if (T* found = Find(entityId))
            return *found;
        // The place never moves, whatever T's constructor does.
        T* component = new (Place(entityId)) T(entityId);
        mIds.Insert(entityId);
        component->ParentManager(this, mEcs);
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
        if (found == nullptr) [[unlikely]]
            ThrowMissingComponent();
        return *found;
    }
    T* Find(unsigned entityId) {
        if (entityId < IdSet::kDenseLimit) [[likely]]
            return mIds.ContainsDense(entityId) ? InPage(entityId) : nullptr;
        auto found = mHigh.find(entityId);
        return found != mHigh.end() && mIds.Contains(entityId) ? Object(found->second.get()) : nullptr;
    }

    std::string_view TypeName() const override { return T::TypeName(); }
    std::uint32_t TypeIndex() const override { return ComponentTypes::IndexOf<T>(); }
    void Remove(unsigned entityId) override {
        T* component = Find(entityId);
        if (component == nullptr)
            return;
        mIds.Erase(entityId);
        // Every place here holds exactly a T: no need to read the object's own table for its destructor.
        component->T::~T();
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
        to.ParentManager(this, mEcs);
        std::cout << "Cloned: " << TypeName() << "from Archetype of ID" << targetId << std::endl;
    }

    // Every place holds exactly a T, so the calls below name T's own operation instead of going
    // through the object's table.
    void UpdateAll() override {
        const float dt = Time::DeltaTime();
        Pass(true, [dt](T& c) { c.T::Update(dt); });
    }
    void DrawAll() override {
        Pass(true, [](T& c) { static_cast<const T&>(c).T::Draw(); });
    }
    void InitAll() override {
        Pass(false, [](T& c) { c.T::Init(); });
    }
    void ShutdownAll() override {
        Pass(false, [](T& c) { c.T::Shutdown(); });
    }

    // True when T (or a base below Component) overrides the operation.
    static constexpr bool kUpdates = !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
    static constexpr bool kDraws = !std::is_same_v<decltype(&T::Draw), void (Component::*)() const>;
    static constexpr bool kInits = !std::is_same_v<decltype(&T::Init), void (Component::*)()>;
    static constexpr bool kShutdowns = !std::is_same_v<decltype(&T::Shutdown), void (Component::*)()>;

private:
    static constexpr unsigned kPageSize = 1024;
    struct alignas(T) Cell {
        unsigned char bytes[sizeof(T)];
    };
    static T* Object(Cell* cell) { return std::launder(reinterpret_cast<T*>(cell->bytes)); }
    // The place of a dense id whose page exists.
    T* InPage(unsigned entityId) { return Object(&mPages[entityId / kPageSize][entityId % kPageSize]); }

    // The place of an id without a component, made when missing.
    Cell* Place(unsigned entityId) {
        if (entityId >= IdSet::kDenseLimit) {
            std::unique_ptr<Cell>& cell = mHigh[entityId];
            if (!cell)
                cell = std::make_unique_for_overwrite<Cell>();
            return cell.get();
        }
        const size_t page = entityId / kPageSize;
        if (page >= mPages.size())
            mPages.resize(page + 1);
        if (!mPages[page])
            mPages[page] = std::make_unique_for_overwrite<Cell[]>(kPageSize);
        return &mPages[page][entityId % kPageSize];
    }

    // Runs `call` on every component held at the start whose entity is not destroyed (and, with
    // checkActive, active) when its turn comes. The id copies are kept between frames, one per nesting
    // level.
    template <class Call>
    void Pass(bool checkActive, Call call) {
        if (mIds.Empty())
            return;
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
        const std::vector<std::uint64_t>& words = ids.Words();
        for (size_t word = 0; word < words.size(); ++word) {
            for (std::uint64_t bits = words[word]; bits != 0; bits &= bits - 1) {
                const unsigned id = static_cast<unsigned>(word * 64) + static_cast<unsigned>(std::countr_zero(bits));
                // Pages and live words are read again for every id: the call may have changed them.
                if (mIds.ContainsDense(id) && entities.Runs(id, checkActive))
                    call(*InPage(id));
            }
        }
        ids.ForEachHigh([&](unsigned id) {
            T* component = Find(id);
            if (component != nullptr && entities.Runs(id, checkActive))
                call(*component);
        });
    }

    std::vector<std::unique_ptr<Cell[]>> mPages;
    std::unordered_map<unsigned, std::unique_ptr<Cell>> mHigh;
    std::deque<IdSet> mSnapshots;
    size_t mDepth = 0;
};
