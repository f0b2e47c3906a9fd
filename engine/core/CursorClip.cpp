/*
 * Keeps one rectangle for the whole program; nothing here confines the cursor.
 */
#include "core/CursorClip.h"

namespace {
ClipRect gClip;
}

namespace CursorClip {
ClipRect Get() { return gClip; }
void Set(const ClipRect& rect) { gClip = rect; }
void Reset() { gClip = ClipRect{}; }
} // namespace CursorClip
