#pragma once
#include "ecs/StoreLayer.h"

// The scene layer as its stores and components see it: the scene manager's layers by name and the
// entity factory of the running engine.
class SceneStoreLayer final : public StoreLayer {
public:
    ECS* NamedLayerStore(std::string layerName) const override;

    Entity BuildArchetype(ECS* ecs, std::string_view archetype) override;
    Entity BuildObject(ECS* ecs, const std::string& objectText) override;

    unsigned ReadObject(rapidjson::Value& object, ECS* live, ECSArchetype* archetypes,
                        std::string defaultName) override;
    void WriteComponents(ECS* live, ECSArchetype* archetypes, rapidjson::PrettyWriter<rapidjson::StringBuffer>& json,
                         unsigned entity, const std::vector<std::string>& componentTypes,
                         unsigned archetypeEntity) override;
};
