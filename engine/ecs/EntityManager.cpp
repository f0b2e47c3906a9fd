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

void EntityManager::Recheck(unsigned id) {
    if (entityComponents.count(id) != 0 && IsDestroyed(id))
        doomed.insert(id);
    else
        doomed.erase(id);
}

void EntityManager::Add(unsigned id, std::string name, std::string_view type) {
    Add(id, type);
    if (!name.empty())
        entityNames.try_emplace(id, std::move(name));
    if (destroyMarks.try_emplace(id, false).second)
        Recheck(id);
    activeFlags.try_emplace(id, true);
}

void EntityManager::Add(unsigned id, std::string_view type) {
    auto [entry, inserted] = entityComponents.try_emplace(id);
    auto& list = entry->second;
    if (!type.empty() && std::find(list.begin(), list.end(), type) == list.end())
        list.emplace_back(type);
    if (inserted)
        Recheck(id);
}

void EntityManager::AddArchtype(unsigned id, std::string archetype) {
    if (!archetype.empty())
        entityArchetypes.try_emplace(id, std::move(archetype));
}

void EntityManager::RemoveComponentFromList(unsigned id, std::string_view type) {
    auto [entry, inserted] = entityComponents.try_emplace(id);
    if (inserted)
        Recheck(id);
    auto& list = entry->second;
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
    entityComponents.erase(id);
    destroyMarks.erase(id);
    activeFlags.erase(id);
    entityNames.erase(id);
    entityArchetypes.erase(id);
    doomed.erase(id);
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
    auto found = destroyMarks.find(id);
    return found == destroyMarks.end() || found->second;
}

void EntityManager::IntiateDestruction(unsigned id, bool mark) {
    auto found = destroyMarks.find(id);
    if (found != destroyMarks.end()) {
        found->second = mark;
        Recheck(id);
    }
}

bool EntityManager::EntityExists(unsigned id) const { return entityComponents.count(id) != 0; }

bool EntityManager::IsActive(unsigned id) { return activeFlags[id]; }

void EntityManager::SetEntityState(unsigned id, bool active) { activeFlags[id] = active; }

std::vector<std::string> EntityManager::Components(unsigned id) {
    auto [entry, inserted] = entityComponents.try_emplace(id);
    if (inserted)
        Recheck(id);
    return entry->second;
}

std::string EntityManager::Names(unsigned id) { return entityNames[id]; }

std::string EntityManager::OriginalArchetype(unsigned id) { return entityArchetypes[id]; }

void EntityManager::CollectDestroyed(std::vector<unsigned>& out) const { out.insert(out.end(), doomed.begin(), doomed.end()); }
