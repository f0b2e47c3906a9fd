#pragma once
#include "behaviour_tree/QWBranchFactory.h"
#include "core/QWEngine.h"
#include "game/QWCutsceneManager.h"
#include "particles/QWParticleComponentFactory.h"

namespace qwtest {

// What a shipped level's fights and deaths reach besides the level's modules (ShippedLevel): the
// branch factory (the player, the enemies and the boss run their own trees), the particle components
// and the cut-scene module the maps' triggers register with, registered with the engine. Made after
// the level, whose set-up starts the engine's registry afresh.
struct ShippedTrees {
    ShippedTrees() {
        branches.Init();
        particles.Init();
        IEngine& engine = QWEngine::Instance();
        engine.Add(&branches, QWBranchFactory::Name());
        engine.Add(&particles, QWParticleComponentFactory::Name());
        engine.Add(&cutscenes, QWCutsceneManager::Name());
    }
    ShippedTrees(const ShippedTrees&) = delete;
    ShippedTrees& operator=(const ShippedTrees&) = delete;

    QWBranchFactory branches;
    QWParticleComponentFactory particles;
    QWCutsceneManager cutscenes;
};

} // namespace qwtest
