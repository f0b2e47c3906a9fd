#pragma once
#include <string>
#include <utility>

#include "core/Log.h"

// Why one of the engine's own operations did not happen, in the words of its log line: such an
// operation returns false and fills the report, `bool Save(…, Report& report)`.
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
