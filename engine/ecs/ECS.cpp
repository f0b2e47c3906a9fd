#include "ecs/ECS.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/Children.h"
#include "ecs/ECSArchetype.h"
#include "ecs/LingeringType.h"
#include "ecs/Owner.h"
#include "ecs/QWComponentFactory.h"
#include "ecs/StoreLayer.h"
#include "ecs/StoreSerials.h"

namespace {

bool DebugDrawOn() {
    bool (*query)() = ECS::debugDrawQuery.Get();
    return query != nullptr && query();
}

// The running engine's component factory, or null.
QWComponentFactory* Factory() { return QWEngine::Instance().Get<QWComponentFactory>(); }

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

constinit Slot<bool()> ECS::debugDrawQuery{"debug-draw query"};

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
            Log::Line() << "Skipped a component without a string \"type\" on entity " << entity->ID() << ", "
                        << ContentName::Shown(entity->Name());
            continue;
        }
        const std::string type = JsonHelper::GetString(element, "type");
        if (!factory->Has(type)) {
            Log::Line line;
            line << "Skipped a component of unknown type \"" << ContentName::Shown(type) << "\"";
            if (!source.empty())
                line << " in " << source;
            line << " on entity " << entity->ID() << ", " << ContentName::Shown(entity->Name());
            continue;
        }
        Component& component = factory->Create(type, *entity);
        component.Read(element);
        ECS* store = entity->Parent();
        store->EManager().Add(entity->ID(), entity->Name(), type);
        Log::Line() << "Added: " << component.Name() << "to entity with ID " << entity->ID() << ", "
                    << ContentName::Shown(entity->Name());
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
    StoreOwner* owner = source.ParentLayer();
    StoreLayer* layer = StoreLayer::slot.Get();
    ECSArchetype* archetypes = owner != nullptr && layer != nullptr ? owner->ArchetypeStore() : nullptr;
    if (archetypes == nullptr || static_cast<ECS*>(archetypes) != &source)
        return;
    auto templateName = archetypes->ArchetypeNames().find(sourceId);
    if (templateName == archetypes->ArchetypeNames().end())
        return;
    ECS* live = owner->LiveStore();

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
        const bool ownedByTemplate =
            live == this && mEntities.EntityExists(oldChild) && owner != nullptr && owner->GetOwnerID() == sourceId;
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
        if ((archetype.empty() && object.empty()) || ParentLayer() == nullptr)
            continue;
        const bool loops = std::any_of(rebuilding.begin(), rebuilding.end(), [&](const auto& entry) {
            return entry.first == this && !archetype.empty() && entry.second == archetype;
        });
        // Said when the archetype was read.
        if (loops)
            continue;
        Entity child = object.empty() ? layer->BuildArchetype(this, archetype) : layer->BuildObject(this, object);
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
                if (const LingeringType* lingering = LingeringType::slot.Get();
                    lingering != nullptr && name == lingering->TypeName())
                    lingering->Linger(*component);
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
        Log::Line() << "ECS::Queue: empty action ignored";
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
    const LingeringType* lingering = LingeringType::slot.Get();
    IComponentManager* lingers = lingering != nullptr ? ManagerOfType(lingering->Type()) : nullptr;
    if (lingers == nullptr || !lingers->Has(id)) {
        mEntities.IntiateDestruction(id, destroy);
        return;
    }
    if (destroy)
        RemoveAllComponentsExceptParticleEmitterProAdvancedUltraDoNotCallUnlessYouAReSUUPerCOOUL(id,
                                                                                                 lingering->TypeName());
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
        if (manager->DrawsForDebugOnly() && !DebugDrawOn())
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
