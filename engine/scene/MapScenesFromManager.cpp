/*
 * Answers the world's questions about map layers and the player's store by asking the scene
 * manager at each call.
 */
#include "scene/MapScenesFromManager.h"

#include "core/QWEngine.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

bool MapScenesFromManager::SpawnLayer(ECS*& ecs, ECSArchetype*& archetypes) const {
    QWSceneManager* scenes = QWSceneManager::Instance();
    Scene* target = scenes != nullptr ? scenes->GetScene("Main Game") : nullptr;
    // Without a manager or a "Main Game" layer, both outputs keep their old values.
    if (target == nullptr)
        return false;
    ecs = target->GetECS();
    archetypes = target->GetArchetypeECS();
    return true;
}

ECS* MapScenesFromManager::PlayerStore() const {
    QWSceneManager* scenes = QWEngine::Instance().Get<QWSceneManager>();
    return scenes != nullptr ? scenes->FirstMainGameStore() : nullptr;
}
