#pragma once
#include "core/Slot.h"

// What the engine core asks of the window. Once wired, the window system's port (engine/platform)
// talks to the window of the current context; tests install their own so that the core runs without
// a window.
class WindowPort {
public:
    virtual ~WindowPort() {}
    // False when there is no window at all.
    virtual bool HasWindow() const = 0;
    virtual void GetSize(int& width, int& height) const = 0;
    // The drawable area in pixels, what GL objects and the viewport are sized in (on a scaled display
    // it differs from the window size). The window size unless the port knows better.
    virtual void GetFramebufferSize(int& width, int& height) const { GetSize(width, height); }
    virtual void SetTitle(const char* title) = 0;
    virtual void PollEvents() = 0;

    // The port in use: the installed one, else the window system's, else one without a window; never
    // null.
    static Slot<WindowPort> slot;
    // The window system's port (engine/platform), filled when the engine is wired.
    static Slot<WindowPort> windowSystem;

    // The drawable size of the current frame, in pixels. The engine reads it from the port once when
    // its frame starts and shares it; outside the engine's frame it is read from the port right away.
    static void FrameSize(int& width, int& height);
    // The window's size in window units (the cursor's units; on a scaled display not the drawable
    // pixels) for the current frame: read from the port once a frame, when first asked, and shared.
    // False outside the engine's frame, leaving the arguments alone.
    static bool FrameWindowSize(int& width, int& height);
    static void BeginFrame();
    // Reads the size again inside a frame, after something changed the window.
    static void RefreshFrameSize();
    static void EndFrame();
};
