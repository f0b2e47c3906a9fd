/*
 * Keeps the facts of a store's ids and recycles the ids. Flag changes go through Write, which
 * compares old and new flags and updates the doomed set and the run bits; a flag stored directly
 * would leave the passes and the destroy sweep with stale answers. Type names become indices on
 * the way in and names again on the way out. Destroy clears an id's facts and frees it for Create.
 */
#include "ecs/EntityManager.h"

#include <algorithm>

// Fills in only what the id lacks, so an inactive state set before the first component survives. A
// new id goes from 0 to 1 + 2 + 8 + 16 = 27, one made inactive beforehand from 8 to 11. The single
// Write at the end keeps a new id from passing through the doomed set, which a listed id without a
// destroy mark belongs to.
void EntityManager::Enlist(unsigned id, std::uint8_t& flags) {
    std::uint8_t next = flags | kListed;
    if ((next & kMarkKnown) == 0)
        next = static_cast<std::uint8_t>((next | kMarkKnown) & ~kMarked);
    if ((next & kActiveKnown) == 0)
        next |= kActiveKnown | kActive;
    Write(id, flags, next);
}

void EntityManager::GrowRuns(std::size_t word) {
    // Doubling keeps rising ids from resizing at each new word: with 4 words, word 4 gives max(5,
    // 8) = 8, while word 20 gives 21. Both arrays take the same size because Write tests only the
    // first.
    const std::size_t size = std::max(word + 1, mRuns[0].size() * 2);
    mRuns[0].resize(size, 0);
    mRuns[1].resize(size, 0);
}

void EntityManager::Add(unsigned id, std::string_view name, std::string_view type) {
    AddIndex(id, name, type.empty() ? ComponentTypes::kNone : ComponentTypes::Index(type));
}

void EntityManager::Add(unsigned id, std::string_view type) {
    // Sets kListed alone. An id that had no flags gets no destroy mark here, so it reports
    // destroyed until Enlist completes it.
    Listed(id);
    AddType(id, type);
}

void EntityManager::AddType(unsigned id, std::string_view type) {
    if (!type.empty())
        AddType(id, ComponentTypes::Index(type));
}

void EntityManager::AddName(unsigned id, std::string_view name) {
    if (entityNames.find(id) == entityNames.end())
        entityNames.emplace(id, std::string(name));
}

void EntityManager::AddArchtype(unsigned id, std::string archetype) {
    if (!archetype.empty())
        entityArchetypes.try_emplace(id, std::move(archetype));
}

void EntityManager::RemoveComponentFromList(unsigned id, std::string_view name) {
    Listed(id);
    const std::uint32_t type = ComponentTypes::Find(name);
    if (type == ComponentTypes::kNone)
        return;
    if (ComponentTypeList* list = mTypes.Find(id))
        list->Erase(type);
}

unsigned EntityManager::GetIDByName(std::string name) const {
    for (const auto& [id, entityName] : entityNames)
        if (entityName == name)
            return id;
    return 0;
}

std::string EntityManager::GetNameByID(unsigned id) const {
    auto found = entityNames.find(id);
    return found == entityNames.end() ? std::string() : found->second;
}

const std::string& EntityManager::NameOf(unsigned id) const {
    static const std::string kNone;
    auto found = entityNames.find(id);
    return found == entityNames.end() ? kNone : found->second;
}

void EntityManager::UpdateName(unsigned id, std::string name) { entityNames[id] = std::move(name); }

void EntityManager::Destroy(unsigned id) {
    // Writing 0 also takes the id out of the doomed set and clears its run bits.
    if (std::uint8_t* flags = mFlags.Find(id))
        Write(id, *flags, 0);
    // The list keeps its storage for the next entity under this id.
    if (ComponentTypeList* list = mTypes.Find(id))
        list->Clear();
    if (!entityNames.empty())
        entityNames.erase(id);
    if (!entityArchetypes.empty())
        entityArchetypes.erase(id);
    // Create never gave out these ids, so they get no serial and must not enter the free list.
    if (id == 0 || id > lastId)
        return;
    // Sized for every id given out so far, so a run of destroys grows it once: with lastId 100,
    // destroying id 3 makes 101 entries.
    if (serials.size() <= id)
        serials.resize(static_cast<size_t>(lastId) + 1, 0);
    ++serials[id];
    if (isFree.size() <= id)
        isFree.resize(static_cast<size_t>(lastId) + 1, false);
    // A second Destroy of a free id still raises the serial but must not queue the id again, or
    // Create would hand it to two entities.
    if (!isFree[id]) {
        isFree[id] = true;
        freeIds.push_back(id);
    }
}

void EntityManager::SetEntityState(unsigned id, bool active) {
    // An id without flags gets only its active facts here. Runs stays false for it until Enlist
    // adds the destroy mark.
    std::uint8_t& flags = mFlags.At(id);
    Write(id, flags,
          static_cast<std::uint8_t>(active ? flags | kActiveKnown | kActive : (flags | kActiveKnown) & ~kActive));
}

namespace {
std::vector<std::string> TypeNames(const ComponentTypeList& types) {
    std::vector<std::string> names;
    names.reserve(types.size());
    for (std::uint32_t type : types)
        names.emplace_back(ComponentTypes::Name(type));
    return names;
}
} // namespace

std::vector<std::string> EntityManager::Components(unsigned id) {
    Listed(id);
    return TypeNames(ComponentList(id));
}

const ComponentTypeList& EntityManager::ComponentList(unsigned id) const {
    static const ComponentTypeList none{};
    const ComponentTypeList* list = Has(id, kListed) ? mTypes.Find(id) : nullptr;
    return list != nullptr ? *list : none;
}

void EntityManager::TakeComponentList(unsigned id, ComponentTypeList& out) {
    Listed(id);
    if (ComponentTypeList* list = mTypes.Find(id)) {
        // Copied and cleared instead of moved, so the id's list keeps its storage for the next
        // types.
        out = *list;
        list->Clear();
    } else {
        out.Clear();
    }
}

std::string EntityManager::Names(unsigned id) { return entityNames[id]; }

std::string EntityManager::OriginalArchetype(unsigned id) { return entityArchetypes[id]; }

EntityManager::ComponentTable EntityManager::ID() const {
    ComponentTable table;
    mFlags.ForEach([&](unsigned id, std::uint8_t flags) {
        if ((flags & kListed) != 0)
            table.emplace(id, TypeNames(ComponentList(id)));
    });
    return table;
}

void EntityManager::ListedIds(std::vector<unsigned>& out) const {
    out.clear();
    mFlags.ForEach([&out](unsigned id, std::uint8_t flags) {
        if ((flags & kListed) != 0)
            out.push_back(id);
    });
}

void EntityManager::CollectDestroyed(std::vector<unsigned>& out) const {
    // The ids stay in the set until Write finds them no longer doomed, so `out` is a snapshot that
    // a caller can walk while destroying them.
    doomed.ForEach([&out](unsigned id) { out.push_back(id); });
}
