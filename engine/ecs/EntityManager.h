#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ecs/ComponentTypes.h"
#include "ecs/IdSet.h"
#include "ecs/IdTable.h"

// The entity ids of one store and five facts per id: component types, name, archetype name, destroy
// mark and active flag. Ids start at 1; freed ids are reused, last freed first. The per-id facts a
// pass reads live together in one record, found in constant time; asking never records. Component
// types are kept as their ComponentTypes indices; the name-based calls translate.
class EntityManager {
public:
    using ComponentTable = std::unordered_map<unsigned, std::vector<std::string>>;
    // Ordered by id, so that name lookups find the lowest id first.
    using NameTable = std::map<unsigned, std::string>;
    using ArchetypeTable = std::unordered_map<unsigned, std::string>;

    unsigned Create();
    void Add(unsigned id, std::string name, std::string_view type);
    void Add(unsigned id, std::string_view type);
    // As Add(id, name, T::TypeName()), without going through the name.
    template <class T>
    void Add(unsigned id, std::string name) {
        AddIndex(id, std::move(name), ComponentTypes::IndexOf<T>());
    }
    void AddIndex(unsigned id, std::string name, std::uint32_t type);
    void AddArchtype(unsigned id, std::string archetype);
    void RemoveComponentFromList(unsigned id, std::string_view type);

    unsigned GetIDByName(std::string name) const;
    std::string GetNameByID(unsigned id) const;
    void UpdateName(unsigned id, std::string name);

    void Destroy(unsigned id);
    bool IsDestroyed(unsigned id) const;
    void IntiateDestruction(unsigned id, bool mark);
    bool EntityExists(unsigned id) const;

    bool IsActive(unsigned id) const;
    void SetEntityState(unsigned id, bool active);

    std::vector<std::string> Components(unsigned id);
    // The recorded component type indices without copying them or recording the id; empty for an
    // unknown id.
    const std::vector<std::uint32_t>& ComponentList(unsigned id) const;
    // Moves the recorded type indices into `out` (emptied first; its storage goes to the id's list),
    // leaving the id listed with no types.
    void TakeComponentList(unsigned id, std::vector<std::uint32_t>& out);
    // Whether a pass runs the id's components: not destroyed and, with checkActive, active.
    bool Runs(unsigned id, bool checkActive) const {
        const Record* record = mRecords.Find(id);
        if (record == nullptr || (record->flags & kMarkKnown) == 0 || (record->flags & kMarked) != 0)
            return false;
        return !checkActive || (record->flags & (kActiveKnown | kActive)) == (kActiveKnown | kActive);
    }
    std::string Names(unsigned id);
    std::string OriginalArchetype(unsigned id);

    ComponentTable ID() const;
    ComponentTable Entitie() const { return ID(); }
    NameTable EntityList() const { return entityNames; }
    ArchetypeTable eArchetype() const { return entityArchetypes; }

    // Appends, in ascending order, every id with a component list that reports destroyed.
    void CollectDestroyed(std::vector<unsigned>& out) const;
    const std::vector<unsigned>& FreeIds() const { return freeIds; }
    // Changes every time the id is destroyed: an action deferred for an entity keeps its id and serial
    // and acts only while the id still holds that entity.
    unsigned Serial(unsigned id) const { return id < serials.size() ? serials[id] : 0; }

private:
    enum Flag : std::uint8_t {
        kListed = 1,      // has a component list (possibly empty)
        kMarkKnown = 2,   // has a destroy mark
        kMarked = 4,      // ... and it is set
        kActiveKnown = 8, // has an active flag
        kActive = 16,     // ... and it is set
    };
    struct Record {
        std::vector<std::uint32_t> components;
        std::uint8_t flags = 0;
    };
    bool Has(const Record* record, std::uint8_t flag) const { return record != nullptr && (record->flags & flag) != 0; }
    // The id's record, listed (with an empty component list) when it was not.
    Record& Listed(unsigned id);
    void AddType(Record& record, std::string_view type);
    void AddType(Record& record, std::uint32_t type);
    void Recheck(unsigned id, const Record& record);

    IdTable<Record> mRecords;
    NameTable entityNames;
    ArchetypeTable entityArchetypes;
    std::vector<unsigned> freeIds;
    unsigned lastId = 0;
    // isFree[id]: the id waits in freeIds (saves a search of the list on every Destroy).
    std::vector<bool> isFree;
    std::vector<unsigned> serials;
    // Ids with a component list that report destroyed, kept up to date so that the store's
    // per-frame sweep does not walk every entity.
    IdSet doomed;
};
