#pragma once
#include <glm/vec2.hpp>

class IEngine;
class QWSys;

// What the core asks of the services that stand above it: sound, graphics and the game. The
// composition root installs one table when the library loads; without a table, or with an entry
// left null, the step is skipped as if that service were not built in.
struct EngineServices {
    // Fills the process-wide tables (button and HUD functions) before any module loads.
    void (*initProcessTables)();
    // Keeps the sound engine asleep while the window is minimised.
    void (*suspendSound)(IEngine& engine);
    // Sets a global sound parameter (the settings' volumes).
    void (*setSoundParameter)(const char* name, float value);
    // Readies the item-drop tables before the window opens.
    void (*startItemDrops)();
    // Decodes textures on the system module's workers; null decodes them where they are asked for.
    void (*runTexturesOn)(QWSys* sys);
    // Sets the cameras' base zoom and has the main camera work out its view again.
    void (*setCameraZoom)(IEngine& engine, glm::vec2 zoom);
    void (*initCameras)(IEngine& engine);

    // The installed table; with none, a table of null entries.
    static const EngineServices& Current();
    // Installs the table (null removes it). The caller keeps it alive.
    static void Install(const EngineServices* services);
};
