#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Slot.h"
#include "ecs/Entity.h"

class ECS;
class ECSArchetype;

// What a store and its components ask of the scene layer beyond the stores of their own layer (see
// StoreOwner): the running program's layers by name, and the making of entities from content. The
// scene layer implements it and Wire installs it. With nothing installed a store stands alone: it
// has no layer and builds no entities.
class StoreLayer {
public:
    // The live store of the current package's layer of that name (special names as the scene
    // manager's GetScene); null when there is no scene manager or no such layer.
    virtual ECS* NamedLayerStore(std::string layerName) const = 0;

    // An entity of the store built from an archetype, or from an entity object's JSON text; an
    // entity of id 0 when none was built.
    virtual Entity BuildArchetype(ECS* ecs, std::string_view archetype) = 0;
    virtual Entity BuildObject(ECS* ecs, const std::string& objectText) = 0;

    // Builds one entity of `live` from an entity object ("name", "archetype", "components"); its id.
    virtual unsigned ReadObject(rapidjson::Value& object, ECS* live, ECSArchetype* archetypes,
                                std::string defaultName) = 0;
    // Writes the entity's components of the given types, each left out where it equals the
    // archetype's; opens and closes no array of its own.
    virtual void WriteComponents(ECS* live, ECSArchetype* archetypes,
                                 rapidjson::PrettyWriter<rapidjson::StringBuffer>& json, unsigned entity,
                                 const std::vector<std::string>& componentTypes, unsigned archetypeEntity) = 0;

    // The installed layer; null leaves stores standing alone.
    static Slot<StoreLayer> slot;

protected:
    // Installed objects live as long as the program: never destroyed, never deleted through this.
    ~StoreLayer() = default;
};
