/*
 * Defines the shared editor slot; constinit guarantees its initialisation before dynamic
 * initialisers run.
 */
#include "core/EditorView.h"

constinit Slot<EditorView> EditorView::slot{"editor view"};
