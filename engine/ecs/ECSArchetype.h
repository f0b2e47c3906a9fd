#pragma once
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ecs/ECS.h"

// The archetype store of a scene layer: an ECS whose entities are the layer's archetype templates,
// one per archetype, read from the archetype object files on first use.
class ECSArchetype : public ECS {
public:
    // Records the archetype's types (an empty list keeps known types); the first id of a name wins.
    void RegisterArchetype(unsigned id, std::string name, std::vector<std::string> typeNames);
    bool HasArchetype(const std::string& name) const;
    // The archetype's template id, 0 when the archetype is not loaded.
    unsigned TemplateId(const std::string& name) const;

    using ECS::HasComponent;
    // Whether the archetype lists T among its component types; false for an unknown archetype,
    // which stays unknown.
    template <class T>
    bool HasComponent(std::string archetypeName) const {
        auto found = archetypeComponents.find(archetypeName);
        if (found == archetypeComponents.end())
            return false;
        for (const std::string& type : found->second)
            if (type == T::TypeName())
                return true;
        return false;
    }
    template <class T>
    bool ArchetypeHasComponent(std::string archetypeName) const {
        return HasComponent<T>(std::move(archetypeName));
    }

    const std::unordered_map<std::string, unsigned>& ArchetypeIds() const { return archetypeIds; }
    const std::unordered_map<unsigned, std::string>& ArchetypeNames() const { return archetypeNames; }
    const std::unordered_map<std::string, std::vector<std::string>>& ArchetypeComponents() const {
        return archetypeComponents;
    }

    // Archetypes whose object file could not be opened: reported once, and not looked for again in
    // this store (registering the archetype later forgets it).
    bool IsMissing(const std::string& name) const { return missing.count(name) != 0; }
    void MarkMissing(const std::string& name) { missing.insert(name); }

    // Archetypes whose object file is being read right now (guards against archetypes that
    // spawn themselves while they load).
    std::set<std::string>& Loading() { return loading; }

private:
    std::unordered_map<std::string, unsigned> archetypeIds;
    std::unordered_map<unsigned, std::string> archetypeNames;
    std::unordered_map<std::string, std::vector<std::string>> archetypeComponents;
    std::set<std::string> loading;
    std::unordered_set<std::string> missing;
};
