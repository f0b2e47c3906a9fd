#include "core/Log.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <vector>

namespace Log {

namespace {

// Kept text beyond this is dropped from the front: a console that never takes lines does not make
// the process grow without end.
constexpr size_t kMaxKept = 1 << 20;

// Keeps each finished line; a line written in pieces is kept once its newline comes.
class ConsoleSink : public Sink {
public:
    void Write(std::string_view text) override {
        for (const char c : text) {
            mLine += c;
            if (c != '\n')
                continue;
            mKept += mLine;
            mLine.clear();
        }
        if (mKept.size() > kMaxKept)
            mKept.erase(0, mKept.size() - kMaxKept / 2);
    }
    void Drop() {
        mLine.clear();
        mKept.clear();
    }
    bool Take(std::string& text) {
        if (mKept.empty())
            return false;
        text += mKept;
        mKept.clear();
        return true;
    }

private:
    std::string mLine;
    std::string mKept;
};

struct State {
    std::mutex mutex;
    std::vector<Sink*> sinks;
    // Keeps every line from the start, so that an editor attached later still shows the lines
    // written before it (a missing sound file named while the game started).
    ConsoleSink console;
    int consoleAttaches = 0;
};

// Never destroyed: a line written while the process ends still finds the log.
State& Shared() {
    static State* state = new State();
    return *state;
}

void AddLocked(State& state, Sink& sink) {
    if (std::find(state.sinks.begin(), state.sinks.end(), &sink) == state.sinks.end())
        state.sinks.push_back(&sink);
}

void RemoveLocked(State& state, Sink& sink) {
    state.sinks.erase(std::remove(state.sinks.begin(), state.sinks.end(), &sink), state.sinks.end());
}

void WriteLocked(State& state, std::string_view text) {
    state.console.Write(text);
    for (Sink* sink : state.sinks)
        sink->Write(text);
}

} // namespace

void Write(std::string_view text) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    WriteLocked(state, text);
}

namespace {

// One finished line, with its newline.
void WriteLine(std::string_view line) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.flush();
    WriteLocked(state, line);
}

} // namespace

void WriteUnkept(std::string_view line) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.put('\n');
    std::cout.flush();
}

void Add(Sink& sink) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    AddLocked(state, sink);
}

void Remove(Sink& sink) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    RemoveLocked(state, sink);
}

Line::~Line() {
    mText << '\n';
    WriteLine(mText.view());
}

void AttachConsole() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.consoleAttaches;
}

void DetachConsole() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.consoleAttaches == 0 || --state.consoleAttaches > 0)
        return;
    // What this console did not take is gone with it; the next one starts from here.
    state.console.Drop();
}

bool ConsoleAttached() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.consoleAttaches > 0;
}

bool TakeConsoleLines(std::string& text) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.consoleAttaches > 0 && state.console.Take(text);
}

} // namespace Log
