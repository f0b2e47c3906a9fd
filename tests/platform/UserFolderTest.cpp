/*
 * Checks what constructing a QWSys does to the user's folders on disk, with the tests' own
 * temporary folders as home. A test sets the environment and plants files, links or an obstacle,
 * then constructs QWSys and looks at the result. That order matters: the folder work happens
 * during construction, so whatever it should meet must already be there. UserFolders::DataRoot is
 * also called on its own, to check which root is picked from the two environment variables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../core/TestHome.h"
#include "system/QWSys.h"
#include "core/SaveFile.h"
#include "platform/UserFolders.h"
#include "support/KillLoop.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using qwtest::ScopedEnv;
using qwtest::TempDir;
using qwtest::TestHome;

TEST(UserFolders, MadeUnderHomeWithIniAndNoTemp) {
    TestHome home;
    QWSys sys;
    EXPECT_EQ(sys.getDocPath(), home.DocPath());
    EXPECT_TRUE(fs::is_directory(home.DocPath() + "ini"));
    // temp/ is only emptied, never made.
    EXPECT_FALSE(fs::exists(home.DocPath() + "temp"));
}

TEST(UserFolders, RootChoice) {
    TempDir dir;
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string root;
    };
    // With path "/tmp/t", the first case gives "/tmp/t/xdg". A relative XDG_DATA_HOME is not used,
    // and the root becomes "/tmp/t/.local/share".
    const std::string path = dir.Path().string();
    const Case cases[] = {
        {path + "/xdg", path, path + "/xdg"},
        {std::string("relative/xdg"), path, path + "/.local/share"},
        {std::string(""), path, path + "/.local/share"},
        {std::nullopt, path, path + "/.local/share"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(UserFolders::DataRoot(), c.root) << c.xdg.value_or("(unset)");
    }
}

TEST(UserFolders, NoRootGivesEmptyPathAndNoFolders) {
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    QWSys sys;
    EXPECT_EQ(sys.getDocPath(), "");
}

TEST(UserFolders, TempIsEmptiedWithoutFollowingLinks) {
    TestHome home;
    TempDir outside;
    // This file lies outside the home and is reached only through temp/link, so a removal that
    // followed the link would delete it.
    outside.Write("keep/precious.txt", "x");
    home.Dir().Write(".local/share/Larkmoor/Mossgrave/temp/a.txt", "a");
    home.Dir().Write(".local/share/Larkmoor/Mossgrave/temp/sub/b.txt", "b");
    fs::create_directory_symlink(outside.Path() / "keep", home.DocPath() + "temp/link");

    QWSys sys;
    EXPECT_TRUE(fs::is_directory(home.DocPath() + "temp"));
    EXPECT_TRUE(fs::is_empty(home.DocPath() + "temp"));
    EXPECT_TRUE(fs::exists(outside.Path() / "keep/precious.txt"));
}

TEST(UserFolders, TempThatIsALinkIsReplacedNotFollowed) {
    TestHome home;
    TempDir outside;
    outside.Write("precious.txt", "x");
    fs::create_directories(home.DocPath());
    fs::create_directory_symlink(outside.Path(), home.DocPath() + "temp");

    QWSys sys;
    // Both checks are needed: is_directory follows links, so it would also pass if the old link to
    // a folder were still there.
    EXPECT_FALSE(fs::is_symlink(home.DocPath() + "temp"));
    EXPECT_TRUE(fs::is_directory(home.DocPath() + "temp"));
    EXPECT_TRUE(fs::exists(outside.Path() / "precious.txt"));
}

TEST(UserFolders, FileSystemErrorsAreLoggedNotThrown) {
    TestHome home;
    // A plain file where the "Larkmoor" folder should be.
    home.Dir().Write(".local/share/Larkmoor", "not a folder");
    qwtest::LogCapture logCapture;
    // Declared outside the macro so that the object outlives it and can still be asked for its
    // path, which is set even though the folders could not be made.
    std::unique_ptr<QWSys> sys;
    EXPECT_NO_THROW(sys = std::make_unique<QWSys>());
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("cannot create"), std::string::npos) << out;
    EXPECT_EQ(sys->getDocPath(), home.DocPath());
}

// An options write killed before its rename leaves its temporary file beside the options file: the
// next start removes it and the options file keeps its old text.
TEST(UserFolders, AStartRemovesWhatAKilledOptionsWriteLeft) {
    TestHome home;
    const std::string options = QWSys().getDocPath() + "ini/Editor.ini";
    std::ofstream(options) << "{\"debugOn\": false}";
    qwtest::SaveAndDieAtStep(3, [&] {
        Report report;
        SaveFile::Write(options, "{\"debugOn\": true}", report);
    }); // before the rename
    auto leftovers = [&] {
        int found = 0;
        for (const auto& entry : fs::recursive_directory_iterator(home.DocPath()))
            found += SaveFile::IsTemporary(entry.path().filename().string()) ? 1 : 0;
        return found;
    };
    // Exactly one leftover must exist before the next start, or the zero below would prove
    // nothing.
    ASSERT_EQ(leftovers(), 1);
    qwtest::LogCapture logCapture;
    QWSys next;
    const std::string said = logCapture.Take();
    EXPECT_EQ(leftovers(), 0) << said;
    std::ifstream in(options);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"debugOn\": false}");
}
