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
#include "game/QWBarrierManager.h"
#include "game/QWCutsceneManager.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "game/tutorial/BehaviourTutorial.h"
#include "world/Collider.h"
#include "world/ColliderInteractive.h"
#include "world/Tilemap.h"

namespace {

// Gives entity `id`'s component of type T, or null when the ECS has no manager for T or that
// manager finds none. The callers test the pointer, so an archetype that lacks a component merely
// goes without that setting.
template <class T>
T* Find(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

// Calls `use` with the name and the value (null when it has none) of each custom property of the
// object that has a string "name". Anything but an array of properties is no property.
void ForEachProperty(const rapidjson::Value& object,
                     const std::function<void(const std::string&, const rapidjson::Value*)>& use) {
    const rapidjson::Value* properties = JsonHelper::GetArray(object, "properties");
    if (properties == nullptr)
        return;
    for (const rapidjson::Value& property : properties->GetArray()) {
        // A property without a usable name is passed over and the ones after it are still visited.
        if (!JsonHelper::IsString(property, "name"))
            continue;
        // The value pointer points into the JSON document and the name is a temporary, so a
        // callback that wants to keep either must copy it before it returns.
        use(JsonHelper::GetString(property, "name"), JsonHelper::Find(property, "value"));
    }
}

// The name a "TriggerCutscene" value registers: the credits are "You're next credits".
std::string CutsceneNameFrom(const std::string& value) { return value == "Credits" ? "You're next credits" : value; }

// Adds the name to the cut-scene manager, or does nothing when the engine has no such module.
void RegisterCutscene(const std::string& name) {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->AddCutscene(name);
}

} // namespace

// Registers a barrier that did not come through ReadBarriers and so has no "BarrierGroup" property
// to read: it goes into group 0. An entity without an ECS or without a trap component is left
// alone.
void Tilemap::RegisterPropBarrier(const Entity& barrier) {
    ECS* ecs = barrier.Parent();
    auto* trap = ecs != nullptr ? Find<BehaviourTrapBarrier>(*ecs, barrier.ID()) : nullptr;
    if (trap == nullptr)
        return;
    trap->SetBarrierGroup(0);
    if (auto* barriers = QWEngine::Instance().Get<QWBarrierManager>())
        barriers->AddBarrier(barrier);
}

// SpawnObjects hands the callback the entity's id, the JSON object, its rectangle and its place in
// the layer. The callback then adjusts that entity and registers it with the barrier manager,
// which happens only through a whole-number "BarrierGroup"; a barrier without one is placed but
// not added here.
void Tilemap::ReadBarriers(rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs) {
    auto* barriers = QWEngine::Instance().Get<QWBarrierManager>();
    SpawnObjects(objects, archetypes, ecs, "TrapBarrierSkull",
                 [&](unsigned id, const rapidjson::Value& object, glm::vec2 centre, glm::vec2 size, int i) {
        // A barrier stands on its object's point, not on a rectangle.
        auto* transform = Find<Transform>(*ecs, id);
        // Turns the centre back into the corner with the smaller x and the larger y: a centre of
        // (100, 50) with a size of (32, 16) gives (84, 58).
        if (transform != nullptr)
            transform->Translation() = vector2D(centre.x - size.x / 2.0f, centre.y + size.y / 2.0f);
        auto* trap = Find<BehaviourTrapBarrier>(*ecs, id);
        if (trap == nullptr)
            return;
        ForEachProperty(object, [&](const std::string& name, const rapidjson::Value* value) {
            if (value == nullptr)
                return;
            if (name == "BarrierGroup") {
                // rapidjson's GetInt requires a value that passes IsInt, so both "2" and 2.0 are
                // refused here. The return leaves only this property's callback, and a "flip" on
                // the same object is still applied.
                if (!value->IsInt()) {
                    Report("barrier " + std::to_string(i) + ": \"BarrierGroup\" is not a whole number; not registered");
                    return;
                }
                // The group is set before the barrier is handed to the manager, the same order as
                // in RegisterPropBarrier.
                trap->SetBarrierGroup(value->GetInt());
                if (barriers != nullptr)
                    barriers->AddBarrier(Entity(id, ecs));
            } else if (name == "flip") {
                // Negating the x scale mirrors the barrier and keeps its width: 1.5 becomes -1.5.
                if (transform != nullptr)
                    transform->Scale().x = -transform->Scale().x;
                trap->SetFlip(true);
            }
        });
    });
}

// Sections spawn no entity: the rectangle and the group number go straight to the barrier manager.
// Each valid "BarrierGroup" property adds one section, so an object that carries two adds its
// rectangle twice.
void Tilemap::ReadBarrierEnemySections(rapidjson::Value& objects, ECSArchetype*) {
    if (!objects.IsArray())
        return;
    auto* barriers = QWEngine::Instance().Get<QWBarrierManager>();
    // Raised at the top of the loop, before anything can be skipped, so that a report names the
    // object's place in the layer: if the first object is skipped, the second is still number 1.
    int i = -1;
    for (const rapidjson::Value& object : objects.GetArray()) {
        ++i;
        glm::vec2 centre, size;
        if (!ObjectRectangle(object, centre, size))
            continue;
        ForEachProperty(object, [&](const std::string& name, const rapidjson::Value* value) {
            if (name != "BarrierGroup" || value == nullptr)
                return;
            if (!value->IsInt()) {
                Report("enemy section " + std::to_string(i) + ": \"BarrierGroup\" is not a whole number; skipped");
                return;
            }
            if (barriers != nullptr)
                barriers->AddEnemySection(centre, size, value->GetInt());
        });
    }
}

void Tilemap::ReadTutorial(rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs) {
    SpawnObjects(objects, archetypes, ecs, "Tutorial",
                 [&](unsigned id, const rapidjson::Value& object, glm::vec2, glm::vec2 size, int i) {
        // Fits the trigger volume to the object's rectangle. This comes before the tutorial test,
        // so an entity without a BehaviourTutorial still gets its size.
        if (auto* volume = Find<ColliderInteractive>(*ecs, id))
            volume->SetCollisionscale(vector2D(size.x, size.y));
        auto* tutorial = Find<BehaviourTutorial>(*ecs, id);
        if (tutorial == nullptr)
            return;
        auto* machine = Find<BehaviourCutsceneMachine>(*ecs, id);
        ForEachProperty(object, [&](const std::string& name, const rapidjson::Value* value) {
            if (value == nullptr)
                return;
            const bool text = name == "Tutorial" || name == "ControllerTutorial" || name == "TriggerCutscene";
            // Checks the types of the known names in one place, so that the branches below can
            // call GetString and GetInt directly. An "ID" of "3" is reported as not a whole number
            // and dropped, while an unknown name passes here and matches no branch.
            if ((text && !value->IsString()) || (name == "ID" && !value->IsInt())) {
                Report("tutorial " + std::to_string(i) + ": \"" + name + "\" is not a " +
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
                // The machine is optional: without it the name is still registered below.
                if (machine != nullptr)
                    machine->SetCutsceneName(value->GetString());
                RegisterCutscene(value->GetString());
            }
        });
    });
}

void Tilemap::ReadCutsceneTrigger(rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs) {
    SpawnObjects(objects, archetypes, ecs, "CutsceneTrigger",
                 [&](unsigned id, const rapidjson::Value& object, glm::vec2, glm::vec2 size, int i) {
        // This archetype's volume is looked up as a Collider, where the tutorial's is a
        // ColliderInteractive; each type has its own component manager, so the two lookups are not
        // interchangeable.
        if (auto* volume = Find<Collider>(*ecs, id))
            volume->SetCollisionscale(vector2D(size.x, size.y));
        auto* machine = Find<BehaviourCutsceneMachine>(*ecs, id);
        ForEachProperty(object, [&](const std::string& name, const rapidjson::Value* value) {
            if (name != "TriggerCutscene" || value == nullptr)
                return;
            if (!value->IsString()) {
                Report("cut-scene trigger " + std::to_string(i) + ": \"TriggerCutscene\" is not a string; ignored");
                return;
            }
            // Mapped once and then used for both the machine and the manager, so that the two hold
            // the same name: "Credits" becomes "You're next credits" in both, and other values
            // stay as written.
            const std::string cutscene = CutsceneNameFrom(value->GetString());
            if (machine != nullptr)
                machine->SetCutsceneName(cutscene);
            RegisterCutscene(cutscene);
        });
    });
}
