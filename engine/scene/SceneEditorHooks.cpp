/*
 * Defines the hooks' one slot, constant-initialized before any dynamic initializer runs.
 */
#include "scene/SceneEditorHooks.h"

constinit Slot<SceneEditorHooks> SceneEditorHooks::slot{"scene editor hooks"};
