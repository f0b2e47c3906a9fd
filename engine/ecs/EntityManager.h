#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ecs/ComponentTypeList.h"
#include "ecs/ComponentTypes.h"
#include "ecs/FlatIdTable.h"
#include "ecs/IdSet.h"
#include "ecs/IdTable.h"

// The entity ids of one store and five facts per id: component types, name, archetype name, destroy
// mark and active flag. Ids start at 1; freed ids are reused, last freed first. The facts a pass reads
// are one byte of flags per id, apart from the type lists, so that a pass over many entities walks
// little memory; both are found in constant time, and asking never records. Component types are
// kept as their ComponentTypes indices; the name-based calls translate.
class EntityManager {
public:
    using ComponentTable = std::unordered_map<unsigned, std::vector<std::string>>;
    // Ordered by id, so that name lookups find the lowest id first.
    using NameTable = std::map<unsigned, std::string>;
    using ArchetypeTable = std::unordered_map<unsigned, std::string>;

    unsigned Create() {
        if (freeIds.empty())
            return ++lastId;
        const unsigned id = freeIds.back();
        freeIds.pop_back();
        isFree[id] = false;
        return id;
    }
    void Add(unsigned id, std::string_view name, std::string_view type);
    void Add(unsigned id, std::string_view type);
    // As Add(id, name, T::TypeName()), without going through the name.
    template <class T>
    void Add(unsigned id, std::string_view name) {
        AddIndex(id, name, ComponentTypes::IndexOf<T>());
    }
    // The name is copied only when the id had none.
    void AddIndex(unsigned id, std::string_view name, std::uint32_t type) {
        std::uint8_t& flags = mFlags.At(id);
        if ((flags & kKnown) != kKnown) [[unlikely]]
            Enlist(id, flags);
        AddType(id, type);
        if (!name.empty())
            AddName(id, name);
    }
    void AddArchtype(unsigned id, std::string archetype);
    void RemoveComponentFromList(unsigned id, std::string_view type);

    unsigned GetIDByName(std::string name) const;
    std::string GetNameByID(unsigned id) const;
    // The same without a copy: an empty text for an id without a name.
    const std::string& NameOf(unsigned id) const;
    void UpdateName(unsigned id, std::string name);

    void Destroy(unsigned id);
    bool IsDestroyed(unsigned id) const {
        const std::uint8_t* flags = mFlags.Find(id);
        return flags == nullptr || (*flags & kMarkKnown) == 0 || (*flags & kMarked) != 0;
    }
    void IntiateDestruction(unsigned id, bool mark) {
        std::uint8_t* flags = mFlags.Find(id);
        if (flags == nullptr || (*flags & kMarkKnown) == 0)
            return;
        Write(id, *flags, static_cast<std::uint8_t>(mark ? *flags | kMarked : *flags & ~kMarked));
    }
    bool EntityExists(unsigned id) const { return Has(id, kListed); }

    bool IsActive(unsigned id) const {
        const std::uint8_t* flags = mFlags.Find(id);
        return flags != nullptr && (*flags & (kActiveKnown | kActive)) == (kActiveKnown | kActive);
    }
    void SetEntityState(unsigned id, bool active);

    std::vector<std::string> Components(unsigned id);
    // The recorded component type indices without copying them or recording the id; empty for an
    // unknown id.
    const ComponentTypeList& ComponentList(unsigned id) const;
    // Copies the recorded type indices into `out` (emptied first) and leaves the id listed with no
    // types.
    void TakeComponentList(unsigned id, ComponentTypeList& out);
    // Whether a pass runs the id's components: not destroyed and, with checkActive, active.
    bool Runs(unsigned id, bool checkActive) const {
        const std::uint8_t flags = mFlags.Get(id);
        const std::uint8_t needed = checkActive ? kMarkKnown | kActiveKnown | kActive : kMarkKnown;
        return (flags & (needed | kMarked)) == needed;
    }
    // Runs() for 64 ids below IdSet::kDenseLimit at once: bit b stands for id 64 word + b.
    std::uint64_t RunsWord(std::size_t word, bool checkActive) const {
        const std::vector<std::uint64_t>& runs = mRuns[checkActive ? 1 : 0];
        return word < runs.size() ? runs[word] : 0;
    }
    // Grows whenever what Runs() says of an id may have changed, or a component manager of the store
    // gained or lost a component: a pass that sees it unchanged after a call knows its view still holds.
    std::uint64_t Changes() const { return mChanges; }
    void NoteChange() { ++mChanges; }
    std::string Names(unsigned id);
    std::string OriginalArchetype(unsigned id);

    ComponentTable ID() const;
    ComponentTable Entitie() const { return ID(); }
    NameTable EntityList() const { return entityNames; }
    ArchetypeTable eArchetype() const { return entityArchetypes; }

    // Fills `out` (emptied first) with every id that has a component list, ascending (the rare id past
    // the paged range last).
    void ListedIds(std::vector<unsigned>& out) const;
    // Starts fetching what destroying the id reads first (its flags and type list), so that a caller
    // going through many ids can ask a few ids ahead and find them in cache.
    void Prefetch(unsigned id) const {
        if (const std::uint8_t* flags = mFlags.Find(id))
            __builtin_prefetch(flags);
        if (const ComponentTypeList* list = mTypes.Find(id))
            __builtin_prefetch(list);
    }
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
        kKnown = kListed | kMarkKnown | kActiveKnown,
    };
    bool Has(unsigned id, std::uint8_t flag) const {
        const std::uint8_t* flags = mFlags.Find(id);
        return flags != nullptr && (*flags & flag) != 0;
    }
    // Lists the id (with an empty component list) when it was not; its flags.
    std::uint8_t& Listed(unsigned id) {
        std::uint8_t& flags = mFlags.At(id);
        if ((flags & kListed) == 0)
            Write(id, flags, flags | kListed);
        return flags;
    }
    // Lists the id (`flags` are its flags) with a clear destroy mark and active unless it had those
    // already: what the first component of an entity does.
    void Enlist(unsigned id, std::uint8_t& flags);
    void AddType(unsigned id, std::string_view type);
    void AddType(unsigned id, std::uint32_t type) {
        if (type != ComponentTypes::kNone)
            mTypes.At(id).Add(type);
    }
    void AddName(unsigned id, std::string_view name);
    // Whether flags put an id among the doomed: listed and reporting destroyed.
    static bool Doomed(std::uint8_t flags) {
        return (flags & kListed) != 0 && ((flags & kMarkKnown) == 0 || (flags & kMarked) != 0);
    }
    // Runs(id, false) as bit 0 and Runs(id, true) as bit 1.
    static unsigned RunBits(std::uint8_t flags) {
        if ((flags & (kMarkKnown | kMarked)) != kMarkKnown)
            return 0;
        return (flags & (kActiveKnown | kActive)) == (kActiveKnown | kActive) ? 3u : 1u;
    }
    // Sets the id's flags (`slot` is their place) and keeps what is derived from them in step: the
    // doomed set and the run bits change only where the flags change what they say.
    void Write(unsigned id, std::uint8_t& slot, std::uint8_t flags) {
        const std::uint8_t old = slot;
        slot = flags;
        if (Doomed(old) != Doomed(flags)) {
            if (Doomed(flags))
                doomed.Insert(id);
            else
                doomed.Erase(id);
        }
        const unsigned changed = RunBits(old) ^ RunBits(flags);
        if (changed == 0 || id >= IdSet::kDenseLimit)
            return;
        const std::size_t word = id >> 6;
        if (word >= mRuns[0].size()) [[unlikely]]
            GrowRuns(word);
        const std::uint64_t bit = std::uint64_t{1} << (id & 63);
        if ((changed & 1) != 0)
            mRuns[0][word] ^= bit;
        if ((changed & 2) != 0)
            mRuns[1][word] ^= bit;
        ++mChanges;
    }
    // Makes room in both run-bit arrays for the word.
    void GrowRuns(std::size_t word);

    FlatIdTable<std::uint8_t> mFlags;
    IdTable<ComponentTypeList> mTypes;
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
    // Runs(id, false) and Runs(id, true) for the ids below IdSet::kDenseLimit, as bits; the two
    // arrays always have the same size.
    std::vector<std::uint64_t> mRuns[2];
    std::uint64_t mChanges = 0;
};
