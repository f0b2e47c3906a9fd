#include "scene/SceneEditorHooks.h"

namespace {
// Constant-initialised: hooks installed while libraries load are never overwritten.
SceneEditorHooks* sHooks = nullptr;
} // namespace

SceneEditorHooks* SceneEditorHooks::Current() { return sHooks; }

void SceneEditorHooks::Install(SceneEditorHooks* hooks) { sHooks = hooks; }
