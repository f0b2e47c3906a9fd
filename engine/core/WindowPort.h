#pragma once

// What the engine core asks of the window. The default port talks to the window of the current
// GLFW context; tests install their own so that the core runs without a window.
class WindowPort {
public:
    virtual ~WindowPort() {}
    // False when there is no window at all.
    virtual bool HasWindow() const = 0;
    virtual void GetSize(int& width, int& height) const = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual void PollEvents() = 0;

    // The port in use; never null.
    static WindowPort& Current();
    // Installs a port (null restores the GLFW port). The caller keeps ownership.
    static void Install(WindowPort* port);
};
