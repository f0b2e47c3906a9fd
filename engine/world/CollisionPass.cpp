#include "world/CollisionPass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/ThreadPool.h"
#include "ecs/BroadPhase.h"
#include "ecs/ComponentTypes.h"
#include "ecs/ECS.h"
#include "world/Collider.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderHurt.h"
#include "world/ColliderInteractive.h"
#include "world/ColliderPlatforming.h"
#include "world/MapCollider.h"

namespace {

// A collider as the pass orders it: its entity, its collision role and its active flag.
struct Entry {
    unsigned id;
    int kind;
    bool active;
};

// A run of moving map colliders that one worker tests against the map.
struct MapChunk {
    MapCollider* const* first;
    size_t count;
};

constexpr size_t kMaxKinds = 8;

// How a manager's colliders were grouped last time: each kind's first place and count. While the
// kinds and their counts stay as they were, the next update's visit puts each collider straight
// into its place, with no second pass over them all to group them.
struct Layout {
    const IComponentManager* manager = nullptr;
    size_t total = 0;
    size_t kindCount = 0;
    int kinds[kMaxKinds] = {};
    size_t first[kMaxKinds] = {};
    size_t end[kMaxKinds] = {};
};

// A visit that places colliders as the layout says: the next free place of each kind, how many were
// placed and the last id placed (ids come ascending), and whether every collider so far fitted.
struct Placing {
    const Layout* layout = nullptr;
    size_t next[kMaxKinds] = {};
    size_t count = 0;
    unsigned lastId = 0;
    bool fits = true;
};

// Buffers kept between frames so that the pass allocates nothing in the steady state.
struct Buffers {
    std::vector<unsigned> ids;
    std::vector<Entry> colliders;
    std::vector<Entry> scratch;
    // Where each collider was when the pass took it, in the pairs' order: only to fetch a pair's
    // colliders ahead of its test (each test looks them up anew). Empty when they were read anew.
    std::vector<const Component*> placed;
    // The pair pass's bounds as gathered (one a collider, in id order), then in the pairs' order.
    std::vector<BoundingBox> gathered;
    std::vector<BoundingBox> bounds;
    std::vector<std::uint32_t> order;
    BroadPhase broadPhase;
    std::vector<char> movers;
    std::vector<BroadPhase::Pair> pairs;
    std::vector<MapCollider*> mapMovers;
    std::vector<MapChunk> mapChunks;
    // The layouts of the last few pair-pass managers (of every store this thread passes).
    Layout layouts[16];
    size_t nextLayout = 0;
    Placing placing;
};

Layout& LayoutOf(Buffers& b, const IComponentManager& manager) {
    for (Layout& layout : b.layouts)
        if (layout.manager == &manager)
            return layout;
    Layout& taken = b.layouts[b.nextLayout++ % std::size(b.layouts)];
    taken = Layout{};
    taken.manager = &manager;
    return taken;
}

// Keeps the grouping just made for the manager's next pass (none when it was not grouped by counting).
void KeepLayout(Buffers& b, const IComponentManager& manager, const int* kinds, const size_t* first,
                const size_t* counts, size_t kindCount, bool grouped) {
    Layout& layout = LayoutOf(b, manager);
    layout.kindCount = grouped ? kindCount : 0;
    layout.total = b.colliders.size();
    for (size_t k = 0; k < layout.kindCount; ++k) {
        layout.kinds[k] = kinds[k];
        layout.first[k] = first[k];
        layout.end[k] = first[k] + counts[k];
    }
}

// Puts the colliders in the pairs' order: greater kind first, equal kinds by ascending id; with
// `withBounds` their gathered bounds follow into `bounds`. Taken in ascending id order (as a manager
// lists them) and with few kinds, which is every real layer, they are grouped by counting in the
// same visit that checks the order, so that the order costs no sort of every collider.
void OrderByKind(const IComponentManager& manager, Buffers& b, bool withBounds) {
    const std::vector<Entry>& entries = b.colliders;
    const size_t count = entries.size();
    int kinds[kMaxKinds];
    size_t counts[kMaxKinds] = {};
    size_t kindCount = 0;
    bool grouped = true;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && !(entries[i - 1].id < entries[i].id)) {
            grouped = false;
            break;
        }
        const size_t known = static_cast<size_t>(std::find(kinds, kinds + kindCount, entries[i].kind) - kinds);
        if (known == kindCount) {
            if (kindCount == kMaxKinds) {
                grouped = false;
                break;
            }
            kinds[kindCount++] = entries[i].kind;
        }
        ++counts[known];
    }
    b.scratch.resize(count);
    if (withBounds)
        b.bounds.resize(count);
    auto place = [&b, withBounds](size_t from, size_t to) {
        b.scratch[to] = b.colliders[from];
        if (withBounds)
            b.bounds[to] = b.gathered[from];
    };
    if (!grouped) {
        b.order.resize(count);
        for (size_t i = 0; i < count; ++i)
            b.order[i] = static_cast<std::uint32_t>(i);
        std::sort(b.order.begin(), b.order.end(), [&entries](std::uint32_t x, std::uint32_t y) {
            const Entry& a = entries[x];
            const Entry& c = entries[y];
            return a.kind != c.kind ? a.kind > c.kind : a.id < c.id;
        });
        for (size_t k = 0; k < count; ++k)
            place(b.order[k], k);
    }
    // Each kind's first place, greater kinds first.
    size_t first[kMaxKinds];
    size_t next[kMaxKinds];
    for (size_t k = 0; grouped && k < kindCount; ++k) {
        first[k] = 0;
        for (size_t other = 0; other < kindCount; ++other)
            if (kinds[other] > kinds[k])
                first[k] += counts[other];
        next[k] = first[k];
    }
    if (grouped)
        for (size_t i = 0; i < count; ++i)
            place(i, next[std::find(kinds, kinds + kindCount, entries[i].kind) - kinds]++);
    b.colliders.swap(b.scratch);
    // Only the pair passes take their colliders in the update's visit.
    if (withBounds)
        KeepLayout(b, manager, kinds, first, counts, kindCount, grouped);
}

// The manager's colliders in the pairs' order, with their bounds when `withBounds` is set. A
// manager is reached through its type index and its virtual lookups: a store may hold a type derived
// from the collider type under its name.
void CollectColliders(IComponentManager& manager, Buffers& b, bool withBounds) {
    manager.CollectIds(b.ids);
    b.colliders.clear();
    b.gathered.clear();
    for (unsigned id : b.ids) {
        auto* collider = static_cast<Collider*>(manager.Get(id));
        b.colliders.push_back({id, static_cast<int>(collider->RidgidbodyType()), collider->IsActive()});
        if (withBounds)
            b.gathered.push_back(collider->Bounds());
    }
    OrderByKind(manager, b, withBounds);
}

// Takes one collider, with its bounds, as the manager's update pass hands it over.
void GatherCollider(void* buffers, Component& component) {
    auto& collider = static_cast<Collider&>(component);
    auto& b = *static_cast<Buffers*>(buffers);
    b.colliders.push_back({collider.ID(), static_cast<int>(collider.RidgidbodyType()), collider.IsActive()});
    b.gathered.push_back(collider.Bounds());
}

// Takes one collider, with its bounds, straight into the place the last grouping gives its kind.
void PlaceCollider(void* buffers, Component& component) {
    auto& collider = static_cast<Collider&>(component);
    auto& b = *static_cast<Buffers*>(buffers);
    Placing& placing = b.placing;
    if (!placing.fits)
        return;
    const Layout& layout = *placing.layout;
    const int kind = static_cast<int>(collider.RidgidbodyType());
    const size_t k = static_cast<size_t>(std::find(layout.kinds, layout.kinds + layout.kindCount, kind) - layout.kinds);
    const unsigned id = collider.ID();
    if (k == layout.kindCount || placing.next[k] == layout.end[k] || (placing.count != 0 && !(placing.lastId < id))) {
        placing.fits = false;
        return;
    }
    const size_t place = placing.next[k]++;
    b.colliders[place] = {id, kind, collider.IsActive()};
    b.bounds[place] = collider.Bounds();
    b.placed[place] = &collider;
    placing.lastId = id;
    ++placing.count;
}

// Updates the manager's colliders and takes them, with their bounds, in the pairs' order: in the
// update's own visit when the store stayed as it was (each straight into its place while the kinds
// keep the counts of the last pass), else read anew.
void UpdateAndCollect(IComponentManager& manager, Buffers& b) {
    b.gathered.clear();
    b.placed.clear();
    const Layout& layout = LayoutOf(b, manager);
    if (layout.kindCount != 0 && layout.total == manager.Size()) {
        // Every place is written by the visit: kept as they are, not cleared first.
        b.colliders.resize(layout.total);
        b.bounds.resize(layout.total);
        b.placed.resize(layout.total);
        b.placing = Placing{};
        b.placing.layout = &layout;
        for (size_t k = 0; k < layout.kindCount; ++k)
            b.placing.next[k] = layout.first[k];
        if (manager.UpdateAllVisiting(&PlaceCollider, &b) && b.placing.fits && b.placing.count == layout.total)
            return;
        // Something changed: the colliders are read anew (each was updated once).
        b.placed.clear();
        CollectColliders(manager, b, true);
        return;
    }
    b.colliders.clear();
    b.colliders.reserve(manager.Size());
    b.gathered.reserve(manager.Size());
    if (!manager.UpdateAllVisiting(&GatherCollider, &b)) {
        CollectColliders(manager, b, true);
        return;
    }
    OrderByKind(manager, b, true);
}

// How many pairs ahead the pair pass fetches the colliders it will test, in a layer of more
// colliders than this (fewer stay in the caches from frame to frame). A mover is fetched further
// ahead, and then who hears of its contacts: the list, then its first callback, each once what
// holds it has arrived.
constexpr size_t kPrefetchPairs = 12;
constexpr size_t kMoverAhead = 30;
constexpr size_t kListAhead = 21;
constexpr size_t kListenerAhead = 12;
constexpr size_t kPrefetchFrom = 4096;

// Starts fetching the first two cache lines of a collider: what a tested pair reads of it.
void Prefetch(const Component* collider) {
    if (collider == nullptr)
        return;
    __builtin_prefetch(collider);
    __builtin_prefetch(reinterpret_cast<const char*>(collider) + 64);
}

void PairPass(ECS& ecs, IComponentManager& manager, Buffers& b) {
    UpdateAndCollect(manager, b);
    const EntityManager& entities = ecs.EManager();
    // Every mover (kind 1) is tested against the colliders after it in that order; an active
    // collider of a greater kind, which sorts first, ends the pass before any test.
    size_t first = 0;
    for (; first < b.colliders.size() && b.colliders[first].kind > 1; ++first) {
        if (entities.IsActive(b.colliders[first].id) && b.colliders[first].active)
            return;
    }
    const size_t count = b.colliders.size() - first;
    // The colliders that sort before the pairs' range take part in no pair.
    b.bounds.erase(b.bounds.begin(), b.bounds.begin() + static_cast<std::ptrdiff_t>(first));
    // The movers lead the range, as their kind sorts before the lesser ones.
    const auto range = b.colliders.begin() + static_cast<std::ptrdiff_t>(first);
    const size_t movers = static_cast<size_t>(
        std::partition_point(range, b.colliders.end(), [](const Entry& entry) { return entry.kind == 1; }) - range);
    b.movers.assign(count, 0);
    std::fill(b.movers.begin(), b.movers.begin() + static_cast<std::ptrdiff_t>(movers), 1);
    // Only pairs whose bounds overlap can touch; they come in the order of the full double loop.
    b.broadPhase.FindPairs(b.bounds, b.movers, b.pairs);
    size_t mover = static_cast<size_t>(-1);
    bool moverRuns = false;
    const bool fetching = count > kPrefetchFrom && !b.placed.empty();
    const size_t pairCount = b.pairs.size();
    // The colliders stay where the update found them until a handler adds or removes a component.
    const std::uint64_t unchanged = entities.Changes();
    const BroadPhase::Pair* pairs = b.pairs.data();
    const Component* const* placed = fetching ? b.placed.data() + first : nullptr;
    // The mover of the pair `ahead` places on, when it is not the one of the pair before.
    auto newMoverAhead = [pairs, placed, pairCount](size_t k, size_t ahead) -> const Component* {
        if (k + ahead >= pairCount || pairs[k + ahead].first == pairs[k + ahead - 1].first)
            return nullptr;
        return placed[pairs[k + ahead].first];
    };
    for (size_t k = 0; k < pairCount; ++k) {
        const BroadPhase::Pair& pair = b.pairs[k];
        // In a layer too large for the caches, the colliders of the next pairs are fetched from
        // memory while this pair is tested (only fetched: each pair looks its colliders up anew).
        if (fetching) {
            if (k + kPrefetchPairs < pairCount)
                Prefetch(placed[pairs[k + kPrefetchPairs].second]);
            Prefetch(newMoverAhead(k, kMoverAhead));
            // Reading a collider needs it still in its place.
            if (entities.Changes() == unchanged) {
                if (const Component* next = newMoverAhead(k, kListAhead))
                    static_cast<const Collider*>(next)->FetchListenerList();
                if (const Component* next = newMoverAhead(k, kListenerAhead))
                    static_cast<const Collider*>(next)->FetchFirstListener();
            }
        }
        const Entry p = b.colliders[first + pair.first];
        if (pair.first != mover) {
            mover = pair.first;
            moverRuns = entities.IsActive(p.id) && p.active;
        }
        if (!moverRuns)
            continue;
        const Entry q = b.colliders[first + pair.second];
        if (!entities.IsActive(q.id) || !q.active || q.id == p.id || entities.IsDestroyed(p.id))
            continue;
        // Handlers may have removed either component since the list was taken.
        Component* self = manager.TryGet(p.id);
        Component* other = manager.TryGet(q.id);
        if (self != nullptr && other != nullptr)
            static_cast<Collider*>(self)->Check(static_cast<Collider*>(other));
    }
}

// Each worker takes a few runs of movers, so that a pass costs a few hand-overs, not one a mover.
constexpr size_t kMapChunksPerWorker = 2;
// A run holds at least this many movers (but for the last): waking a worker costs about what the
// map test of a few dozen movers does, so a layer of few movers wakes few workers.
constexpr size_t kMinMoversPerChunk = 32;

template <class T>
void MapPass(ECS& ecs, IComponentManager& manager, Buffers& b) {
    CollectColliders(manager, b, false);
    const EntityManager& entities = ecs.EManager();
    b.mapMovers.clear();
    for (const Entry& entry : b.colliders) {
        if (!entities.IsActive(entry.id) || !entry.active)
            continue;
        if (entry.kind != 1)
            break;
        b.mapMovers.push_back(static_cast<T*>(manager.Get(entry.id)));
    }
    if (b.mapMovers.empty())
        return;
    if (ECS::SerialMapCollision()) {
        for (MapCollider* collider : b.mapMovers)
            collider->CheckMapCollision();
        return;
    }
    // The pool starts with the first task: a layer without moving map colliders runs no threads.
    ThreadPool& pool = ecs.Thread();
    pool.ResetWorkerFlags();
    const size_t bySize = (b.mapMovers.size() + kMinMoversPerChunk - 1) / kMinMoversPerChunk;
    const size_t chunks = std::min(bySize, std::max<size_t>(1, pool.WorkerCount()) * kMapChunksPerWorker);
    const size_t perChunk = (b.mapMovers.size() + chunks - 1) / chunks;
    b.mapChunks.clear();
    for (size_t start = 0; start < b.mapMovers.size(); start += perChunk)
        b.mapChunks.push_back({b.mapMovers.data() + start, std::min(perChunk, b.mapMovers.size() - start)});
    // Fewer runs than workers: each task wakes one worker, so that no more wake than there are runs.
    // Otherwise every worker is woken at once, after the last task is queued.
    const bool wakeAll = b.mapChunks.size() >= pool.WorkerCount();
    for (const MapChunk& chunk : b.mapChunks)
        pool.AddTask(
            [run = &chunk] {
                for (size_t i = 0; i < run->count; ++i)
                    run->first[i]->CheckMapCollision();
            },
            wakeAll);
    if (wakeAll)
        pool.NotifyAll();
    // The pass ends when every task has: this thread sleeps until then.
    pool.WaitIdle();
}

template <class T>
void Pairwise(ECS& ecs, Buffers& b) {
    if (IComponentManager* manager = ecs.ManagerOfType(ComponentTypes::IndexOf<T>()))
        PairPass(ecs, *manager, b);
}

template <class T>
void AgainstTheMap(ECS& ecs, Buffers& b) {
    if (IComponentManager* manager = ecs.ManagerOfType(ComponentTypes::IndexOf<T>())) {
        manager->UpdateAll();
        MapPass<T>(ecs, *manager, b);
    }
}

} // namespace

void CheckCollisions(ECS& ecs) {
    thread_local Buffers buffers;
    Pairwise<ColliderHurt>(ecs, buffers);
    Pairwise<Collider>(ecs, buffers);
    Pairwise<ColliderInteractive>(ecs, buffers);
    AgainstTheMap<ColliderEnvironment>(ecs, buffers);
    AgainstTheMap<ColliderPlatforming>(ecs, buffers);
}
