#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Log.h"
#include "core/Time.h"
#include "ecs/Component.h"
#include "ecs/ComponentPages.h"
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
    // What UpdateAllVisiting hands each component.
    using Visitor = void (*)(void* context, Component& component);
    // UpdateAll, handing `visit` every component held at its start, in ascending id order, each just
    // after its turn (whether its entity ran or not), so that a pass that reads the components after
    // their update reads each once. False when the store changed during the pass: the visits stopped
    // there, and the caller reads the components anew.
    virtual bool UpdateAllVisiting(Visitor visit, void* context) = 0;
    virtual void DrawAll() {}
    virtual void ShutdownAll() {}
    virtual void InitAll() {}
    ECS* GetECS() const { return mEcs; }
    bool Has(unsigned entityId) const { return mIds.Contains(entityId); }
    bool Updates() const { return mUpdates; }
    bool Draws() const { return mDraws; }
    // Drawn only while debug drawing is on.
    bool DrawsForDebugOnly() const { return mDebugOnly; }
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
    // Calls f(id) for every id that holds a component, ascending, without a copy: f must not add or
    // remove components of this type.
    template <class F>
    void ForEachId(F&& f) const {
        mIds.ForEach(f);
    }

protected:
    IdSet mIds;
    ECS* mEcs = nullptr;
    int mPriority = 0;
    bool mDraws = false;
    bool mDebugOnly = false;
    bool mUpdates = false;
    bool mInits = false;
    bool mShutdowns = false;
};

// Components of type T by value, keyed by entity id. An id below IdSet::kDenseLimit has its place in
// a page of kPlaces places (about 64 KB), so the places of neighbouring ids lie side by side and a
// pass walks the pages in id order; a larger id gets a place of its own. A page is made when its
// first component comes, not cleared (only the places that get a component are ever written), and
// given back to ComponentPages when its last one goes. A place never moves, so a component's address
// stays valid until it is removed.
//
// A pass visits, in ascending id order, the components held at its start that are still held (and
// whose entity runs) when their turn comes: one added during the pass waits for the next pass, one
// removed is not visited after its removal. The pass walks the live set itself; the first change of
// the set while a pass runs first copies the set as it stood, and the pass goes on over that copy.
template <class T>
class ComponentManager : public IComponentManager {
public:
    explicit ComponentManager(ECS* ecs) : IComponentManager(ecs), mEntities(&StoreEntities(ecs)) {
        mDebugOnly = kDebugOnly;
    }
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;
    ~ComponentManager() override {
        std::vector<unsigned> ids;
        CollectIds(ids);
        for (unsigned id : ids)
            Remove(id);
        for (Page& page : mPages)
            ReleasePage(page);
    }

    T& Add(unsigned entityId) {
        if (T* found = Find(entityId))
            return *found;
        // The place never moves, whatever T's constructor does.
        void* place = Place(entityId);
        T* component;
        try {
            component = new (place) T(entityId);
        } catch (...) {
            Unplace(entityId);
            throw;
        }
        Changing();
        mIds.Insert(entityId);
        component->ParentManager(this, mEcs);
        mPriority = component->T::Priority();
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
    // Starts fetching the place of the entity's component from memory, byte `offset` of it, without
    // asking whether it is there (a dense id whose page exists; nothing otherwise).
    void Fetch(unsigned entityId, std::size_t offset = 0) const {
        const size_t index = entityId / kPlaces;
        if (index < mPages.size() && mPages[index].cells != nullptr)
            __builtin_prefetch(mPages[index].cells[entityId % kPlaces].bytes + offset);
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
        Changing();
        mIds.Erase(entityId);
        // Every place here holds exactly a T: no need to read the object's own table for its destructor.
        component->T::~T();
        Unplace(entityId);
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
        Log::Line() << "Cloned: " << TypeName() << "from Archetype of ID" << targetId;
    }

    // Every place holds exactly a T, so the calls below name T's own operation instead of going
    // through the object's table.
    void UpdateAll() override {
        const float dt = Time::DeltaTime();
        Pass(true, [dt](T& c) { c.T::Update(dt); });
    }
    bool UpdateAllVisiting(Visitor visit, void* context) override {
        const float dt = Time::DeltaTime();
        return Pass(
            true, [dt](T& c) { c.T::Update(dt); }, [visit, context](T& c) { visit(context, c); });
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
    // True when T (or a base) declares kDrawsForDebugOnly true.
    static constexpr bool kDebugOnly = [] {
        if constexpr (requires { T::kDrawsForDebugOnly; })
            return T::kDrawsForDebugOnly;
        return false;
    }();

private:
    // A component that nearly fills whole cache lines (an eighth of them or less to spare) has them to
    // itself: its cell is padded to the lines and starts one, so that reaching one component touches
    // only its own lines, not a neighbour's as well.
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kLines = (sizeof(T) + kLine - 1) / kLine;
    static constexpr bool kWholeLines = sizeof(T) > kLine && (kLines * kLine - sizeof(T)) * 8 <= kLines* kLine;
    struct alignas(kWholeLines ? kLine : alignof(T)) Cell {
        unsigned char bytes[kWholeLines ? kLines * kLine : sizeof(T)];
    };
    static_assert(alignof(Cell) <= ComponentPages::kAlignment, "a page is not aligned enough for this type");
    // Places per page: a power of two of at least one bit word, about 64 KB of components.
    static constexpr unsigned kPlaces = std::max<unsigned>(64, std::bit_floor<unsigned>((64u << 10) / sizeof(Cell)));
    static constexpr unsigned kWordsPerPage = kPlaces / 64;
    static constexpr std::size_t kPageBytes = sizeof(Cell) * kPlaces;
    struct Page {
        Cell* cells = nullptr;
        unsigned used = 0;
    };
    // The ids a pass started with: the live set until it changes, then the copy made just before.
    struct PassView {
        IdSet copy;
        bool copied = false;
        // The ids from IdSet::kDenseLimit up, always copied (rare).
        std::vector<unsigned> high;
    };

    static T* Object(Cell* cell) { return std::launder(reinterpret_cast<T*>(cell->bytes)); }
    // The place of a dense id whose page exists.
    T* InPage(unsigned entityId) { return Object(&mPages[entityId / kPlaces].cells[entityId % kPlaces]); }

    // The place of an id without a component, made when missing.
    void* Place(unsigned entityId) {
        if (entityId >= IdSet::kDenseLimit) {
            std::unique_ptr<Cell>& cell = mHigh[entityId];
            if (!cell)
                cell = std::make_unique_for_overwrite<Cell>();
            return cell.get();
        }
        const size_t index = entityId / kPlaces;
        if (index >= mPages.size())
            mPages.resize(index + 1);
        Page& page = mPages[index];
        if (page.cells == nullptr)
            page.cells = static_cast<Cell*>(ComponentPages::Take(kPageBytes));
        ++page.used;
        return &page.cells[entityId % kPlaces];
    }
    // Frees the place of an id whose component is gone (or was never made).
    void Unplace(unsigned entityId) {
        if (entityId >= IdSet::kDenseLimit) {
            mHigh.erase(entityId);
            return;
        }
        Page& page = mPages[entityId / kPlaces];
        if (--page.used == 0)
            ReleasePage(page);
    }
    static void ReleasePage(Page& page) {
        ComponentPages::Give(page.cells, kPageBytes);
        page.cells = nullptr;
        page.used = 0;
    }

    // Called before the id set changes: the passes running now keep the set they started with.
    void Changing() {
        mEntities->NoteChange();
        if (mDepth != 0) [[unlikely]]
            KeepViews();
    }
    [[gnu::noinline]] void KeepViews() {
        // Views without a copy still see the live set, so they all started with it as it is now;
        // they lie on top of the stack.
        for (size_t depth = mDepth; depth > 0 && !mViews[depth - 1].copied; --depth) {
            mViews[depth - 1].copy.CopyDenseFrom(mIds);
            mViews[depth - 1].copied = true;
        }
    }

    struct NoVisit {
        void operator()(T&) const {}
    };

    // How many components ahead of its call a pass starts fetching one, with what its update reads
    // of its entity's other components (T::FetchForUpdate, where T has one): in a store larger than
    // the caches, far enough ahead that both have come from memory by the component's turn.
    static constexpr int kFetchAhead = 16;
    void FetchAhead(Cell* cell, unsigned entityId) const {
        __builtin_prefetch(cell);
        if constexpr (requires(const ECS* store) { T::FetchForUpdate(store, entityId); })
            T::FetchForUpdate(mEcs, entityId);
    }
    // The components a pass will take, walked kFetchAhead of them ahead of its call and fetched: it
    // runs on from one word of 64 ids into the next, so that a word's first components have come
    // by their turn as well. Only while the id set stays as the pass found it.
    struct FetchCursor {
        const ComponentManager& manager;
        const std::vector<std::uint64_t>& words;
        const EntityManager& entities;
        bool checkActive;
        bool all; // every held component, not only those whose entity runs
        // Starts just before word 0: the first Next() moves on to it.
        size_t word = static_cast<size_t>(-1);
        std::uint64_t bits = 0;

        // The bits of the ids in the word that the pass takes.
        std::uint64_t Taken(size_t index) const {
            return all ? words[index] : words[index] & entities.RunsWord(index, checkActive);
        }
        // Fetches the next component the pass takes, if any is left.
        [[gnu::always_inline]] void Next() {
            while (bits == 0) {
                if (word + 1 >= words.size())
                    return;
                bits = Taken(++word);
            }
            const unsigned bit = static_cast<unsigned>(std::countr_zero(bits));
            bits &= bits - 1;
            if (Cell* cells = manager.mPages[word / kWordsPerPage].cells)
                manager.FetchAhead(cells + (word % kWordsPerPage) * 64 + bit, static_cast<unsigned>(word * 64 + bit));
        }
    };

    // Runs `call` on every component held at the start whose entity is not destroyed (and, with
    // checkActive, active) when its turn comes. Until something changes, the walk takes 64 ids at a
    // time from the id set and the entities' run bits and calls without a lookup; after a change it
    // checks every id again before its call. `visit` gets every component held at the start, each
    // after its turn, until the first change; the result tells whether none came.
    template <class Call, class Visit = NoVisit>
    bool Pass(bool checkActive, Call call, Visit visit = {}) {
        constexpr bool kVisits = !std::is_same_v<Visit, NoVisit>;
        if (mIds.Empty())
            return true;
        if (mViews.size() == mDepth)
            mViews.emplace_back();
        PassView& view = mViews[mDepth];
        view.copied = false;
        view.high.clear();
        mIds.ForEachHigh([&view](unsigned id) { view.high.push_back(id); });
        struct Depth {
            size_t& depth;
            explicit Depth(size_t& d) : depth(d) { ++depth; }
            ~Depth() { --depth; }
        } depth(mDepth);
        EntityManager& entities = *mEntities;
        const std::uint64_t unchanged = entities.Changes();
        bool careful = false;
        FetchCursor fetch{*this, mIds.Words(), entities, checkActive, kVisits};
        for (int skipped = 0; skipped < kFetchAhead; ++skipped)
            fetch.Next();
        for (size_t word = 0;; ++word) {
            const std::vector<std::uint64_t>& words = view.copied ? view.copy.Words() : mIds.Words();
            if (word >= words.size())
                break;
            std::uint64_t left = words[word];
            if (left == 0)
                continue;
            const unsigned first = static_cast<unsigned>(word * 64);
            if (!careful) {
                Cell* cells = mPages[word / kWordsPerPage].cells + (word % kWordsPerPage) * 64;
                const std::uint64_t runs = left & entities.RunsWord(word, checkActive);
                std::uint64_t bits = kVisits ? left : runs;
                while (bits != 0) {
                    const unsigned bit = static_cast<unsigned>(std::countr_zero(bits));
                    bits &= bits - 1;
                    // A component further on is fetched from memory meanwhile.
                    fetch.Next();
                    T& component = *Object(cells + bit);
                    if (!kVisits || ((runs >> bit) & 1) != 0) {
                        call(component);
                        if (entities.Changes() != unchanged) [[unlikely]] {
                            careful = true;
                            // The ids after this one in the word have their turn still to come.
                            left = bit == 63 ? 0 : left & (~std::uint64_t{0} << (bit + 1));
                            break;
                        }
                    }
                    visit(component);
                }
                if (!careful)
                    continue;
            }
            for (; left != 0; left &= left - 1) {
                const unsigned id = first + static_cast<unsigned>(std::countr_zero(left));
                if (mIds.ContainsDense(id) && entities.Runs(id, checkActive))
                    call(*InPage(id));
            }
        }
        for (unsigned id : view.high) {
            T* component = Find(id);
            if (component != nullptr && entities.Runs(id, checkActive)) {
                call(*component);
                careful = careful || entities.Changes() != unchanged;
            }
            if (component != nullptr && !careful)
                visit(*component);
        }
        return !careful;
    }

    EntityManager* mEntities;
    std::vector<Page> mPages;
    std::unordered_map<unsigned, std::unique_ptr<Cell>> mHigh;
    std::deque<PassView> mViews;
    size_t mDepth = 0;
};
