#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/IEngine.h"
#include "core/Slot.h"

// The engine: keeps the modules in registration order and drives their passes.
class QWEngine : public IEngine {
public:
    static IEngine& Instance();

    void Add(Module* module, std::string_view name) override;
    Module* Get(std::string_view name) const override;
    using IEngine::Get;
    void Init() override;
    void Update(float) override;
    void Shutdown() override;

    // True while the in-engine editor is attached.
    static bool editor;

    // Fills the process-wide tables (button and heads-up display functions) before any module loads.
    static Slot<void()> fillProcessTables;
    // Keeps the sound engine asleep while the window is minimised.
    static Slot<void(IEngine& engine)> suspendSound;

    // Test support: forget every registered module (the modules are not deleted).
    static void ClearRegistryForTests();

private:
    QWEngine() = default;

    std::vector<std::pair<Module*, std::string>> mModules;
    // The window has been given the game's title (set again only after Init).
    bool mTitleSet = false;
};
