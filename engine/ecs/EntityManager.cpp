#include "ecs/EntityManager.h"

#include <algorithm>

unsigned EntityManager::Create() {
    if (!freeIds.empty()) {
        const unsigned id = freeIds.back();
        freeIds.pop_back();
        isFree[id] = false;
        return id;
    }
    return ++lastId;
}

void EntityManager::Recheck(unsigned id, const Record& record) {
    const bool destroyed = (record.flags & kMarkKnown) == 0 || (record.flags & kMarked) != 0;
    if ((record.flags & kListed) != 0 && destroyed)
        doomed.Insert(id);
    else
        doomed.Erase(id);
}

EntityManager::Record& EntityManager::Listed(unsigned id) {
    Record& record = mRecords.At(id);
    if ((record.flags & kListed) == 0) {
        record.flags |= kListed;
        Recheck(id, record);
    }
    return record;
}

void EntityManager::Add(unsigned id, std::string name, std::string_view type) {
    AddIndex(id, std::move(name), type.empty() ? ComponentTypes::kNone : ComponentTypes::Index(type));
}

void EntityManager::AddIndex(unsigned id, std::string name, std::uint32_t type) {
    Record& record = Listed(id);
    AddType(record, type);
    if (!name.empty())
        entityNames.try_emplace(id, std::move(name));
    if ((record.flags & kMarkKnown) == 0) {
        record.flags = static_cast<std::uint8_t>((record.flags | kMarkKnown) & ~kMarked);
        Recheck(id, record);
    }
    if ((record.flags & kActiveKnown) == 0)
        record.flags |= kActiveKnown | kActive;
}

void EntityManager::Add(unsigned id, std::string_view type) { AddType(Listed(id), type); }

void EntityManager::AddType(Record& record, std::string_view type) {
    if (!type.empty())
        AddType(record, ComponentTypes::Index(type));
}

void EntityManager::AddType(Record& record, std::uint32_t type) {
    auto& list = record.components;
    if (type == ComponentTypes::kNone || std::find(list.begin(), list.end(), type) != list.end())
        return;
    // Room for a typical entity's few types at once, instead of growing one by one.
    if (list.capacity() == 0)
        list.reserve(4);
    list.push_back(type);
}

void EntityManager::AddArchtype(unsigned id, std::string archetype) {
    if (!archetype.empty())
        entityArchetypes.try_emplace(id, std::move(archetype));
}

void EntityManager::RemoveComponentFromList(unsigned id, std::string_view name) {
    auto& list = Listed(id).components;
    const std::uint32_t type = ComponentTypes::Find(name);
    if (type == ComponentTypes::kNone)
        return;
    auto found = std::find(list.begin(), list.end(), type);
    if (found != list.end())
        list.erase(found);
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

void EntityManager::UpdateName(unsigned id, std::string name) { entityNames[id] = std::move(name); }

void EntityManager::Destroy(unsigned id) {
    if (Record* record = mRecords.Find(id)) {
        // The list keeps its storage for the next entity under this id.
        record->components.clear();
        record->flags = 0;
    }
    if (!entityNames.empty())
        entityNames.erase(id);
    if (!entityArchetypes.empty())
        entityArchetypes.erase(id);
    doomed.Erase(id);
    if (id == 0 || id > lastId)
        return;
    if (serials.size() <= id)
        serials.resize(static_cast<size_t>(lastId) + 1, 0);
    ++serials[id];
    if (isFree.size() <= id)
        isFree.resize(static_cast<size_t>(lastId) + 1, false);
    if (!isFree[id]) {
        isFree[id] = true;
        freeIds.push_back(id);
    }
}

bool EntityManager::IsDestroyed(unsigned id) const {
    const Record* record = mRecords.Find(id);
    return !Has(record, kMarkKnown) || Has(record, kMarked);
}

void EntityManager::IntiateDestruction(unsigned id, bool mark) {
    Record* record = mRecords.Find(id);
    if (!Has(record, kMarkKnown))
        return;
    record->flags = static_cast<std::uint8_t>(mark ? record->flags | kMarked : record->flags & ~kMarked);
    Recheck(id, *record);
}

bool EntityManager::EntityExists(unsigned id) const { return Has(mRecords.Find(id), kListed); }

bool EntityManager::IsActive(unsigned id) const {
    const Record* record = mRecords.Find(id);
    return Has(record, kActiveKnown) && Has(record, kActive);
}

void EntityManager::SetEntityState(unsigned id, bool active) {
    Record& record = mRecords.At(id);
    record.flags = static_cast<std::uint8_t>(active ? record.flags | kActiveKnown | kActive
                                                    : (record.flags | kActiveKnown) & ~kActive);
}

namespace {
std::vector<std::string> TypeNames(const std::vector<std::uint32_t>& types) {
    std::vector<std::string> names;
    names.reserve(types.size());
    for (std::uint32_t type : types)
        names.emplace_back(ComponentTypes::Name(type));
    return names;
}
} // namespace

std::vector<std::string> EntityManager::Components(unsigned id) { return TypeNames(Listed(id).components); }

const std::vector<std::uint32_t>& EntityManager::ComponentList(unsigned id) const {
    static const std::vector<std::uint32_t> none;
    const Record* record = mRecords.Find(id);
    return Has(record, kListed) ? record->components : none;
}

void EntityManager::TakeComponentList(unsigned id, std::vector<std::uint32_t>& out) {
    out.clear();
    out.swap(Listed(id).components);
}

std::string EntityManager::Names(unsigned id) { return entityNames[id]; }

std::string EntityManager::OriginalArchetype(unsigned id) { return entityArchetypes[id]; }

EntityManager::ComponentTable EntityManager::ID() const {
    ComponentTable table;
    mRecords.ForEach([&](unsigned id, const Record& record) {
        if ((record.flags & kListed) != 0)
            table.emplace(id, TypeNames(record.components));
    });
    return table;
}

void EntityManager::CollectDestroyed(std::vector<unsigned>& out) const {
    doomed.ForEach([&out](unsigned id) { out.push_back(id); });
}
