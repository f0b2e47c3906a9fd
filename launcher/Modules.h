#pragma once
#include "core/IEngine.h"
#include "core/QWOptions.h"
#include "platform/QWSys.h"
#include "graphics/QWGfx.h"
#include "graphics/QWShaderManager.h"
#include "audio/QWSound.h"
#include "ecs/QWComponentFactory.h"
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

// Registers the game's 23 modules with the engine in their fixed order. `create` is called as
// create.template operator()<Class>() and gives the new module object.
template <class Create>
void RegisterModules(IEngine& engine, Create&& create) {
    auto add = [&]<class T>() { engine.Add(create.template operator()<T>(), T::Name()); };
    add.template operator()<QWSys>();
    add.template operator()<QWOptions>();
    add.template operator()<QWGfx>();
    add.template operator()<QWShaderManager>();
    add.template operator()<QWSound>();
    add.template operator()<QWComponentFactory>();
    add.template operator()<QWBranchFactory>();
    add.template operator()<QWParticleComponentFactory>();
    add.template operator()<QWTileLightManager>();
    add.template operator()<QWSceneManager>();
    add.template operator()<QWEntityFactory>();
    add.template operator()<QWMeshManager>();
    add.template operator()<QWSpriteSourceManager>();
    add.template operator()<QWTilesetManager>();
    add.template operator()<QWNavigationMesh>();
    add.template operator()<QWLevelManager>();
    add.template operator()<QWRenderer>();
    add.template operator()<QWCameraController>();
    add.template operator()<QWMenuManager>();
    add.template operator()<QWCheckpointManager>();
    add.template operator()<QWControlsManager>();
    add.template operator()<QWBarrierManager>();
    add.template operator()<QWCutsceneManager>();
}

// The plain form: one object of each class with its default constructor.
inline void RegisterModules(IEngine& engine) {
    RegisterModules(engine, []<class T>() -> Module* { return new T(); });
}
