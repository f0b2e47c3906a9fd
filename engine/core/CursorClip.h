#pragma once
#include <climits>

// The rectangle the mouse cursor is confined to. The desktop has no such setting here: the
// engine keeps the rectangle it last asked for, so saving and giving it back still works.
struct ClipRect {
    int left = INT_MIN / 2;
    int top = INT_MIN / 2;
    int right = INT_MAX / 2;
    int bottom = INT_MAX / 2;

    bool operator==(const ClipRect&) const = default;
};

namespace CursorClip {
ClipRect Get();
void Set(const ClipRect& rect);
// Test support: back to the unconfined rectangle.
void Reset();
} // namespace CursorClip
