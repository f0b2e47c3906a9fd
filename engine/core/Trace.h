#pragma once
#include <optional>
#include <string>

#include "core/Stream.h"

// The trace log: lines go to the log; the trace stream is kept for callers that want it.
class Trace {
public:
    // Creates the trace stream (no file open) when there is none yet.
    static void Init();
    // Writes the text as one line of the log.
    static void log(const std::string& text);
    // A copy of the trace stream; empty before Init.
    static std::optional<Stream> log();
    static void Shutdown() {}
    static Trace& Instance();

    // Test support: back to the state before Init.
    static void ResetForTests();
};
