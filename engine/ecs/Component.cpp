/*
 * Gives components their link to the store and the requests they pass on to it, such as destroying
 * or activating an entity, plus tolerant JSON readers. Without a store the requests do nothing and
 * the lookups give null.
 */
#include "ecs/Component.h"

#include "core/JsonHelper.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/StoreLayer.h"

// The id is the largest unsigned value until a real one is set.
Component::Component(IComponentManager* manager) : mEntityId(static_cast<unsigned>(-1)) { ParentManager(manager); }

// Takes the store from the manager so that the two cached pointers agree; a null manager clears
// both.
void Component::ParentManager(IComponentManager* manager) {
    ParentManager(manager, manager != nullptr ? manager->GetECS() : nullptr);
}

ECS* Component::ParentArchetypeECS() const {
    ECS* ecs = ParentECS();
    StoreOwner* owner = ecs != nullptr ? ecs->ParentLayer() : nullptr;
    // Null as well while no StoreLayer is installed, even if the store has an owner.
    return owner != nullptr && StoreLayer::slot.Get() != nullptr ? owner->ArchetypeStore() : nullptr;
}

ECS* Component::SceneSpecificECS(std::string layerName) {
    StoreLayer* layer = StoreLayer::slot.Get();
    return layer != nullptr ? layer->NamedLayerStore(std::move(layerName)) : nullptr;
}

bool Component::QueuedToBeDestroyed() const {
    ECS* ecs = ParentECS();
    // A component without a store counts as already destroyed.
    return ecs == nullptr || ecs->EntityIsDestroyed(mEntityId);
}

void Component::DestroyParentEntity(bool destroy) { DestroyParentEntity(mEntityId, destroy); }

void Component::DestroyParentEntity(unsigned entityId, bool destroy) {
    if (ECS* ecs = ParentECS())
        ecs->SetToDestroyEntity(entityId, destroy);
}

void Component::SetEntityState(bool active) { SetEntityState(mEntityId, active); }

void Component::SetEntityState(unsigned entityId, bool active) {
    if (ECS* ecs = ParentECS())
        ecs->SetEntityState(entityId, active);
}

// Missing members looked up on one thread share one object, so a reference to it must not be kept
// across calls.
rapidjson::Value& Component::GetMemberValue(rapidjson::Value& object, const std::string& name) {
    if (object.IsObject()) {
        auto member = object.FindMember(name.c_str());
        if (member != object.MemberEnd())
            return member->value;
    }
    // Handed out for a missing member; reset on every use so that no caller sees another's write.
    thread_local rapidjson::Value none;
    none.SetNull();
    return none;
}

// The size must match exactly: [3, 4] gives (3, 4), but [3, 4, 5] gives (0, 0).
glm::vec2 Component::readVector(rapidjson::Value& value) {
    if (!value.IsArray() || value.Size() != 2)
        return glm::vec2(0.0f);
    return glm::vec2(JsonHelper::AsFloat(value[0]), JsonHelper::AsFloat(value[1]));
}

// A shorter array is not padded: [1, 2, 3] gives four zeros.
glm::vec4 Component::readVec4(rapidjson::Value& value) {
    if (!value.IsArray() || value.Size() != 4)
        return glm::vec4(0.0f);
    return glm::vec4(JsonHelper::AsFloat(value[0]), JsonHelper::AsFloat(value[1]), JsonHelper::AsFloat(value[2]),
                     JsonHelper::AsFloat(value[3]));
}
