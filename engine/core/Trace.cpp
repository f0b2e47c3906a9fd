#include "core/Trace.h"

#include <iostream>
#include <memory>
#include <mutex>

namespace {
std::unique_ptr<Stream> trace;
std::mutex outputMutex;
} // namespace

void Trace::Init() {
    if (!trace)
        trace = std::make_unique<Stream>();
}

void Trace::log(const std::string& text) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << text << std::endl;
}

std::optional<Stream> Trace::log() {
    if (!trace)
        return std::nullopt;
    return *trace;
}

Trace& Trace::Instance() {
    static Trace instance;
    return instance;
}

void Trace::ResetForTests() { trace.reset(); }
