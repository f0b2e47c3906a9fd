#pragma once
#include <string>
#include <string_view>

// The lines the engine writes about content, refusals and failures go to standard output. While a
// listener is attached (the editor's console) every line written there is kept for it as well, from
// any thread, until the listener takes them on its own thread.
namespace LogSink {

// Starts keeping the lines of standard output. Attaches nest: the lines are kept until the last
// Detach.
void Attach();
// Stops keeping lines and drops those not taken; standard output is as it was before Attach.
void Detach();
bool Attached();
// Appends the lines kept since the last call, each with its newline, to `text`; false when there
// were none.
bool TakeLines(std::string& text);
// Writes the line and a newline to standard output, flushed, without keeping it: for the lines that
// say nothing about content, a refusal or a failure (the engine's line of every frame).
void WriteUnkept(std::string_view line);

} // namespace LogSink
