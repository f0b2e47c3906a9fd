/*
 * Checks which names may be used as file names and which paths may be followed. IsPlain judges a
 * name by its characters, Accept gives the same answer and logs one line for a refusal, and Shown
 * makes the escaped form that this line prints. StaysInData works on the disk instead: it resolves
 * links from the working directory, so its test first builds a temporary tree of links and then
 * asks about relative paths in it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ContentName.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

TEST(ContentName, OnlyPlainNamesAreAccepted) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"Player", true},       {"UI_Button", true},    {"level 2.v1", true}, {"", false},
        {"../Player", false},   {"..", false},          {"a..b", false},      {"sub/Player", false},
        {"/etc/passwd", false}, {"sub\\Player", false}, {"C:\\x", false},     {"Player/", false},
        {"Level ", false},      {" Level", false},      {" ", false},         {"Level One", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContentName::IsPlain(c.name), c.plain) << c.name;
        // A new capture for each case keeps the lines of earlier cases out of the comparison.
        qwtest::LogCapture logCapture;
        Report report;
        EXPECT_EQ(ContentName::Accept(c.name, "texture", "Data/Objects/Crate.json", report), c.plain) << c.name;
        const std::string out = logCapture.Take();
        if (c.plain)
            EXPECT_EQ(out, "") << c.name;
        else
            EXPECT_EQ(out, "Refused texture \"" + c.name +
                               "\" in Data/Objects/Crate.json: only a plain file name is accepted\n")
                << c.name;
    }
    qwtest::LogCapture logCapture;
    Report report;
    // With an empty place the message leaves out its " in ..." part altogether.
    EXPECT_FALSE(ContentName::Accept("../x", "animation file", "", report));
    EXPECT_EQ(logCapture.Take(), "Refused animation file \"../x\": only a plain file name is accepted\n");
}

// A control character would cut a name short where it becomes a path (NUL) or split a log line (a
// line break): refused, and the one line shows it escaped.
TEST(ContentName, ControlCharactersAreRefusedAndShownEscaped) {
    // The first name is built with an explicit length of 7, three letters, the NUL and three more,
    // because a plain literal would end at the NUL and test just "nul".
    const struct {
        std::string name;
        const char* shown;
    } cases[] = {
        {std::string("nul\0cut", 7), "nul\\u0000cut"},
        {"new\nline", "new\\u000aline"},
        {"tab\there", "tab\\u0009here"},
        {"bell\x07", "bell\\u0007"},
        {"del\x7f", "del\\u007f"},
        {"\x1f", "\\u001f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_FALSE(ContentName::IsPlain(c.name));
        EXPECT_EQ(ContentName::Shown(c.name), c.shown);
        qwtest::LogCapture logCapture;
        Report report;
        EXPECT_FALSE(ContentName::Accept(c.name, "layer name", "", report));
        EXPECT_EQ(logCapture.Take(),
                  std::string("Refused layer name \"") + c.shown + "\": only a plain file name is accepted\n");
    }
    // Letters beyond ASCII are no control characters.
    EXPECT_TRUE(ContentName::IsPlain("Dr\xc3\xa4gon \xe2\x80\x94 Lair"));
    EXPECT_EQ(ContentName::Shown("Level One"), "Level One");
}

// A path stays in Data only when every link on it, its folders' and its own, leads to a place in Data,
// also a link whose target does not exist yet.
TEST(ContentName, StaysInDataFollowsEveryLinkOnThePath) {
    namespace fs = std::filesystem;
    qwtest::TempDir dir;
    // The links and cases below use relative paths, so the working directory has to be the
    // temporary folder before they are created.
    qwtest::ScopedCwd cwd(dir.Path());
    qwtest::TempDir elsewhere;
    dir.Write("Data/Objects/Plain.json", "{}");
    elsewhere.Write("Evil.json", "{}");
    fs::create_directories(dir.Path() / "Data/Real");
    fs::create_directory_symlink(elsewhere.Path(), "Data/Out");
    // A relative target counts from the folder that holds the link, so this one leads from
    // Data/Real to Data/Objects.
    fs::create_directory_symlink("../Objects", "Data/Real/Near");
    fs::create_symlink(elsewhere.Path() / "Evil.json", "Data/Objects/Evil.json");
    fs::create_symlink(elsewhere.Path() / "none.json", "Data/Objects/Dangling.json");
    fs::create_symlink("Plain.json", "Data/Objects/Alias.json");
    fs::create_symlink("Missing.json", "Data/Objects/Later.json");
    // Extra ".." steps at the root stay at the root, so the long chain needs no knowledge of how
    // deep the temporary folder lies.
    fs::create_symlink("../../../../../../../../../../../../..", "Data/Objects/Up");
    // A link to itself can't be resolved to any place, and that counts as a refusal.
    fs::create_symlink("Loop", "Data/Objects/Loop");
    // Links are followed before ".." is applied. As plain text "Data/Out/../Objects/Plain.json"
    // would shorten to a file in Data, but Out leads to the other folder, so ".." is that folder's
    // parent and the path is refused.
    struct Case {
        const char* path;
        bool stays;
    } const cases[] = {
        {"./Data/Objects/Plain.json", true},
        {"Data/Objects/New.json", true},
        {"Data/Objects/Alias.json", true},
        {"Data/Objects/Later.json", true},
        {"Data/Real/Near/Plain.json", true},
        {"Data/Real/Near/../Real", true},
        {"Data/Out/../Objects/Plain.json", false},
        {"Data/Out", false},
        {"Data/Out/Evil.json", false},
        {"Data/Out/New.json", false},
        {"./Data/Objects/Evil.json", false},
        {"Data/Objects/Dangling.json", false},
        {"Data/Objects/Up/tmp", false},
        {"Data/Objects/Loop", false},
        {"Data/../Data/Objects/Evil.json", false},
        {"Templates/New.json", true},
    };
    for (const Case& c : cases) {
        Report why;
        EXPECT_EQ(ContentName::StaysInData(c.path, why), c.stays) << c.path;
        // The report has to agree with the return value: failed for each refused path, untouched
        // for an accepted one.
        EXPECT_EQ(why.Failed(), !c.stays) << c.path << ": " << why.Text();
    }
    // IsLink looks at the entry itself, so a link with a missing target still counts.
    EXPECT_TRUE(ContentName::IsLink("Data/Objects/Dangling.json"));
    EXPECT_FALSE(ContentName::IsLink("Data/Objects/Plain.json"));
}
