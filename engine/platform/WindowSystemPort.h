#pragma once
#include "core/WindowPort.h"

// The window system's port: the window whose context is current on this thread.
class WindowSystemPort : public WindowPort {
public:
    static WindowSystemPort& Instance();

    bool HasWindow() const override;
    void GetSize(int& width, int& height) const override;
    void GetFramebufferSize(int& width, int& height) const override;
    void SetTitle(const char* title) override;
    void PollEvents() override;
};
