#pragma once
#include <string>
#include <utility>

#include "core/Log.h"

// Why one of the engine's own operations did not happen, in the words of its log line: such an
// operation returns false and fills the report, `bool Save(…, Report& report)`.
//
// Who keeps a line and who writes it:
// - The part that finds the fault and has the whole line writes it with `Fail`: one line, once.
// - A part that knows only the reason (a path leads out of Data, a text does not parse) keeps it with
//   `Keep`; its caller reads `Text()` into its own line and writes that with `Fail`, or keeps it in
//   turn. A reason is never written twice.
// - A caller that goes on after a fault passes the same report down, so that it keeps each line, in
//   the order written; such an operation may give true with lines kept (what it skipped).
class Report {
public:
    // Writes the line to the log, keeps it and gives false: `return report.Fail("…");`.
    bool Fail(std::string line) {
        Log::Line() << line;
        return Keep(std::move(line));
    }
    // Keeps the line without writing it (the check that refused has written its own) and gives false.
    // An operation that goes on after a refusal keeps each of its lines, one below the other.
    bool Keep(std::string line) {
        if (!mText.empty())
            mText += '\n';
        mText += line;
        return false;
    }
    bool Failed() const { return !mText.empty(); }
    const std::string& Text() const { return mText; }

private:
    std::string mText;
};
