#pragma once
#include <sstream>
#include <string>
#include <string_view>

// The engine's log: the lines it writes about content, refusals and failures. Every write goes to
// standard output, flushed, and to each sink added and the editor's console. Safe to call from any
// thread.
namespace Log {

// Receives every write, in the order written, under the log's lock.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Write(std::string_view text) = 0;
};

// Writes the text as it is (a line ends with its own newline).
void Write(std::string_view text);
// Writes the line and a newline to standard output only, flushed: for the lines that say nothing
// about content, a refusal or a failure (the engine's line of every frame).
void WriteUnkept(std::string_view line);

// Adds a sink until it is removed; adding one twice adds it once.
void Add(Sink& sink);
void Remove(Sink& sink);

// One line: what is streamed into it is written, with a newline, when it goes out of scope.
//     Log::Line() << "Cannot read " << path;
class Line {
public:
    Line() = default;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line();
    template <class T>
    Line& operator<<(const T& value) {
        mText << value;
        return *this;
    }

private:
    std::ostringstream mText;
};

// The editor's console: every finished line written is kept until it is taken, also the lines written
// before the first Attach (the oldest go past a megabyte). Attaches nest; the last Detach drops the
// lines not taken, and the next Attach gets those written after it.
void AttachConsole();
void DetachConsole();
bool ConsoleAttached();
// Appends the lines kept since the last call, each with its newline, to `text`; false when there
// were none.
bool TakeConsoleLines(std::string& text);

} // namespace Log
