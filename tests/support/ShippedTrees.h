#pragma once
#include "behaviour_tree/QWBranchFactory.h"
#include "game/QWCutsceneManager.h"
#include "particles/QWParticleComponentFactory.h"
#include "support/EngineHarness.h"

namespace qwtest {

// What a shipped level's fights and deaths reach besides the level's modules (ShippedLevel): the
// branch factory (the player, the enemies and the boss run their own trees), the particle components
// and the cut-scene module the maps' triggers register with, added to the level's harness.
struct ShippedTrees {
    explicit ShippedTrees(EngineHarness& engine)
        : branches(engine.Add<QWBranchFactory>()), particles(engine.Add<QWParticleComponentFactory>()),
          cutscenes(engine.Add<QWCutsceneManager>()) {
        branches.Init();
        particles.Init();
    }
    ShippedTrees(const ShippedTrees&) = delete;
    ShippedTrees& operator=(const ShippedTrees&) = delete;

    QWBranchFactory& branches;
    QWParticleComponentFactory& particles;
    QWCutsceneManager& cutscenes;
};

} // namespace qwtest
