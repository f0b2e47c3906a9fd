#pragma once
#include "core/IEngine.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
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
// create.template operator()<Class>() and gives the new module object. Each frame the engine calls
// every module's Update in this order; above each, what that Update does ("registry only": nothing,
// the module only holds what others ask it for).
template <class Create>
void RegisterModules(IEngine& engine, Create&& create) {
    auto add = [&]<class T>() { engine.Add(create.template operator()<T>(), T::Name()); };
    // Frame start (editor panels, input, window events, clock), buffer swap, debug keys, camera zoom.
    add.template operator()<QWSys>();
    // Sends changed volumes to the sound engine; writes the options file after a change.
    add.template operator()<QWOptions>();
    // Debug key PageDown toggles the UI; makes the frame buffers once, then keeps them at window size.
    add.template operator()<QWGfx>();
    // Registry only.
    add.template operator()<QWShaderManager>();
    // Puts the listener at the main camera, wakes the sound engine from a suspend, renders audio.
    add.template operator()<QWSound>();
    // Registry only.
    add.template operator()<QWComponentFactory>();
    // Registry only.
    add.template operator()<QWBranchFactory>();
    // Registry only.
    add.template operator()<QWParticleComponentFactory>();
    // One flicker step of the tile lights.
    add.template operator()<QWTileLightManager>();
    // Begin render, each layer's world step (WorldStep), navigation debug draw, end render; F7; switch.
    add.template operator()<QWSceneManager>();
    // Registry only.
    add.template operator()<QWEntityFactory>();
    // Registry only.
    add.template operator()<QWMeshManager>();
    // Uploads every texture whose decode has finished.
    add.template operator()<QWSpriteSourceManager>();
    // Registry only.
    add.template operator()<QWTilesetManager>();
    // Registry only (the scene manager calls its debug draw).
    add.template operator()<QWNavigationMesh>();
    // Registry only.
    add.template operator()<QWLevelManager>();
    // Reads the window size; advances the shader clock.
    add.template operator()<QWRenderer>();
    // Picks the main camera: the editor's while game time stands still, else "default" or "other".
    add.template operator()<QWCameraController>();
    // Follows a newly loaded package; the pause key opens or closes the pause menu; debug F10 resumes.
    add.template operator()<QWMenuManager>();
    // Debug key F6 restarts the main game.
    add.template operator()<QWCheckpointManager>();
    // Picks the gamepad's control set while one is connected and in use, else the keyboard's.
    add.template operator()<QWControlsManager>();
    // Keeps enemies inside their barrier sections; ends the active group once its enemies are gone.
    add.template operator()<QWBarrierManager>();
    // Registry only: a cut-scene hands the controls manager its forced controls as it starts and ends.
    add.template operator()<QWCutsceneManager>();
}

// The plain form: one object of each class with its default constructor.
inline void RegisterModules(IEngine& engine) {
    RegisterModules(engine, []<class T>() -> Module* { return new T(); });
}
