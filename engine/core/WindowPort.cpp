#include "core/WindowPort.h"

namespace {

// No window at all.
class WindowlessPort : public WindowPort {
public:
    bool HasWindow() const override { return false; }
    void GetSize(int& width, int& height) const override { width = height = 0; }
    void SetTitle(const char*) override {}
    void PollEvents() override {}
};

WindowPort* DefaultPort() {
    static WindowlessPort windowless;
    WindowPort* system = WindowPort::windowSystem.Get();
    return system != nullptr ? system : &windowless;
}

// The frame's size, valid while the engine's frame runs (main thread only).
struct FrameState {
    bool inFrame = false;
    // The port the size was read from: a port installed within the frame is read again.
    WindowPort* port = nullptr;
    int width = 0;
    int height = 0;
    // The window-unit size, read on first need in the frame.
    bool windowKnown = false;
    int windowWidth = 0;
    int windowHeight = 0;
} gFrame;

} // namespace

constinit Slot<WindowPort> WindowPort::windowSystem{"window system port"};
constinit Slot<WindowPort> WindowPort::slot{"window port", &DefaultPort};

void WindowPort::FrameSize(int& width, int& height) {
    if (!gFrame.inFrame) {
        slot.Get()->GetFramebufferSize(width, height);
        return;
    }
    if (gFrame.port != slot.Get())
        RefreshFrameSize();
    width = gFrame.width;
    height = gFrame.height;
}

bool WindowPort::FrameWindowSize(int& width, int& height) {
    if (!gFrame.inFrame)
        return false;
    if (gFrame.port != slot.Get())
        RefreshFrameSize();
    if (!gFrame.windowKnown) {
        WindowPort& port = *gFrame.port;
        gFrame.windowWidth = gFrame.windowHeight = 0;
        if (port.HasWindow())
            port.GetSize(gFrame.windowWidth, gFrame.windowHeight);
        gFrame.windowKnown = true;
    }
    width = gFrame.windowWidth;
    height = gFrame.windowHeight;
    return true;
}

void WindowPort::BeginFrame() {
    gFrame.inFrame = true;
    RefreshFrameSize();
}

void WindowPort::RefreshFrameSize() {
    gFrame.windowKnown = false;
    gFrame.width = gFrame.height = 0;
    gFrame.port = slot.Get();
    if (gFrame.port->HasWindow())
        gFrame.port->GetFramebufferSize(gFrame.width, gFrame.height);
}

void WindowPort::EndFrame() { gFrame.inFrame = false; }
