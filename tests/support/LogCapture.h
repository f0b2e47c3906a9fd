#pragma once
#include <mutex>
#include <string>
#include <string_view>

#include "core/Log.h"

namespace qwtest {

// Keeps every line the engine's log writes while it lives (from any thread): a sink the test
// installs. Standard output still gets the lines.
class LogCapture : public Log::Sink {
public:
    LogCapture() { Log::Add(*this); }
    ~LogCapture() override { Log::Remove(*this); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The text written since the capture began or was last taken, and starts again.
    std::string Take() {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string text;
        text.swap(mText);
        return text;
    }
    // The text written since the capture began or was last taken.
    std::string Text() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mText;
    }

    void Write(std::string_view text) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mText.append(text);
    }

private:
    mutable std::mutex mMutex;
    std::string mText;
};

} // namespace qwtest
