/*
 * Looks up the engine's services on each call; without a navigation mesh there is no polymap, and
 * without a scene manager nothing counts as paused.
 */
#include "scene/SceneRenderedWorld.h"

#include "core/QWEngine.h"
#include "scene/QWSceneManager.h"
#include "world/QWNavigationMesh.h"

Polymap* SceneRenderedWorld::CurrentPolymap() const {
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    return navigation != nullptr ? navigation->GetPolymap() : nullptr;
}

bool SceneRenderedWorld::GamePaused() const {
    auto* scenes = QWEngine::Instance().Get<QWSceneManager>();
    return scenes != nullptr && scenes->GamePaused();
}
