#include "ecs/ECS.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/Children.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Owner.h"
#include "ecs/StoreSerials.h"
#include "graphics/QWGfx.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/Scene.h"
#include "world/Collider.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderHurt.h"
#include "world/ColliderInteractive.h"
#include "world/ColliderPlatforming.h"

namespace {

// The graphics module's debug-draw switch; off while there is no graphics module.
bool GraphicsDebugDraw() {
    QWGfx* gfx = QWEngine::Instance().Get<QWGfx>();
    return gfx != nullptr && gfx->DebugDrawEnabled();
}
ECS::DebugDrawQuery gDebugDrawQuery = &GraphicsDebugDraw;

bool IsColliderType(std::uint32_t type) {
    static const std::uint32_t colliders[] = {
        ComponentTypes::IndexOf<Collider>(), ComponentTypes::IndexOf<ColliderHurt>(),
        ComponentTypes::IndexOf<ColliderPlatforming>(), ComponentTypes::IndexOf<ColliderInteractive>(),
        ComponentTypes::IndexOf<ColliderEnvironment>()};
    return std::find(std::begin(colliders), std::end(colliders), type) != std::end(colliders);
}

QWComponentFactory* Factory() { return QWEngine::Instance().Get<QWComponentFactory>(); }

// Puts colliders in the pairs' order: greater kind first, equal kinds by ascending id. Taken in
// ascending id order (as a manager lists them) and with few kinds, which is every real layer, they
// are grouped by one counting pass, so that the order costs no sort of every collider.
template <class Entry>
void OrderByKind(std::vector<Entry>& entries, std::vector<Entry>& scratch) {
    constexpr size_t kMaxKinds = 8;
    int kinds[kMaxKinds];
    size_t counts[kMaxKinds] = {};
    size_t kindCount = 0;
    bool grouped = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && !(entries[i - 1].id < entries[i].id)) {
            grouped = false;
            break;
        }
        const int* known = std::find(kinds, kinds + kindCount, entries[i].kind);
        if (known == kinds + kindCount) {
            if (kindCount == kMaxKinds) {
                grouped = false;
                break;
            }
            kinds[kindCount++] = entries[i].kind;
        }
    }
    if (!grouped) {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.kind != b.kind ? a.kind > b.kind : a.id < b.id;
        });
        return;
    }
    std::sort(kinds, kinds + kindCount, [](int a, int b) { return a > b; });
    for (const Entry& entry : entries)
        ++counts[std::find(kinds, kinds + kindCount, entry.kind) - kinds];
    size_t next[kMaxKinds];
    size_t start = 0;
    for (size_t k = 0; k < kindCount; ++k) {
        next[k] = start;
        start += counts[k];
    }
    scratch.resize(entries.size());
    for (const Entry& entry : entries)
        scratch[next[std::find(kinds, kinds + kindCount, entry.kind) - kinds]++] = entry;
    entries.swap(scratch);
}

} // namespace

EntityManager& StoreEntities(ECS* ecs) { return ecs->EManager(); }

ECS* ECS::FromSerial(uint64_t serial) { return StoreSerials::Find(serial); }

size_t ECS::TypeIndex(std::string_view typeName) { return ComponentTypes::Index(typeName); }

size_t ECS::FindTypeIndex(std::string_view typeName) {
    const std::uint32_t index = ComponentTypes::Find(typeName);
    return index == ComponentTypes::kNone ? kNoType : index;
}

ECS::ECS() { mSerial = StoreSerials::Register(this); }

ThreadPool& ECS::Thread() {
    if (mPool.WorkerCount() == 0)
        mPool.Start();
    return mPool;
}

void ECS::AddManager(std::unique_ptr<IComponentManager> manager, size_t typeIndex) {
    if (mByType.size() <= typeIndex)
        mByType.resize(typeIndex + 1, nullptr);
    mByType[typeIndex] = manager.get();
    mByName.try_emplace(manager->TypeName(), manager.get());
    mManagers.push_back(std::move(manager));
}

ECS::~ECS() {
    StoreSerials::Unregister(mSerial);
    mPool.Stop();
    // Components go before the registry and the queue they may refer to.
    mManagers.clear();
}

void ECS::SetDebugDrawQuery(DebugDrawQuery query) { gDebugDrawQuery = query != nullptr ? query : &GraphicsDebugDraw; }

bool ECS::SerialMapCollision() {
    const char* value = std::getenv("QW_SERIAL_MAP_COLLISION");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void ECS::Read(Entity* entity, rapidjson::Value& components, std::string_view source) {
    if (entity == nullptr || entity->Parent() == nullptr || !components.IsArray() || components.Empty())
        return;
    QWComponentFactory* factory = Factory();
    if (factory == nullptr)
        return;
    for (auto& element : components.GetArray()) {
        if (!element.IsObject() || !JsonHelper::IsString(element, "type")) {
            std::cout << "Skipped a component without a string \"type\" on entity " << entity->ID() << ", "
                      << entity->Name() << std::endl;
            continue;
        }
        const std::string type = JsonHelper::GetString(element, "type");
        if (!factory->Has(type)) {
            std::cout << "Skipped a component of unknown type \"" << type << "\"";
            if (!source.empty())
                std::cout << " in " << source;
            std::cout << " on entity " << entity->ID() << ", " << entity->Name() << std::endl;
            continue;
        }
        Component& component = factory->Create(type, *entity);
        component.Read(element);
        ECS* store = entity->Parent();
        store->EManager().Add(entity->ID(), entity->Name(), type);
        std::cout << "Added: " << component.Name() << "to entity with ID " << entity->ID() << ", "
                  << entity->Name() << std::endl;
    }
}

void ECS::CloneEntity(unsigned id, std::string_view name, ECS& source, unsigned sourceId) {
    QWComponentFactory* factory = Factory();
    if (factory == nullptr)
        return;
    const std::vector<std::string> types = source.EManager().Components(sourceId);
    Entity handle(id, "", this);
    for (const std::string& type : types) {
        IComponentManager* from = source.GetIComponentManager(type);
        if (from == nullptr || !from->Has(sourceId) || !factory->Has(type))
            continue;
        factory->Create(type, handle);
        IComponentManager* to = GetIComponentManager(type);
        to->CloneFrom(from, sourceId, id);
        mEntities.AddIndex(id, name, to->TypeIndex());
        if (to->TypeName() == Children::TypeName())
            RebuildChildren(id, source, sourceId);
    }
}

namespace {
// Archetypes whose children are being rebuilt right now, per store: an archetype that holds itself
// (directly or further down) as a child stops there.
std::vector<std::pair<const ECS*, std::string>>& Rebuilding() {
    thread_local std::vector<std::pair<const ECS*, std::string>> rebuilding;
    return rebuilding;
}
} // namespace

void ECS::RebuildChildren(unsigned id, ECS& source, unsigned sourceId) {
    GetComponentManager<Owner>();
    Children& clone = GetComponent<Children>(id);
    Children copied = clone;
    clone.ResetChildren();

    // Only a template of its layer's archetype store has children to rebuild. When its object file was
    // read, its children were made in the layer's live store, owned by the template's id.
    Scene* scene = source.ParentScene();
    ECSArchetype* archetypes = scene != nullptr ? scene->GetArchetypeECS() : nullptr;
    if (archetypes == nullptr || static_cast<ECS*>(archetypes) != &source)
        return;
    auto templateName = archetypes->ArchetypeNames().find(sourceId);
    if (templateName == archetypes->ArchetypeNames().end())
        return;
    ECS* live = scene->GetECS();

    auto& rebuilding = Rebuilding();
    rebuilding.emplace_back(this, templateName->second);
    struct Pop {
        std::vector<std::pair<const ECS*, std::string>>& list;
        ~Pop() { list.pop_back(); }
    } pop{rebuilding};

    Children* templateChildren = source.FindComponentManager<Children>()->Find(sourceId);
    for (size_t i = 0; i < copied.ChildrenID().size(); ++i) {
        const unsigned oldChild = copied.ChildrenID()[i];
        std::string archetype = copied.ChildArchetype(i);
        // The entity made for the template's child: alive in this store, owned by the template and of
        // the child's archetype. Anything else under that id (a reused id) is left alone.
        Owner* owner = FindComponentManager<Owner>()->Find(oldChild);
        const bool ownedByTemplate = live == this && mEntities.EntityExists(oldChild) && owner != nullptr &&
                                     owner->GetOwnerID() == sourceId;
        const std::string recorded = ownedByTemplate ? mEntities.OriginalArchetype(oldChild) : std::string();
        if (archetype.empty())
            archetype = recorded;
        if (ownedByTemplate && !archetype.empty() && recorded == archetype)
            SetToDestroyEntity(oldChild, true);
        // That entity is dealt with once: later clones build from the remembered archetype only, so an
        // entity that takes over the id later is never touched.
        if (templateChildren != nullptr && i < templateChildren->ChildrenID().size())
            templateChildren->ChildrenID()[i] = 0;
        // A child read from a child object is built from it again, with its name and own components.
        const std::string object = copied.ChildObject(i);
        if ((archetype.empty() && object.empty()) || ParentScene() == nullptr)
            continue;
        const bool loops = std::any_of(rebuilding.begin(), rebuilding.end(), [&](const auto& entry) {
            return entry.first == this && !archetype.empty() && entry.second == archetype;
        });
        if (loops) {
            std::cout << "Archetype " << archetype << " holds itself as a child; skipped" << std::endl;
            continue;
        }
        Entity child = object.empty() ? QWEntityFactory::Build(this, archetype) : QWEntityFactory::BuildObject(this, object);
        if (child.ID() == 0)
            continue;
        GetComponentManager<Owner>()->Add(child.ID()).OwnerID(id);
        // The parent's component may have moved while the child was built; look it up again.
        GetComponent<Children>(id).UpdateChildren(child.ID(), archetype, object);
        mEntities.Add<Owner>(child.ID(), child.Name());
    }
}

std::vector<Component*> ECS::GetAnEntitiesComponents(unsigned id) {
    std::vector<Component*> result;
    for (const std::string& type : mEntities.Components(id))
        result.push_back(GetComponent(type, id));
    return result;
}

Component* ECS::GetComponent(std::string_view typeName, unsigned id) {
    IComponentManager* manager = GetIComponentManager(typeName);
    return manager != nullptr ? manager->TryGet(id) : nullptr;
}

IComponentManager* ECS::GetIComponentManager(std::string_view typeName) const {
    auto found = mByName.find(typeName);
    return found == mByName.end() ? nullptr : found->second;
}

Entity ECS::GetEntity(std::string name) {
    const unsigned id = mEntities.GetIDByName(std::move(name));
    return id != 0 ? Entity(id, "", this) : Entity();
}

// Room for an entity's type list (or a copy of it), kept between frames, one per nesting level (a
// Shutdown may destroy another entity).
struct ECS::TypeList {
    explicit TypeList(ECS& ecs) : ecs(ecs) {
        if (ecs.mTypeLists.size() == ecs.mTypeListDepth)
            ecs.mTypeLists.emplace_back();
        types = &ecs.mTypeLists[ecs.mTypeListDepth++];
    }
    TypeList(ECS& ecs, unsigned id) : TypeList(ecs) { *types = ecs.mEntities.ComponentList(id); }
    ~TypeList() { --ecs.mTypeListDepth; }
    ECS& ecs;
    ComponentTypeList* types;
};

void ECS::RemoveComponentFrommanager(unsigned id, std::string_view typeName) {
    if (!typeName.empty()) {
        // Like any question about its list, this records the id when it had none.
        if (!mEntities.EntityExists(id))
            mEntities.Add(id, std::string_view());
        const std::uint32_t type = ComponentTypes::Find(typeName);
        if (type == ComponentTypes::kNone || !mEntities.ComponentList(id).Contains(type))
            return;
        for (const auto& manager : mManagers)
            if (manager && manager->TypeName() == typeName)
                manager->Remove(id);
        mEntities.RemoveComponentFromList(id, typeName);
        return;
    }
    // Every type at once: the list is taken whole, then its components are removed in its order.
    TypeList taken(*this);
    mEntities.TakeComponentList(id, *taken.types);
    for (std::uint32_t type : *taken.types)
        if (IComponentManager* manager = ManagerOfType(type))
            manager->Remove(id);
}

void ECS::RemoveAllComponentsExceptParticleEmitterProAdvancedUltraDoNotCallUnlessYouAReSUUPerCOOUL(
    unsigned id, std::string_view kept) {
    Queue([this, id, serial = mEntities.Serial(id), keptName = std::string(kept)] {
        // The entity may be gone, and its id taken by another, by the time the action runs.
        if (mEntities.Serial(id) != serial || !mEntities.EntityExists(id))
            return;
        const std::vector<std::string> types = mEntities.Components(id);
        bool any = false;
        for (const std::string& type : types) {
            // Looked up one by one: a Shutdown may remove other components of the entity.
            Component* component = GetComponent(type, id);
            if (component == nullptr)
                continue;
            any = true;
            const std::string_view name = component->Name();
            if (name == keptName || name == "Transform") {
                if (name == ParticleEmitter::TypeName())
                    static_cast<ParticleEmitter*>(component)->DestroyOnEmpty();
                continue;
            }
            const std::string componentName(name);
            component->Shutdown();
            RemoveComponentFrommanager(id, componentName);
        }
        if (!any)
            QueueDestroy(id);
    });
}

void ECS::QueueDestroy(unsigned id) {
    Queue([this, id, serial = mEntities.Serial(id)] {
        if (mEntities.Serial(id) == serial && mEntities.EntityExists(id))
            DestroyEntity(id);
    });
}

void ECS::Queue(std::function<void()> action) {
    if (!action) {
        std::cout << "ECS::Queue: empty action ignored" << std::endl;
        return;
    }
    mActions.push_back(std::move(action));
}

void ECS::RemoveEveryComponent(unsigned id) {
    for (size_t i = 0; i < mManagers.size(); ++i)
        if (mManagers[i] && mManagers[i]->Has(id))
            mManagers[i]->Remove(id);
}

void ECS::RemoveEntityfromManager(unsigned id) {
    RemoveEveryComponent(id);
    mEntities.Destroy(id);
}

void ECS::ShutdownAndRemoveAll(unsigned id) {
    const bool anyShutdown = std::any_of(mManagers.begin(), mManagers.end(), [id](const auto& manager) {
        return manager && manager->Shutdowns() && manager->Has(id);
    });
    if (anyShutdown) {
        TypeList copy(*this, id);
        const ComponentTypeList& types = *copy.types;
        for (std::uint32_t type : types) {
            IComponentManager* manager = ManagerOfType(type);
            if (manager != nullptr && manager->Shutdowns() && manager->Has(id))
                manager->Get(id)->Shutdown();
        }
        // Components added without being recorded in the entity's list are shut down too.
        for (size_t i = 0; i < mManagers.size(); ++i) {
            IComponentManager* manager = mManagers[i].get();
            if (manager == nullptr || !manager->Shutdowns() || !manager->Has(id))
                continue;
            if (std::find(types.begin(), types.end(), manager->TypeIndex()) == types.end())
                manager->Get(id)->Shutdown();
        }
    }
    RemoveComponentFrommanager(id, "");
    RemoveEveryComponent(id);
}

void ECS::DestroyEntity(unsigned id) {
    ShutdownAndRemoveAll(id);
    mEntities.Destroy(id);
}

void ECS::SetToDestroyEntity(unsigned id, bool destroy) {
    if (!HasComponent<ParticleEmitter>(id)) {
        mEntities.IntiateDestruction(id, destroy);
        return;
    }
    if (destroy)
        RemoveAllComponentsExceptParticleEmitterProAdvancedUltraDoNotCallUnlessYouAReSUUPerCOOUL(
            id, ParticleEmitter::TypeName());
}

void ECS::Update() {
    // Deferred actions, newest first; actions queued while draining run in the same drain.
    while (!mActions.empty()) {
        std::function<void()> action = std::move(mActions.back());
        mActions.pop_back();
        action();
    }

    DestroyMarked();

    // Stable insertion sort by priority: the list is nearly always sorted already.
    for (size_t i = 1; i < mManagers.size(); ++i) {
        for (size_t j = i; j > 0; --j) {
            const int left = mManagers[j - 1] ? mManagers[j - 1]->Priority() : 0;
            const int right = mManagers[j] ? mManagers[j]->Priority() : 0;
            if (left <= right)
                break;
            std::swap(mManagers[j - 1], mManagers[j]);
        }
    }

    for (size_t i = 0; i < mManagers.size(); ++i) {
        IComponentManager* manager = mManagers[i].get();
        if (manager != nullptr && manager->Updates())
            manager->UpdateAll();
    }
}

void ECS::Draw() {
    for (size_t i = 0; i < mManagers.size(); ++i) {
        IComponentManager* manager = mManagers[i].get();
        if (manager == nullptr || !manager->Draws())
            continue;
        if (IsColliderType(manager->TypeIndex()) && !gDebugDrawQuery())
            continue;
        manager->DrawAll();
    }
}

void ECS::Init() {
    for (size_t i = 0; i < mManagers.size(); ++i) {
        IComponentManager* manager = mManagers[i].get();
        if (manager != nullptr && manager->Inits())
            manager->InitAll();
    }
}

void ECS::DestroyMarked() {
    // In ascending id order.
    mDoomed.clear();
    mEntities.CollectDestroyed(mDoomed);
    // Ids far apart miss the cache one by one; asking a few ids ahead overlaps the misses.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < mDoomed.size(); ++i) {
        if (i + kAhead < mDoomed.size())
            mEntities.Prefetch(mDoomed[i + kAhead]);
        const unsigned id = mDoomed[i];
        if (mEntities.EntityExists(id) && mEntities.IsDestroyed(id))
            DestroyEntity(id);
    }
}

void ECS::Shutdown() {
    // A marked entity is skipped by the passes below: it goes now, shut down on its way out, so that
    // nothing it subscribed outlives the store.
    DestroyMarked();
    for (size_t i = 0; i < mManagers.size(); ++i) {
        IComponentManager* manager = mManagers[i].get();
        if (manager != nullptr && manager->Shutdowns())
            manager->ShutdownAll();
    }
}

void ECS::CheckCollisions() {
    // Each collider type collides only with its own kind: three pairwise, two against the tile map.
    struct TypePass {
        std::uint32_t type;
        bool map;
    };
    static const TypePass passes[] = {{ComponentTypes::IndexOf<ColliderHurt>(), false},
                                      {ComponentTypes::IndexOf<Collider>(), false},
                                      {ComponentTypes::IndexOf<ColliderInteractive>(), false},
                                      {ComponentTypes::IndexOf<ColliderEnvironment>(), true},
                                      {ComponentTypes::IndexOf<ColliderPlatforming>(), true}};
    for (const TypePass& pass : passes) {
        IComponentManager* manager = ManagerOfType(pass.type);
        if (manager == nullptr)
            continue;
        manager->UpdateAll();
        if (pass.map)
            MapPass(*manager);
        else
            PairPass(*manager);
    }
}

void ECS::CollectColliders(IComponentManager& manager) {
    manager.CollectIds(mIdScratch);
    mColliders.clear();
    for (unsigned id : mIdScratch) {
        auto* collider = static_cast<Collider*>(manager.Get(id));
        mColliders.push_back({id, static_cast<int>(collider->RidgidbodyType()), collider->IsActive()});
    }
    // Greater kind first; equal kinds by ascending id, so the order never depends on the table.
    OrderByKind(mColliders, mColliderScratch);
}

void ECS::PairPass(IComponentManager& manager) {
    CollectColliders(manager);
    // Every mover (kind 1) is tested against the colliders after it in that order; an active
    // collider of a greater kind, which sorts first, ends the pass before any test.
    size_t first = 0;
    for (; first < mColliders.size() && mColliders[first].kind > 1; ++first) {
        if (mEntities.IsActive(mColliders[first].id) && mColliders[first].active)
            return;
    }
    const size_t count = mColliders.size() - first;
    mBounds.resize(count);
    mMovers.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const ColliderEntry& entry = mColliders[first + k];
        mBounds[k] = static_cast<Collider*>(manager.Get(entry.id))->Bounds();
        mMovers[k] = entry.kind == 1 ? 1 : 0;
    }
    // Only pairs whose bounds overlap can touch; they come in the order of the full double loop.
    mBroadPhase.FindPairs(mBounds, mMovers, mPairs);
    size_t mover = static_cast<size_t>(-1);
    bool moverRuns = false;
    for (const BroadPhase::Pair& pair : mPairs) {
        const ColliderEntry p = mColliders[first + pair.first];
        if (pair.first != mover) {
            mover = pair.first;
            moverRuns = mEntities.IsActive(p.id) && p.active;
        }
        if (!moverRuns)
            continue;
        const ColliderEntry q = mColliders[first + pair.second];
        if (!mEntities.IsActive(q.id) || !q.active || q.id == p.id || mEntities.IsDestroyed(p.id))
            continue;
        // Handlers may have removed either component since the list was taken.
        Component* self = manager.TryGet(p.id);
        Component* other = manager.TryGet(q.id);
        if (self != nullptr && other != nullptr)
            static_cast<Collider*>(self)->Check(static_cast<Collider*>(other));
    }
}

void ECS::MapPass(IComponentManager& manager) {
    CollectColliders(manager);
    const bool serial = SerialMapCollision();
    const bool platforming = manager.TypeIndex() == ComponentTypes::IndexOf<ColliderPlatforming>();
    // The pool starts with the first task: a layer without moving map colliders runs no threads.
    ThreadPool* pool = nullptr;
    for (const ColliderEntry& entry : mColliders) {
        if (!mEntities.IsActive(entry.id) || !entry.active)
            continue;
        if (entry.kind != 1)
            break;
        Component* component = manager.Get(entry.id);
        std::function<void()> task;
        if (platforming)
            task = [collider = static_cast<ColliderPlatforming*>(component)] { collider->CheckMapCollision(); };
        else
            task = [collider = static_cast<ColliderEnvironment*>(component)] { collider->CheckMapCollision(); };
        if (serial) {
            task();
            continue;
        }
        if (pool == nullptr) {
            pool = &Thread();
            pool->ResetWorkerFlags();
        }
        pool->AddTask(task, false);
    }
    // The pass ends when every task has: this thread sleeps until then.
    if (pool != nullptr)
        pool->WaitIdle();
}
