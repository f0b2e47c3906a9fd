#pragma once
#include "core/WindowPort.h"

// A window of a fixed size (1920 by 1080 unless changed) that never polls anything.
class SizedWindow : public WindowPort {
public:
    int width = 1920, height = 1080;
    bool HasWindow() const override { return true; }
    void GetSize(int& w, int& h) const override {
        w = width;
        h = height;
    }
    void SetTitle(const char*) override {}
    void PollEvents() override {}
};
