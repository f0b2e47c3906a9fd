/*
 * Carries out the editor's changes to entities and components, and takes them back. Stores and
 * entities are named by serial numbers, looked up again at each run, so a change whose target is
 * gone is skipped. Actions that create or restore an entity record its id and serial in a Cell
 * through Follow, and later actions find it there even when the id differs. Backup and
 * BackupComponent copy into a separate store and must run before the deletion; the restore actions
 * clone from that store into the live one.
 */
#include "editor/ObjectActions.h"

#include <algorithm>
#include <cstdint>

#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/Children.h"
#include "ecs/ComponentTypeList.h"
#include "ecs/ComponentTypes.h"
#include "ecs/ECS.h"
#include "ecs/EntityManager.h"
#include "ecs/Owner.h"
#include "ecs/Transform.h"
#include "editor/ObjectFile.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"

namespace ObjectActions {

namespace {

// Callers test the result for null before they use the factory.
QWComponentFactory* Factory() { return QWEngine::Instance().Get<QWComponentFactory>(); }

// The store and the cell's entity, when both are still there; else null and one line.
ECS* LiveCell(std::uint64_t store, const IdCell& cell, const char* action) {
    ECS* found = LiveStore(store, action);
    if (found == nullptr)
        return nullptr;
    // The id alone is not enough, since it may stand for another entity by now: a cell noted as
    // entity 7 with serial 3 is skipped when Serial(7) gives 4.
    if (cell.id == 0 || found->EManager().Serial(cell.id) != cell.serial || !found->EManager().EntityExists(cell.id)) {
        Log::Line() << action << ": entity " << cell.id << " no longer exists; the change is skipped";
        return nullptr;
    }
    return found;
}

// A new entity of `store` copied from the backup; its id.
unsigned Restore(ECS& store, ECS& backup, unsigned backupId, unsigned deletedId) {
    // Create picks the id, so it need not equal deletedId; both callers pass the result to Follow.
    const unsigned id = store.EManager().Create();
    const std::string name = backup.EManager().NameOf(backupId);
    store.CloneEntity(id, name, backup, backupId);
    store.EManager().Add(id, name, std::string_view());
    store.EManager().AddArchtype(id, backup.EManager().OriginalArchetype(backupId));
    // A copy made outside an archetype store loses its children list: it is put back, and the children
    // still owned by the deleted entity belong to the restored one.
    ComponentManager<Children>* kept = backup.FindComponentManager<Children>();
    if (Children* children = kept != nullptr ? kept->Find(backupId) : nullptr) {
        store.GetComponent<Children>(id) = *children;
        // Only children whose Owner still names the deleted entity are moved over. If entity 5
        // comes back as 9, a child owned by 5 gets owner 9, while a listed child now owned by 2
        // keeps it.
        if (ComponentManager<Owner>* owners = store.FindComponentManager<Owner>())
            for (unsigned child : children->ChildrenID())
                if (Owner* owner = owners->Find(child); owner != nullptr && owner->GetOwnerID() == deletedId)
                    owner->OwnerID(id);
    }
    return id;
}

} // namespace

// Id and serial are written together, since LiveCell compares them as a pair. The entity must
// already exist in the store, so that the serial read is its own.
void Follow(IdCell& cell, const ECS& store, unsigned id) {
    cell.id = id;
    cell.serial = store.EManager().Serial(id);
}

ECS* LiveStore(std::uint64_t store, const char* action) {
    // Serial 0 means no store and is not looked up; it ends in the same log line as a store that
    // is gone.
    ECS* found = store != 0 ? ECS::FromSerial(store) : nullptr;
    if (found == nullptr)
        Log::Line() << action << ": the layer's entity store no longer exists; the change is skipped";
    return found;
}

// The same test as LiveCell, for an entity named by a handle. The actions here only read handles,
// whereas they update a Cell when an entity comes back under another id.
ECS* Live(const ComponentHandle& entity, const char* action) {
    ECS* store = LiveStore(entity.StoreSerial(), action);
    if (store == nullptr)
        return nullptr;
    const EntityManager& entities = store->EManager();
    if (entity.Entity() == 0 || entities.Serial(entity.Entity()) != entity.EntitySerial() ||
        !entities.EntityExists(entity.Entity())) {
        Log::Line() << action << ": entity " << entity.Entity() << " no longer exists; the change is skipped";
        return nullptr;
    }
    return store;
}

void SetSelectedEntity(unsigned& selected, unsigned id) { selected = id; }

void RenameEntityAction(const std::string& name, const ComponentHandle& entity) {
    if (ECS* store = Live(entity, "Change Entity Name"))
        store->EManager().UpdateName(entity.Entity(), name);
}

void AddComponentAction(const std::string& type, const ComponentHandle& entity) {
    ECS* store = Live(entity, "Add Component");
    QWComponentFactory* factory = Factory();
    // A missing factory or unknown type ends the action without a log line; only a missing store
    // or entity is reported, by Live.
    if (store == nullptr || factory == nullptr || !factory->Has(type))
        return;
    Entity handle(entity.Entity(), store);
    factory->Create(type, handle).Init();
    store->EManager().Add(entity.Entity(), type);
}

// Differs from AddComponentAction in that Init is not called on the new component.
void AddBehaviourAction(const ComponentHandle& entity, const std::string& type) {
    ECS* store = Live(entity, "Add Component");
    QWComponentFactory* factory = Factory();
    if (store == nullptr || factory == nullptr || !factory->Has(type))
        return;
    Entity handle(entity.Entity(), store);
    factory->Create(type, handle);
    store->EManager().Add(entity.Entity(), type);
}

// A skipped call is logged as "Add Component", the change it takes back, just as DestroyCreated
// logs "Create Entity".
void RemoveComponentAction(const ComponentHandle& entity, const std::string& type) {
    if (ECS* store = Live(entity, "Add Component"))
        store->RemoveComponentFrommanager(entity.Entity(), type);
}

// Returns the id of a new backup entity holding only this component, or 0 when there is nothing to
// copy: an unknown type, no manager for it, or an entity without it.
unsigned BackupComponent(ECS& backup, ECS& live, unsigned id, const std::string& type) {
    QWComponentFactory* factory = Factory();
    IComponentManager* from = live.GetIComponentManager(type);
    if (factory == nullptr || !factory->Has(type) || from == nullptr || !from->Has(id))
        return 0;
    const unsigned backupId = backup.EManager().Create();
    Entity handle(backupId, &backup);
    // Create comes first so that the backup store has a manager and a component of this type for
    // CloneFrom to fill; the manager is used below without a null test.
    factory->Create(type, handle);
    backup.GetIComponentManager(type)->CloneFrom(from, id, backupId);
    return backupId;
}

// Gives the index to hand to RestoreComponentAction, so it has to be read before the component is
// removed. In a list A, B, C the place of B is 1; a type not in the list gives 3, the list's size,
// which MoveInList treats as the end.
size_t PlaceInList(ECS& store, unsigned id, const std::string& type) {
    const ComponentTypeList& list = store.EManager().ComponentList(id);
    return static_cast<size_t>(std::find(list.begin(), list.end(), ComponentTypes::Find(type)) - list.begin());
}

namespace {

// Moves the type to `place` in the entity's component list, keeping the order of the others.
void MoveInList(EntityManager& entities, unsigned id, std::uint32_t type, size_t place) {
    // Takes the list out and adds the types back one by one, with `at` counting only the other
    // types. For A, C, B with B going to place 1: A is added, then at C the count is 1, so B goes
    // in before C, giving A, B, C.
    ComponentTypeList order;
    entities.TakeComponentList(id, order);
    size_t at = 0;
    for (std::uint32_t other : order) {
        if (other == type)
            continue;
        if (at++ == place)
            entities.AddIndex(id, {}, type);
        entities.AddIndex(id, {}, other);
    }
    // No other type stood at `place`, so the type was not added in the loop and goes last. With
    // two others, any place from 2 up ends here.
    if (place >= at)
        entities.AddIndex(id, {}, type);
}

} // namespace

void RestoreComponentAction(const ComponentHandle& entity, const std::string& type, const std::shared_ptr<ECS>& backup,
                            unsigned backupId, size_t place) {
    ECS* store = Live(entity, "Remove Component");
    QWComponentFactory* factory = Factory();
    IComponentManager* from = backup != nullptr ? backup->GetIComponentManager(type) : nullptr;
    if (store == nullptr || factory == nullptr || !factory->Has(type) || from == nullptr || !from->Has(backupId))
        return;
    // If the entity has gained a component of this type in the meantime, that one is kept and the
    // backup is not copied over it.
    IComponentManager* present = store->GetIComponentManager(type);
    if (present != nullptr && present->Has(entity.Entity()))
        return;
    Entity handle(entity.Entity(), store);
    factory->Create(type, handle);
    // The manager is asked for again because `present` may have been null before Create.
    store->GetIComponentManager(type)->CloneFrom(from, backupId, entity.Entity());
    store->EManager().Add(entity.Entity(), type);
    // Add has to come before this, as it enters the type in the entity's list; this step then only
    // settles the order.
    MoveInList(store->EManager(), entity.Entity(), ComponentTypes::Index(type), place);
}

void CreateNewObject(std::uint64_t store, const Cell& cell) {
    ECS* found = LiveStore(store, "Create Entity");
    QWComponentFactory* factory = Factory();
    // Transform is checked before the entity is made, so a failure leaves no entity without one
    // behind.
    if (found == nullptr || factory == nullptr || !factory->Has("Transform"))
        return;
    Entity entity = QWEntityFactory::Create(found, "newobject");
    factory->Create("Transform", entity);
    found->EManager().Add(entity.ID(), "newobject", "Transform");
    // Running the action again makes another entity, so the cell is updated each time for
    // DestroyCreated to find the latest.
    Follow(*cell, *found, entity.ID());
}

void CreateFromFile(std::uint64_t store, const std::string& name, const Cell& cell) {
    ECS* found = LiveStore(store, "Create Entity");
    if (found == nullptr)
        return;
    const unsigned id = ObjectFile::CreateObjectFromFile(name, found);
    // An id of 0 means no object was made; the cell keeps what it held.
    if (id == 0)
        return;
    Entity(id, found).Init();
    Follow(*cell, *found, id);
}

void PasteCopy(const ComponentHandle& source, std::uint64_t store, const Cell& cell) {
    ECS* from = Live(source, "Paste");
    // The target store is looked up only when the source is live, so a failed paste logs one line,
    // not two. The two stores may differ, which lets a copy go to another layer.
    ECS* to = from != nullptr ? LiveStore(store, "Paste") : nullptr;
    if (to == nullptr)
        return;
    // Live does not ask whether the entity is marked for deletion, so that is tested here before
    // anything is created.
    if (from->EManager().IsDestroyed(source.Entity())) {
        Log::Line() << "Paste: entity " << source.Entity() << " is being deleted; nothing pasted";
        return;
    }
    const std::string name = from->EManager().NameOf(source.Entity()) + "_Copy";
    const Entity copy = QWEntityFactory::Create(to, name);
    to->CloneEntity(copy.ID(), name, *from, source.Entity());
    to->EManager().Add(copy.ID(), name, std::string_view());
    to->EManager().AddArchtype(copy.ID(), from->EManager().OriginalArchetype(source.Entity()));
    // Beside the original, not hidden exactly over it.
    ComponentManager<Transform>* transforms = to->FindComponentManager<Transform>();
    if (Transform* transform = transforms != nullptr ? transforms->Find(copy.ID()) : nullptr) {
        // A translation of (10, 4) becomes (10 + kPasteOffset, 4 - kPasteOffset). A copy without a
        // Transform is left as cloned.
        transform->Translation().x += kPasteOffset;
        transform->Translation().y -= kPasteOffset;
    }
    Follow(*cell, *to, copy.ID());
}

void DestroyCreated(std::uint64_t store, const Cell& cell) {
    if (ECS* found = LiveCell(store, *cell, "Create Entity"))
        found->DestroyEntity(cell->id);
}

unsigned Backup(ECS& backup, ECS& live, unsigned id) {
    const unsigned backupId = backup.EManager().Create();
    const std::string name = live.EManager().NameOf(id);
    backup.CloneEntity(backupId, name, live, id);
    backup.EManager().Add(backupId, name, std::string_view());
    // The link to its archetype goes with it: the entity comes back as the instance it was.
    backup.EManager().AddArchtype(backupId, live.EManager().OriginalArchetype(id));
    ComponentManager<Children>* lists = live.FindComponentManager<Children>();
    // The copied list still holds ids of the live store, not of the backup; Restore relies on that
    // when it looks up the children's owners there.
    if (Children* children = lists != nullptr ? lists->Find(id) : nullptr)
        backup.GetComponent<Children>(backupId) = *children;
    return backupId;
}

void DeleteEntityAction(std::uint64_t store, const Cell& cell) {
    if (ECS* found = LiveCell(store, *cell, "Delete Entity"))
        found->SetToDestroyEntity(cell->id, true);
}

void RestoreEntityAction(unsigned backupId, const std::shared_ptr<ECS>& backup, std::uint64_t store, const Cell& cell) {
    ECS* found = LiveStore(store, "Delete Entity");
    if (found == nullptr || backup == nullptr)
        return;
    // The cell still holds the deleted entity's id here, and Restore needs it to recognise that
    // entity's children, so Follow must come after.
    const unsigned id = Restore(*found, *backup, backupId, cell->id);
    Follow(*cell, *found, id);
}

void DeleteChildAction(std::uint64_t store, const Cell& cell, const ComponentHandle& parent) {
    ECS* found = LiveCell(store, *cell, "Delete Child");
    if (found == nullptr)
        return;
    found->SetToDestroyEntity(cell->id, true);
    ComponentManager<Children>* lists = found->FindComponentManager<Children>();
    // The parent's serial is compared so that another entity now using its id does not lose a
    // child. If the parent is gone, the child is deleted all the same.
    if (Children* children = lists != nullptr ? lists->Find(parent.Entity()) : nullptr;
        children != nullptr && found->EManager().Serial(parent.Entity()) == parent.EntitySerial())
        children->RemoveChild(cell->id);
}

void RestoreChildAction(unsigned backupId, const std::shared_ptr<ECS>& backup, std::uint64_t store,
                        const ComponentHandle& parent, const Cell& cell) {
    ECS* found = Live(parent, "Delete Child");
    // The parent must live in the store the child was deleted from; a mismatch ends the action
    // without a log line.
    if (found == nullptr || backup == nullptr || found->Serial() != store)
        return;
    ComponentManager<Children>* lists = found->FindComponentManager<Children>();
    Children* children = lists != nullptr ? lists->Find(parent.Entity()) : nullptr;
    // Tested before Restore, so that no entity is brought back without a parent list to enter it
    // in.
    if (children == nullptr) {
        Log::Line() << "Delete Child: entity " << parent.Entity() << " has no Children; the change is skipped";
        return;
    }
    const unsigned id = Restore(*found, *backup, backupId, cell->id);
    Follow(*cell, *found, id);
    // The clone may have added managers: the list is found again.
    found->FindComponentManager<Children>()->Find(parent.Entity())->UpdateChildren(id);
}

} // namespace ObjectActions
