#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "ecs/ECS.h"

// The archetype store of a scene layer: an ECS whose entities are the layer's archetype templates.
class ECSArchetype : public ECS {
public:
    bool HasArchetype(const std::string& name) const { return !name.empty() && archetypeIds.count(name) != 0; }
    void RegisterArchetype(unsigned id, const std::string& name, const std::vector<std::string>& typeNames);

    using ECS::HasComponent;
    // Whether the archetype lists T among its component types; false for an unknown archetype.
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

    const std::unordered_map<std::string, unsigned>& ArchetypeIds() const { return archetypeIds; }
    const std::unordered_map<unsigned, std::string>& ArchetypeNames() const { return archetypeNames; }

private:
    std::unordered_map<std::string, unsigned> archetypeIds;
    std::unordered_map<unsigned, std::string> archetypeNames;
    std::unordered_map<std::string, std::vector<std::string>> archetypeComponents;
};
