#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/ComponentHandle.h"

class ECS;

// The object panel's recorded actions. Each names its layer store by serial and its entity by id and
// serial (ComponentHandle with an empty type), and finds them again when it runs: once the store is
// gone (a package load, play or stop rebuilds the layers) or the id holds another entity, the action
// prints one line and does nothing.
namespace ObjectActions {

// The live id of an entity that deleting and restoring moves between ids; shared by the two actions of
// one change and freed with them.
struct IdCell {
    unsigned id = 0;
    unsigned serial = 0;
};
using Cell = std::shared_ptr<IdCell>;

// Points the cell at the entity `id` of the store as it is now.
void Follow(IdCell& cell, const ECS& store, unsigned id);
// The store, when the handle's store still lives and its id still holds the entity it named; else
// null and one line naming `action`.
ECS* Live(const ComponentHandle& entity, const char* action);
// The store, when it still lives; else null and one line.
ECS* LiveStore(std::uint64_t store, const char* action);

void SetSelectedEntity(unsigned& selected, unsigned id);
void RenameEntityAction(const std::string& name, const ComponentHandle& entity);
// The factory's component of the type, initialised and recorded in the entity's type list.
void AddComponentAction(const std::string& type, const ComponentHandle& entity);
// The same for a behaviour, without Init.
void AddBehaviourAction(const ComponentHandle& entity, const std::string& type);
// Removes the component from the entity (the undo of both adds).
void RemoveComponentAction(const ComponentHandle& entity, const std::string& type);
// A copy of the entity's component of the type in `backup`, on a new entity there; its id (0 when the
// entity has none).
unsigned BackupComponent(ECS& backup, ECS& live, unsigned id, const std::string& type);
// Where the type stands in the entity's component list (the list's length when it is not there).
size_t PlaceInList(ECS& store, unsigned id, const std::string& type);
// Gives the entity the component again with the values of the backup (the undo of a removal), at
// `place` in its component list (at the end when the list is shorter by then).
void RestoreComponentAction(const ComponentHandle& entity, const std::string& type, const std::shared_ptr<ECS>& backup,
                            unsigned backupId, size_t place);

// A new entity "newobject" with a Transform; the cell follows it.
void CreateNewObject(std::uint64_t store, const Cell& cell);
// A new entity from the object file of archetype `name`, initialised; the cell follows it.
void CreateFromFile(std::uint64_t store, const std::string& name, const Cell& cell);
// How far a pasted copy sits from its original, right and down, in world units.
constexpr float kPasteOffset = 64.0f;
// A copy of the source entity (its components and its archetype link) named "<name>_Copy" in the
// store, moved by kPasteOffset; the cell follows it.
void PasteCopy(const ComponentHandle& source, std::uint64_t store, const Cell& cell);
// Destroys the entity the cell holds, at once.
void DestroyCreated(std::uint64_t store, const Cell& cell);

// A copy of the entity (name, components and children list) in `backup`; its id there.
unsigned Backup(ECS& backup, ECS& live, unsigned id);
// Marks the entity the cell holds for destruction at the store's next Update.
void DeleteEntityAction(std::uint64_t store, const Cell& cell);
// A new entity of the store made from the backup; the cell follows it, and the children that were the
// deleted entity's are the new one's.
void RestoreEntityAction(unsigned backupId, const std::shared_ptr<ECS>& backup, std::uint64_t store, const Cell& cell);
// DeleteEntityAction, and the child's id taken out of the parent's Children list.
void DeleteChildAction(std::uint64_t store, const Cell& cell, const ComponentHandle& parent);
// RestoreEntityAction, and the new id appended to the parent's Children list.
void RestoreChildAction(unsigned backupId, const std::shared_ptr<ECS>& backup, std::uint64_t store,
                        const ComponentHandle& parent, const Cell& cell);

} // namespace ObjectActions
