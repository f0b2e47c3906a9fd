#pragma once
#include "core/EditorLayerRef.h"
#include "core/Slot.h"
#include <glm/vec2.hpp>

class IEngine;

// The system module's view of the editor layer. The engine below the editor reaches the layer only
// through this view; the editor implements it and the composition root installs it when the library
// loads. With none installed there is no editor: no layer is created and every query answers as if
// none were attached. Every call but Create and Attached takes the layer the system module holds
// (never null), as an EditorLayerRef.
class EditorView {
public:
    virtual ~EditorView() = default;

    // A new layer with `engine` as its parent, not yet initialised; null when none can be made.
    virtual EditorLayerRef Create(IEngine* engine) = 0;
    // The layer the system module of `engine` holds; null when none is attached.
    virtual EditorLayerRef Attached(IEngine& engine) = 0;
    virtual void Init(EditorLayerRef layer) = 0;
    virtual void Shutdown(EditorLayerRef layer) = 0;
    // One editor frame: the layer's update, its panels and their drawing.
    virtual void Frame(EditorLayerRef layer) = 0;
    // The play view fills the window while the game runs.
    virtual bool MaximizedOnPlay(EditorLayerRef layer) = 0;
    // Stops the game running in the scene view.
    virtual void StopPlay(EditorLayerRef layer) = 0;
    // False while unsaved changes keep the window open (the layer asks first).
    virtual bool MayClose(EditorLayerRef layer) = 0;
    // The centre of the game view, in window pixels.
    virtual glm::vec2 ViewCenter(EditorLayerRef layer) = 0;
    // The size of the game's image in the view, in window pixels.
    virtual glm::vec2 ViewSize(EditorLayerRef layer) = 0;
    // The editor theme (0 light, 1 dark); setting it applies the palette.
    virtual int Style(EditorLayerRef layer) = 0;
    virtual void SetStyle(EditorLayerRef layer, int style) = 0;
    // True while the particle editor shows its window.
    virtual bool ParticleMode(EditorLayerRef layer) = 0;

    // The installed side; null when none is.
    static Slot<EditorView> slot;
};
