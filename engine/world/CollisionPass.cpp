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

// Buffers kept between frames so that the pass allocates nothing in the steady state.
struct Buffers {
    std::vector<unsigned> ids;
    std::vector<Entry> colliders;
    std::vector<Entry> scratch;
    // The pair pass's bounds as gathered (one a collider, in id order), then in the pairs' order.
    std::vector<BoundingBox> gathered;
    std::vector<BoundingBox> bounds;
    std::vector<std::uint32_t> order;
    BroadPhase broadPhase;
    std::vector<char> movers;
    std::vector<BroadPhase::Pair> pairs;
    std::vector<MapCollider*> mapMovers;
    std::vector<MapChunk> mapChunks;
};

// Puts the colliders in the pairs' order: greater kind first, equal kinds by ascending id; with
// `withBounds` their gathered bounds follow into `bounds`. Taken in ascending id order (as a manager
// lists them) and with few kinds, which is every real layer, they are grouped by counting in the
// same visit that checks the order, so that the order costs no sort of every collider.
void OrderByKind(Buffers& b, bool withBounds) {
    const std::vector<Entry>& entries = b.colliders;
    const size_t count = entries.size();
    constexpr size_t kMaxKinds = 8;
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
    } else {
        // Each kind's first place, greater kinds first.
        size_t next[kMaxKinds];
        for (size_t k = 0; k < kindCount; ++k) {
            next[k] = 0;
            for (size_t other = 0; other < kindCount; ++other)
                if (kinds[other] > kinds[k])
                    next[k] += counts[other];
        }
        for (size_t i = 0; i < count; ++i)
            place(i, next[std::find(kinds, kinds + kindCount, entries[i].kind) - kinds]++);
    }
    b.colliders.swap(b.scratch);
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
    OrderByKind(b, withBounds);
}

// Takes one collider, with its bounds, as the manager's update pass hands it over.
void GatherCollider(void* buffers, Component& component) {
    auto& collider = static_cast<Collider&>(component);
    auto& b = *static_cast<Buffers*>(buffers);
    b.colliders.push_back({collider.ID(), static_cast<int>(collider.RidgidbodyType()), collider.IsActive()});
    b.gathered.push_back(collider.Bounds());
}

// Updates the manager's colliders and takes them, with their bounds, in the pairs' order: in the
// update's own visit when the store stayed as it was, else read anew.
void UpdateAndCollect(IComponentManager& manager, Buffers& b) {
    b.colliders.clear();
    b.gathered.clear();
    b.colliders.reserve(manager.Size());
    b.gathered.reserve(manager.Size());
    if (!manager.UpdateAllVisiting(&GatherCollider, &b)) {
        CollectColliders(manager, b, true);
        return;
    }
    OrderByKind(b, true);
}

// How many pairs ahead the pair pass fetches the colliders it will test, in a layer of more
// colliders than this (fewer stay in the caches from frame to frame).
constexpr size_t kPrefetchPairs = 4;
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
    b.movers.resize(count);
    for (size_t k = 0; k < count; ++k)
        b.movers[k] = b.colliders[first + k].kind == 1 ? 1 : 0;
    // Only pairs whose bounds overlap can touch; they come in the order of the full double loop.
    b.broadPhase.FindPairs(b.bounds, b.movers, b.pairs);
    size_t mover = static_cast<size_t>(-1);
    bool moverRuns = false;
    const size_t prefetchUntil =
        count > kPrefetchFrom && b.pairs.size() > kPrefetchPairs ? b.pairs.size() - kPrefetchPairs : 0;
    for (size_t k = 0; k < b.pairs.size(); ++k) {
        const BroadPhase::Pair& pair = b.pairs[k];
        // In a layer too large for the caches, the colliders of the next pairs are fetched from
        // memory while this pair is tested (only fetched: each pair looks its colliders up anew).
        if (k < prefetchUntil) {
            const BroadPhase::Pair& ahead = b.pairs[k + kPrefetchPairs];
            Prefetch(manager.TryGet(b.colliders[first + ahead.first].id));
            Prefetch(manager.TryGet(b.colliders[first + ahead.second].id));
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
