#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include <rapidjson/document.h>

#include "core/SaveFile.h"
#include "support/FailingDisk.h"
#include "support/KillLoop.h"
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

// The temporary name does not grow with the target's: a name as long as the system allows saves.
TEST_F(SaveFileTest, NamesUpToTheLongestTheSystemAllowsAreSaved) {
    for (size_t length : {240u, 241u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".qws";
        std::string reason;
        EXPECT_TRUE(SaveFile::Write(PathOf(name), "text", &reason)) << reason;
        std::vector<SaveFile::Change> set{{PathOf(name), "set", false}, {PathOf("other.qws"), "set", false}};
        EXPECT_TRUE(SaveFile::WriteSet(set, &reason)) << reason;
        EXPECT_EQ(dir.Read(name), "set");
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{name, "other.qws"}));
        fs::remove(dir.Path() / name);
    }
}

// A set saved by a process that dies before each of its syncs in turn: after the next start's
// recovery every file is from the old set or every file from the new one, and no temporary file or
// journal is left.
TEST_F(SaveFileTest, ASetCutShortAtAnyStepIsWholeAfterTheNextStart) {
    const std::vector<std::string> files = {"Layers/Field.qws", "Layers/Sky.qws", "Level.scene", "paths.json"};
    auto save = [&](const std::string& version, bool withGone) {
        std::vector<SaveFile::Change> set;
        for (const std::string& file : files)
            set.push_back({PathOf(file), file + " " + version, false});
        if (withGone)
            set.push_back({PathOf("Old.scene"), std::string(), true});
        return set;
    };
    std::set<std::string> seen;
    for (int step = 1; step < 40; ++step) {
        SCOPED_TRACE(step);
        for (const std::string& file : files)
            dir.Write(file, file + " old");
        dir.Write("Old.scene", "Old.scene old");
        const bool finished = qwtest::SaveAndDieAtSync(step, [&] { SaveFile::WriteSet(save("new", true)); });
        testing::internal::CaptureStdout();
        SaveFile::Recover(dir.Path().string());
        testing::internal::GetCapturedStdout();
        const std::string version = dir.Read(files.front()).substr(files.front().size() + 1);
        for (const std::string& file : files)
            EXPECT_EQ(dir.Read(file), file + " " + version);
        EXPECT_EQ(fs::exists(dir.Path() / "Old.scene"), version == "old");
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            EXPECT_FALSE(SaveFile::IsTemporary(entry.path().filename().string())) << entry.path();
        seen.insert(version);
        if (finished)
            break;
    }
    // Both ends were reached: the cut fell before the journal and after it.
    EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}

// Temporary files of a dead process go at the next start; those of a process still running stay.
TEST_F(SaveFileTest, StartRemovesOnlyTheTemporaryFilesOfDeadSaves) {
    dir.Write("Layers/Field.qws", "kept");
    // Dies with the temporary file of a save of its own written, before its rename.
    qwtest::SaveAndDieAtSync(1, [&] { SaveFile::Write(PathOf("Layers/Field.qws"), "half"); });
    std::vector<std::string> before = FolderEntries(dir.Path() / "Layers");
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(SaveFile::IsTemporary(before[0])) << before[0];
    EXPECT_EQ(before[0].size(), 23u);
    // A file of this very process (a save running now) and files that only look alike.
    char own[32];
    std::snprintf(own, sizeof(own), ".qs%08x00000000.tmp", static_cast<unsigned>(::getpid()));
    dir.Write(std::string("Layers/") + own, "running");
    for (const char* name : {"Field.qws.tmp", ".qsnothex00000000.tmp", ".qs0000000100000000.txt"}) {
        EXPECT_FALSE(SaveFile::IsTemporary(name)) << name;
        dir.Write(std::string("Layers/") + name, "content");
    }
    testing::internal::CaptureStdout();
    SaveFile::Recover(dir.Path().string());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Removed 1 temporary files"), std::string::npos) << out;
    std::vector<std::string> kept = {".qs0000000100000000.txt", ".qsnothex00000000.tmp", own, "Field.qws",
                                     "Field.qws.tmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FolderEntries(dir.Path() / "Layers"), kept);
    EXPECT_EQ(dir.Read("Layers/Field.qws"), "kept");
}
