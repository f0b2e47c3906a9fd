#include <iostream>

#include "core/QWEngine.h"
#include "core/QWSys.h"
#include "core/QWOptions.h"
#include "graphics/QWGfx.h"
#include "graphics/QWShaderManager.h"
#include "audio/QWSound.h"
#include "scene/QWComponentFactory.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "particles/QWParticleComponentFactory.h"
#include "graphics/QWTileLightManager.h"
#include "scene/QWSceneManager.h"
#include "scene/QWEntityFactory.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "world/QWTilesetManager.h"
#include "world/QWNavigationMesh.h"
#include "game/QWLevelManager.h"
#include "graphics/QWRenderer.h"
#include "graphics/QWCameraController.h"
#include "ui/QWMenuManager.h"
#include "game/QWCheckpointManager.h"
#include "core/QWControlsManager.h"
#include "game/QWBarrierManager.h"
#include "game/QWCutsceneManager.h"

int main() {
    IEngine& engine = QWEngine::Instance();
    QWEngine::editor = false;

    engine.Add(new QWSys(), QWSys::Name());
    engine.Add(new QWOptions(), QWOptions::Name());
    engine.Add(new QWGfx(), QWGfx::Name());
    engine.Add(new QWShaderManager(), QWShaderManager::Name());
    engine.Add(new QWSound(), QWSound::Name());
    engine.Add(new QWComponentFactory(), QWComponentFactory::Name());
    engine.Add(new QWBranchFactory(), QWBranchFactory::Name());
    engine.Add(new QWParticleComponentFactory(), QWParticleComponentFactory::Name());
    engine.Add(new QWTileLightManager(), QWTileLightManager::Name());
    engine.Add(new QWSceneManager(), QWSceneManager::Name());
    engine.Add(new QWEntityFactory(), QWEntityFactory::Name());
    engine.Add(new QWMeshManager(), QWMeshManager::Name());
    engine.Add(new QWSpriteSourceManager(), QWSpriteSourceManager::Name());
    engine.Add(new QWTilesetManager(), QWTilesetManager::Name());
    engine.Add(new QWNavigationMesh(), QWNavigationMesh::Name());
    engine.Add(new QWLevelManager(), QWLevelManager::Name());
    engine.Add(new QWRenderer(), QWRenderer::Name());
    engine.Add(new QWCameraController(), QWCameraController::Name());
    engine.Add(new QWMenuManager(), QWMenuManager::Name());
    engine.Add(new QWCheckpointManager(), QWCheckpointManager::Name());
    engine.Add(new QWControlsManager(), QWControlsManager::Name());
    engine.Add(new QWBarrierManager(), QWBarrierManager::Name());
    engine.Add(new QWCutsceneManager(), QWCutsceneManager::Name());

    engine.Init();
    engine.Shutdown();
    return 0;
}
