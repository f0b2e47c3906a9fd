#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>

#include <rapidjson/document.h>

#include "core/SaveFile.h"
#include "support/FailingDisk.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts the syncs of a save and lets them succeed.
int gSyncs = 0;
int CountSync(int) {
    ++gSyncs;
    return 0;
}

struct SaveFileTest : ::testing::Test {
    ~SaveFileTest() override { SaveFile::SetSyncForTests(nullptr); }
    std::string PathOf(const std::string& name) const { return (dir.Path() / name).string(); }
    qwtest::TempDir dir;
};

} // namespace

TEST_F(SaveFileTest, ReplacesTheFileAndSyncsItAndItsFolder) {
    dir.Write("Level.qws", "old");
    SaveFile::SetSyncForTests(&CountSync);
    gSyncs = 0;
    std::string reason;
    EXPECT_TRUE(SaveFile::Write(PathOf("Level.qws"), "new", &reason)) << reason;
    EXPECT_EQ(dir.Read("Level.qws"), "new");
    EXPECT_EQ(gSyncs, 2); // the temporary file, then the folder after the rename
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Level.qws"});
}

TEST_F(SaveFileTest, FailureKeepsTheOldFileAndSaysWhy) {
    dir.Write("Level.qws", "old");
    std::string reason;
    {
        qwtest::FailingDisk disk;
        EXPECT_FALSE(SaveFile::Write(PathOf("Level.qws"), "new", &reason));
    }
    EXPECT_NE(reason.find("cannot sync"), std::string::npos) << reason;
    // A target that cannot be replaced, and a folder that does not exist.
    fs::create_directory(dir.Path() / "Folder.qws");
    EXPECT_FALSE(SaveFile::Write(PathOf("Folder.qws"), "new", &reason));
    EXPECT_NE(reason.find("cannot replace"), std::string::npos) << reason;
    EXPECT_FALSE(SaveFile::Write(PathOf("missing/Level.qws"), "new", &reason));
    EXPECT_NE(reason.find("cannot create"), std::string::npos) << reason;

    EXPECT_EQ(dir.Read("Level.qws"), "old");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Folder.qws", "Level.qws"}));
}

TEST_F(SaveFileTest, LinkLeftWhereATemporaryFileWentIsNeverFollowed) {
    dir.Write("victim", "keep");
    dir.Write("Editor.ini", "old");
    fs::create_symlink(dir.Path() / "victim", dir.Path() / "Editor.ini.tmp");
    EXPECT_TRUE(SaveFile::Write(PathOf("Editor.ini"), "new"));
    EXPECT_EQ(dir.Read("victim"), "keep");
    EXPECT_EQ(dir.Read("Editor.ini"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "Editor.ini.tmp"));
}

TEST_F(SaveFileTest, JsonIsWrittenOnlyWhenCompleteAndReadable) {
    dir.Write("list.json", "{}");
    struct Case {
        const char* name;
        void (*write)(SaveFile::JsonWriter& json, bool& ok);
        bool saved;
    };
    const Case cases[] = {
        {"complete", [](SaveFile::JsonWriter& json, bool& ok) { ok = json.StartObject() && json.EndObject(); }, true},
        {"unfinished", [](SaveFile::JsonWriter& json, bool& ok) { ok = json.StartObject(); }, false},
        // A writer given NaN writes nothing for the value and reports it.
        {"not a number",
         [](SaveFile::JsonWriter& json, bool& ok) {
             ok = json.StartObject() && json.Key("x");
             ok = json.Double(std::nan("")) && ok;
             ok = json.EndObject() && ok;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("list.json", "{\"old\": 1}");
        rapidjson::StringBuffer buffer;
        SaveFile::JsonWriter json(buffer);
        bool ok = false;
        c.write(json, ok);
        EXPECT_EQ(SaveFile::WriteJson(PathOf("list.json"), buffer, ok && json.IsComplete()), c.saved);
        EXPECT_EQ(dir.Read("list.json"), c.saved ? std::string(buffer.GetString()) : "{\"old\": 1}");
    }
    // Text that does not read back is refused even when the writer reported nothing.
    rapidjson::StringBuffer broken;
    broken.Put('{');
    EXPECT_FALSE(SaveFile::WriteJson(PathOf("list.json"), broken, true));
    EXPECT_EQ(dir.Read("list.json"), "{\"old\": 1}");
}

TEST_F(SaveFileTest, NonFiniteNumbersAreWrittenAsZeroAndLoggedOncePerField) {
    rapidjson::StringBuffer buffer;
    SaveFile::JsonWriter json(buffer);
    testing::internal::CaptureStdout();
    json.StartArray();
    for (double value : {1.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(SaveFile::Double(json, value, "SaveFileTest.value"));
    json.EndArray();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(buffer.GetString(), "[\n    1.5,\n    0.0,\n    0.0,\n    0.0\n]");
    EXPECT_EQ(out, "Save: \"SaveFileTest.value\" is not a finite number; 0 is written\n");
}
