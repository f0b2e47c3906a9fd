#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The entity ids of one store and five facts per id: component type names, name, archetype name,
// destroy mark and active flag. Ids start at 1; freed ids are reused, last freed first.
class EntityManager {
public:
    using ComponentTable = std::unordered_map<unsigned, std::vector<std::string>>;
    // Ordered by id, so that name lookups find the lowest id first.
    using NameTable = std::map<unsigned, std::string>;
    using ArchetypeTable = std::unordered_map<unsigned, std::string>;

    unsigned Create();
    void Add(unsigned id, std::string name, std::string_view type);
    void Add(unsigned id, std::string_view type);
    void AddArchtype(unsigned id, std::string archetype);
    void RemoveComponentFromList(unsigned id, std::string_view type);

    unsigned GetIDByName(std::string name) const;
    std::string GetNameByID(unsigned id) const;
    void UpdateName(unsigned id, std::string name);

    void Destroy(unsigned id);
    bool IsDestroyed(unsigned id) const;
    void IntiateDestruction(unsigned id, bool mark);
    bool EntityExists(unsigned id) const;

    bool IsActive(unsigned id);
    void SetEntityState(unsigned id, bool active);

    std::vector<std::string> Components(unsigned id);
    std::string Names(unsigned id);
    std::string OriginalArchetype(unsigned id);

    ComponentTable ID() const { return entityComponents; }
    ComponentTable Entitie() const { return entityComponents; }
    NameTable EntityList() const { return entityNames; }
    ArchetypeTable eArchetype() const { return entityArchetypes; }

    // Appends, in ascending order, every id with a component list that reports destroyed.
    void CollectDestroyed(std::vector<unsigned>& out) const;
    const std::vector<unsigned>& FreeIds() const { return freeIds; }
    // Changes every time the id is destroyed: an action deferred for an entity keeps its id and serial
    // and acts only while the id still holds that entity.
    unsigned Serial(unsigned id) const { return id < serials.size() ? serials[id] : 0; }

private:
    ComponentTable entityComponents;
    NameTable entityNames;
    ArchetypeTable entityArchetypes;
    std::unordered_map<unsigned, bool> destroyMarks;
    std::unordered_map<unsigned, bool> activeFlags;
    std::vector<unsigned> freeIds;
    unsigned lastId = 0;
    // isFree[id]: the id waits in freeIds (saves a search of the list on every Destroy).
    std::vector<bool> isFree;
    std::vector<unsigned> serials;
    // Ids with a component list that report destroyed, kept up to date so that the store's
    // per-frame sweep does not walk every entity.
    std::set<unsigned> doomed;
    void Recheck(unsigned id);
};
