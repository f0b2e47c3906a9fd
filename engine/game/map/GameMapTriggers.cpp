// The map's object layers that build an arena (trap barriers and enemy sections) and its tutorial,
// camera and cut-scene triggers. Objects are read by their place in the layer: one lacking "x", "y",
// "width" or "height" is skipped but still counts for the names of later ones.
#include <functional>
#include <string>
#include <string_view>

#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Entity.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "game/QWBarrierManager.h"
#include "game/QWCutsceneManager.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "game/map/GameMapSpawner.h"
#include "game/tutorial/BehaviourTutorial.h"
#include "scene/QWEntityFactory.h"
#include "world/Collider.h"
#include "world/ColliderInteractive.h"
#include "world/Tilemap.h"

using BehaviourSupport::Find;

namespace {

// Calls `use` with the name and the value (null when it has none) of each custom property of the
// object that has a string "name". Anything but an array of properties is no property.
void ForEachProperty(const rapidjson::Value& object,
                     const std::function<void(const std::string&, const rapidjson::Value*)>& use) {
    const rapidjson::Value* properties = JsonHelper::GetArray(object, "properties");
    if (properties == nullptr)
        return;
    for (const rapidjson::Value& property : properties->GetArray()) {
        if (!JsonHelper::IsString(property, "name"))
            continue;
        use(JsonHelper::GetString(property, "name"), JsonHelper::Find(property, "value"));
    }
}

// The name a "TriggerCutscene" value registers: the credits are "You're next credits".
std::string CutsceneNameFrom(const std::string& value) { return value == "Credits" ? "You're next credits" : value; }

void RegisterCutscene(const std::string& name) {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->AddCutscene(name);
}

} // namespace

void GameMapSpawner::SpawnObjectLayer(const Tilemap& map, const std::string& layer, rapidjson::Value& objects,
                                      ECSArchetype* archetypes, ECS* ecs) {
    if (layer == "Barriers")
        ReadBarriers(map, objects, archetypes, ecs);
    else if (layer == "Tutorial")
        ReadTutorial(map, objects, archetypes, ecs);
    else if (layer == "CameraTrigger")
        ReadCameraTrigger(map, objects, archetypes, ecs);
    else if (layer == "BarrierEnemySections")
        ReadBarrierEnemySections(map, objects);
    else if (layer == "CutsceneTrigger")
        ReadCutsceneTrigger(map, objects, archetypes, ecs);
}

void GameMapSpawner::SpawnObjects(
    const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs, const std::string& archetype,
    const std::function<void(unsigned, const rapidjson::Value&, glm::vec2, glm::vec2, int)>& placed) {
    if (!objects.IsArray() || ecs == nullptr || archetypes == nullptr)
        return;
    int i = -1;
    for (const rapidjson::Value& object : objects.GetArray()) {
        ++i;
        glm::vec2 centre, size;
        if (!map.ObjectRectangle(object, centre, size))
            continue;
        Entity entity = QWEntityFactory::Create(ecs, archetype + std::to_string(i));
        entity.Read(ecs, archetypes, archetype);
        if (auto* transform = Find<Transform>(*ecs, entity.ID()))
            transform->Translation() = vector2D(centre.x, centre.y);
        placed(entity.ID(), object, centre, size, i);
    }
}

void GameMapSpawner::ReadCameraTrigger(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes,
                                       ECS* ecs) {
    SpawnObjects(map, objects, archetypes, ecs, "CameraTrigger",
                 [&](unsigned trigger, const rapidjson::Value&, glm::vec2, glm::vec2 size, int) {
                     if (auto* collider = Find<Collider>(*ecs, trigger))
                         collider->SetCollisionscale(vector2D(size.x, size.y));
                 });
}

void GameMapSpawner::RegisterPropBarrier(const Entity& barrier) {
    ECS* ecs = barrier.Parent();
    auto* trap = ecs != nullptr ? Find<BehaviourTrapBarrier>(*ecs, barrier.ID()) : nullptr;
    if (trap == nullptr)
        return;
    trap->SetBarrierGroup(0);
    if (auto* barriers = QWEngine::Instance().Get<QWBarrierManager>())
        barriers->AddBarrier(barrier);
}

void GameMapSpawner::ReadBarriers(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs) {
    auto* barriers = QWEngine::Instance().Get<QWBarrierManager>();
    SpawnObjects(map, objects, archetypes, ecs, "TrapBarrierSkull",
                 [&](unsigned id, const rapidjson::Value& object, glm::vec2 centre, glm::vec2 size, int i) {
                     // A barrier stands on its object's point, not on a rectangle.
                     auto* transform = Find<Transform>(*ecs, id);
                     if (transform != nullptr)
                         transform->Translation() = vector2D(centre.x - size.x / 2.0f, centre.y + size.y / 2.0f);
                     auto* trap = Find<BehaviourTrapBarrier>(*ecs, id);
                     if (trap == nullptr)
                         return;
                     ForEachProperty(object, [&](const std::string& name, const rapidjson::Value* value) {
                         if (value == nullptr)
                             return;
                         if (name == "BarrierGroup") {
                             if (!value->IsInt()) {
                                 map.Report("barrier " + std::to_string(i) +
                                            ": \"BarrierGroup\" is not a whole number; not registered");
                                 return;
                             }
                             trap->SetBarrierGroup(value->GetInt());
                             if (barriers != nullptr)
                                 barriers->AddBarrier(Entity(id, ecs));
                         } else if (name == "flip") {
                             if (transform != nullptr)
                                 transform->Scale().x = -transform->Scale().x;
                             trap->SetFlip(true);
                         }
                     });
                 });
}

void GameMapSpawner::ReadBarrierEnemySections(const Tilemap& map, rapidjson::Value& objects) {
    if (!objects.IsArray())
        return;
    auto* barriers = QWEngine::Instance().Get<QWBarrierManager>();
    int i = -1;
    for (const rapidjson::Value& object : objects.GetArray()) {
        ++i;
        glm::vec2 centre, size;
        if (!map.ObjectRectangle(object, centre, size))
            continue;
        ForEachProperty(object, [&](const std::string& name, const rapidjson::Value* value) {
            if (name != "BarrierGroup" || value == nullptr)
                return;
            if (!value->IsInt()) {
                map.Report("enemy section " + std::to_string(i) + ": \"BarrierGroup\" is not a whole number; skipped");
                return;
            }
            if (barriers != nullptr)
                barriers->AddEnemySection(centre, size, value->GetInt());
        });
    }
}

void GameMapSpawner::ReadTutorial(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs) {
    SpawnObjects(map, objects, archetypes, ecs, "Tutorial",
                 [&](unsigned id, const rapidjson::Value& object, glm::vec2, glm::vec2 size, int i) {
                     if (auto* volume = Find<ColliderInteractive>(*ecs, id))
                         volume->SetCollisionscale(vector2D(size.x, size.y));
                     auto* tutorial = Find<BehaviourTutorial>(*ecs, id);
                     if (tutorial == nullptr)
                         return;
                     auto* machine = Find<BehaviourCutsceneMachine>(*ecs, id);
                     ForEachProperty(object, [&](const std::string& name, const rapidjson::Value* value) {
                         if (value == nullptr)
                             return;
                         const bool text =
                             name == "Tutorial" || name == "ControllerTutorial" || name == "TriggerCutscene";
                         if ((text && !value->IsString()) || (name == "ID" && !value->IsInt())) {
                             map.Report("tutorial " + std::to_string(i) + ": \"" + name + "\" is not a " +
                                        (text ? "string" : "whole number") + "; ignored");
                             return;
                         }
                         if (name == "Tutorial")
                             tutorial->SetLine(value->GetString());
                         else if (name == "ControllerTutorial")
                             tutorial->SetGamepadLine(value->GetString());
                         else if (name == "ID")
                             tutorial->SetOrderNumber(value->GetInt());
                         else if (name == "TriggerCutscene") {
                             if (machine != nullptr)
                                 machine->SetCutsceneName(value->GetString());
                             RegisterCutscene(value->GetString());
                         }
                     });
                 });
}

void GameMapSpawner::ReadCutsceneTrigger(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes,
                                         ECS* ecs) {
    SpawnObjects(map, objects, archetypes, ecs, "CutsceneTrigger",
                 [&](unsigned id, const rapidjson::Value& object, glm::vec2, glm::vec2 size, int i) {
                     if (auto* volume = Find<Collider>(*ecs, id))
                         volume->SetCollisionscale(vector2D(size.x, size.y));
                     auto* machine = Find<BehaviourCutsceneMachine>(*ecs, id);
                     ForEachProperty(object, [&](const std::string& name, const rapidjson::Value* value) {
                         if (name != "TriggerCutscene" || value == nullptr)
                             return;
                         if (!value->IsString()) {
                             map.Report("cut-scene trigger " + std::to_string(i) +
                                        ": \"TriggerCutscene\" is not a string; ignored");
                             return;
                         }
                         const std::string cutscene = CutsceneNameFrom(value->GetString());
                         if (machine != nullptr)
                             machine->SetCutsceneName(cutscene);
                         RegisterCutscene(cutscene);
                     });
                 });
}
