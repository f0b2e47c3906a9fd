#pragma once
#include "core/Slot.h"
#include <string>

class Camera;
class ECS;
class Scene;

// What scenes and the game flow ask of the editor: the build watcher of a layer's scripts, the
// selection the panels show, and the scene view's camera. The editor implements it and the
// composition root installs it (Wire); with none installed there is no editor and
// every call is skipped.
class SceneEditorHooks {
public:
    virtual ~SceneEditorHooks() = default;

    // Runs the script build watcher over a layer's store.
    virtual void UpdateScripts(ECS& store) = 0;
    // Forgets a layer's store before the layer goes.
    virtual void DetachScripts(ECS& store) = 0;

    // The editor's selection, kept in step with the loaded layers: all null while no panel host is up.
    struct Selection {
        std::string* packageName = nullptr;
        std::string* layerName = nullptr;
        Scene** layer = nullptr;
    };
    virtual Selection EditorSelection() = 0;
    // The scene view looks through `camera`; nothing happens while no panel host is up.
    virtual void ShowInSceneView(Camera& camera) = 0;
    // Shows a line in the editor's console (besides the standard output, where the caller prints it).
    virtual void ConsoleLine(const std::string& line) { (void)line; }

    // The installed side; null when none is.
    static Slot<SceneEditorHooks> slot;
};
