#include "ecs/ECSArchetype.h"

void ECSArchetype::RegisterArchetype(unsigned id, const std::string& name, const std::vector<std::string>& typeNames) {
    archetypeIds[name] = id;
    archetypeNames[id] = name;
    archetypeComponents[name] = typeNames;
}
