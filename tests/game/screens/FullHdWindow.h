#pragma once
#include "core/WindowPort.h"

namespace screentest {

// A window of 1920 x 1080 pixels, for the screens that measure the window.
struct FullHdWindow : WindowPort {
    bool HasWindow() const override { return true; }
    void GetSize(int& w, int& h) const override {
        w = 1920;
        h = 1080;
    }
    void SetTitle(const char*) override {}
    void PollEvents() override {}
};

} // namespace screentest
