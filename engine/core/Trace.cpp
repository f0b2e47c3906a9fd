/*
 * Passes text lines to the log and holds one optional Stream.
 */
#include "core/Trace.h"

#include <memory>

#include "core/Log.h"

namespace {
std::unique_ptr<Stream> trace;
} // namespace

void Trace::Init() {
    if (!trace)
        trace = std::make_unique<Stream>();
}

void Trace::log(const std::string& text) { Log::Line() << text; }

std::optional<Stream> Trace::log() {
    if (!trace)
        return std::nullopt;
    // The copy shares a file already open, but opening one through the copy leaves the kept stream
    // unchanged.
    return *trace;
}

Trace& Trace::Instance() {
    static Trace instance;
    return instance;
}

void Trace::ResetForTests() { trace.reset(); }
