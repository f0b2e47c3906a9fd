#include "core/EditorView.h"

namespace {
// Constant-initialised: a view installed while libraries load is never overwritten.
EditorView* sView = nullptr;
} // namespace

EditorView* EditorView::Current() { return sView; }

void EditorView::Install(EditorView* view) { sView = view; }
