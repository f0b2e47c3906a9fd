/*
 * Runs a table of refused names, paths and JSON texts through ContentName and JsonHelper, each
 * with a fresh Report and its own log capture. The captured log must equal the report's text plus
 * one newline, which shows that the line was written once and kept unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Report.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// A read that refuses writes its one line and keeps that same line in the caller's report: the
// caller may show it again, but never writes it a second time.
TEST(Report, ARefusedReadKeepsTheOneLineItWrites) {
    namespace fs = std::filesystem;
    qwtest::TempDir dir;
    // The paths in the table are relative to the working directory, so this comes before the link
    // is made and any case is run.
    qwtest::ScopedCwd cwd(dir.Path());
    // Cut off inside an array, so it opens but does not parse. This write also creates Data, which
    // the link below needs.
    dir.Write("Data/Broken.json", "[1,");
    // A link leads out of Data also before what it names exists.
    fs::create_symlink(dir.Path() / "Elsewhere.json", "Data/Evil.json");
    // Only the file name is too long; the name shown in the message is the short "x".
    const std::string longName(300, 'x');
    rapidjson::Document doc;
    const struct {
        const char* what;
        std::function<bool(Report&)> read;
        // Just the beginning, because the parse messages go on with the parser's own detail.
        std::string line; // how the line begins
    } cases[] = {
        {"a name that is not plain", [](Report& r) { return ContentName::Accept("../x", "texture", "", r); },
         "Refused texture \"../x\": only a plain file name is accepted"},
        {"a file name too long",
         [&](Report& r) { return ContentName::AcceptFile("x", longName, "layer name", "Data/List.json", r); },
         "Refused layer name \"x\" in Data/List.json: its file name \"" + longName +
             "\" has 300 bytes, more than the 255 a file name may have"},
        {"a path out of Data", [](Report& r) { return ContentName::KeptInData("Data/Evil.json", "written", r); },
         "Data/Evil.json leads out of Data through a link; nothing is written there"},
        {"a link out of Data read", [&](Report& r) { return JsonHelper::ReadContentFile(doc, "./Data/Evil.json", r); },
         "Data/Evil.json leads out of Data through a link; nothing is read there"},
        {"a missing file", [&](Report& r) { return JsonHelper::ReadContentFile(doc, "./Data/None.json", r); },
         "Unable to open ./Data/None.json"},
        {"a file that does not parse",
         [&](Report& r) { return JsonHelper::ReadContentFile(doc, "./Data/Broken.json", r); },
         "Unable to parse ./Data/Broken.json: "},
        {"a text that does not parse", [&](Report& r) { return JsonHelper::ParseContent(doc, "{", "Level.json", r); },
         "Unable to parse Level.json: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qwtest::LogCapture logCapture;
        Report report;
        EXPECT_FALSE(c.read(report));
        const std::string out = logCapture.Take();
        EXPECT_EQ(out, report.Text() + "\n");
        // A search backwards from position 0 can match only at the start, so this checks the
        // prefix.
        EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}
