#include "ecs/EntityManager.h"

#include <algorithm>

unsigned EntityManager::Create() {
    if (!freeIds.empty()) {
        const unsigned id = freeIds.back();
        freeIds.pop_back();
        return id;
    }
    return ++lastId;
}

void EntityManager::Add(unsigned id, std::string name, std::string_view type) {
    Add(id, type);
    if (!name.empty())
        entityNames.try_emplace(id, std::move(name));
    destroyMarks.try_emplace(id, false);
    activeFlags.try_emplace(id, true);
}

void EntityManager::Add(unsigned id, std::string_view type) {
    auto& list = entityComponents[id];
    if (!type.empty() && std::find(list.begin(), list.end(), type) == list.end())
        list.emplace_back(type);
}

void EntityManager::AddArchtype(unsigned id, std::string archetype) {
    if (!archetype.empty())
        entityArchetypes.try_emplace(id, std::move(archetype));
}

void EntityManager::RemoveComponentFromList(unsigned id, std::string_view type) {
    auto& list = entityComponents[id];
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
    if (id != 0 && id <= lastId && std::find(freeIds.begin(), freeIds.end(), id) == freeIds.end())
        freeIds.push_back(id);
}

bool EntityManager::IsDestroyed(unsigned id) const {
    auto found = destroyMarks.find(id);
    return found == destroyMarks.end() || found->second;
}

void EntityManager::IntiateDestruction(unsigned id, bool mark) {
    auto found = destroyMarks.find(id);
    if (found != destroyMarks.end())
        found->second = mark;
}

bool EntityManager::EntityExists(unsigned id) const { return entityComponents.count(id) != 0; }

bool EntityManager::IsActive(unsigned id) { return activeFlags[id]; }

void EntityManager::SetEntityState(unsigned id, bool active) { activeFlags[id] = active; }

std::vector<std::string> EntityManager::Components(unsigned id) { return entityComponents[id]; }

std::string EntityManager::Names(unsigned id) { return entityNames[id]; }

std::string EntityManager::OriginalArchetype(unsigned id) { return entityArchetypes[id]; }

void EntityManager::CollectDestroyed(std::vector<unsigned>& out) const {
    const size_t first = out.size();
    for (const auto& entry : entityComponents)
        if (IsDestroyed(entry.first))
            out.push_back(entry.first);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}
