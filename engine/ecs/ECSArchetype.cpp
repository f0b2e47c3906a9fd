/*
 * Keeps three maps by archetype name and template id, so that a loaded template is found again
 * without reading its file.
 */
#include "ecs/ECSArchetype.h"

void ECSArchetype::RegisterArchetype(unsigned id, std::string name, std::vector<std::string> typeNames) {
    missing.erase(name);
    auto found = archetypeComponents.find(name);
    if (found == archetypeComponents.end())
        archetypeComponents.emplace(name, std::move(typeNames));
    else if (!typeNames.empty())
        found->second = std::move(typeNames);
    // Id 0 records the types alone: HasArchetype is then true while TemplateId still gives 0.
    if (id != 0) {
        archetypeIds.try_emplace(name, id);
        archetypeNames.try_emplace(id, name);
    }
}

bool ECSArchetype::HasArchetype(const std::string& name) const {
    return !name.empty() && archetypeComponents.count(name) != 0;
}

unsigned ECSArchetype::TemplateId(const std::string& name) const {
    auto found = archetypeIds.find(name);
    return found == archetypeIds.end() ? 0 : found->second;
}
