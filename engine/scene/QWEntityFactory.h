#pragma once
#include <string>
#include <string_view>

#include "core/Module.h"
#include "ecs/Entity.h"

class ECS;

class QWEntityFactory : public Module {
public:
    static std::string_view Name() { return "QWEntityFactory"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // A handle on a fresh id of the store; nothing is recorded until a component is added.
    static Entity Create(ECS* ecs, std::string name);
    // A fresh entity cloned from the archetype (loaded into the layer's archetype store on first use) and
    // initialised; named after the archetype, or `name`. An empty archetype gives a bare entity.
    static Entity Build(ECS* ecs, std::string_view archetype);
    static Entity Build(ECS* ecs, std::string_view archetype, std::string_view name);
};
