#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <iterator>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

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
    Report report;
    EXPECT_TRUE(SaveFile::Write(PathOf("Level.qws"), "new", report)) << report.Text();
    EXPECT_EQ(dir.Read("Level.qws"), "new");
    EXPECT_EQ(gSyncs, 2); // the temporary file, then the folder after the rename
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Level.qws"});
}

namespace {

// A sync that fails for folders only: the files are on disk, their names may not be yet.
int FailFolderSync(int fd) {
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return 0;
}

} // namespace

// A folder that cannot be synced after a save is reported by the files saved, never by the name of a
// temporary file or journal of the save.
TEST_F(SaveFileTest, AFolderNotSyncedIsReportedByTheFilesSaved) {
    SaveFile::SetSyncForTests(&FailFolderSync);
    testing::internal::CaptureStdout();
    Report report;
    EXPECT_TRUE(SaveFile::Write(PathOf("One.qws"), "one", report));
    EXPECT_TRUE(SaveFile::WriteSet({{PathOf("A.qws"), "a", false}, {PathOf("B.qws"), "b", false}}, report));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Saved \"" + PathOf("One.qws") + "\", but its folder could not be synced"), std::string::npos)
        << said;
    EXPECT_NE(said.find("Saved \"" + PathOf("A.qws") +
                        "\" and 1 more files, but the removal of its journal could "
                        "not be synced"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(".qs"), std::string::npos) << said;
    EXPECT_EQ(dir.Read("B.qws"), "b");
}

TEST_F(SaveFileTest, FailureKeepsTheOldFileAndSaysWhy) {
    dir.Write("Level.qws", "old");
    auto reasonOf = [&](const std::string& path) {
        Report report;
        EXPECT_FALSE(SaveFile::Write(path, "new", report)) << path;
        return report.Text();
    };
    std::string reason;
    {
        qwtest::FailingDisk disk;
        reason = reasonOf(PathOf("Level.qws"));
    }
    EXPECT_NE(reason.find("cannot sync"), std::string::npos) << reason;
    // A target that cannot be replaced, and a folder that does not exist.
    fs::create_directory(dir.Path() / "Folder.qws");
    reason = reasonOf(PathOf("Folder.qws"));
    EXPECT_NE(reason.find("cannot replace"), std::string::npos) << reason;
    reason = reasonOf(PathOf("missing/Level.qws"));
    EXPECT_NE(reason.find("cannot create"), std::string::npos) << reason;

    EXPECT_EQ(dir.Read("Level.qws"), "old");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Folder.qws", "Level.qws"}));
}

TEST_F(SaveFileTest, LinkLeftWhereATemporaryFileWentIsNeverFollowed) {
    dir.Write("victim", "keep");
    dir.Write("Editor.ini", "old");
    fs::create_symlink(dir.Path() / "victim", dir.Path() / "Editor.ini.tmp");
    Report report;
    EXPECT_TRUE(SaveFile::Write(PathOf("Editor.ini"), "new", report));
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
        Report report;
        EXPECT_EQ(SaveFile::WriteJson(PathOf("list.json"), buffer, ok && json.IsComplete(), report), c.saved);
        EXPECT_EQ(dir.Read("list.json"), c.saved ? std::string(buffer.GetString()) : "{\"old\": 1}");
    }
    // Text that does not read back is refused even when the writer reported nothing.
    rapidjson::StringBuffer broken;
    broken.Put('{');
    Report report;
    EXPECT_FALSE(SaveFile::WriteJson(PathOf("list.json"), broken, true, report));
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
        Report report;
        EXPECT_TRUE(SaveFile::Write(PathOf(name), "text", report)) << report.Text();
        std::vector<SaveFile::Change> set{{PathOf(name), "set", false}, {PathOf("other.qws"), "set", false}};
        EXPECT_TRUE(SaveFile::WriteSet(set, report)) << report.Text();
        EXPECT_EQ(dir.Read(name), "set");
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{name, "other.qws"}));
        fs::remove(dir.Path() / name);
    }
}

namespace {

// Leftovers of saves (temporary files, journals, kept old files) below `folder`.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (SaveFile::IsTemporary(entry.path().filename().string()))
            found.push_back(entry.path().lexically_relative(folder).string());
    return found;
}

std::string Recovered(const fs::path& folder) {
    testing::internal::CaptureStdout();
    SaveFile::Recover(folder.string());
    return testing::internal::GetCapturedStdout();
}

// Gives the leftovers of saves below `folder` the names they would have had under process id `pid`
// (the journals name the others by name): as if the killed save had run under that id.
void AsIfMadeBy(const fs::path& folder, unsigned pid) {
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%08x", pid);
    for (const std::string& leftover : Leftovers(folder)) {
        const fs::path path = folder / leftover;
        std::string name = path.filename().string();
        const std::string old = name.substr(3, 8);
        if (name.ends_with(".set")) {
            std::ifstream in(path);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (size_t at = text.find(old); at != std::string::npos; at = text.find(old, at + 8))
                text.replace(at, 8, digits);
            std::ofstream(path, std::ios::trunc) << text;
        }
        name.replace(3, 8, digits);
        fs::rename(path, path.parent_path() / name);
    }
}

const std::vector<std::string> kSetFiles = {"Layers/Field.qws", "Layers/Sky.qws", "Level.scene", "paths.json"};

// The set of kSetFiles with texts of `version`, and the removal of Old.scene.
std::vector<SaveFile::Change> SetOf(const fs::path& folder, const std::string& version) {
    std::vector<SaveFile::Change> set;
    for (const std::string& file : kSetFiles)
        set.push_back({(folder / file).string(), file + " " + version, false});
    set.push_back({(folder / "Old.scene").string(), std::string(), true});
    return set;
}

// Saves `version` of the set in a process killed at its first step once the journal is in place:
// the journal is there, no file of the set is touched yet.
void KillOnceTheJournalIsWritten(const qwtest::TempDir& dir, const std::string& version) {
    for (int step = 1; step < 80; ++step) {
        for (const std::string& file : kSetFiles)
            dir.Write(file, file + " old");
        dir.Write("Old.scene", "Old.scene old");
        ASSERT_FALSE(qwtest::SaveAndDieAtStep(step, [&] {
            Report report;
            SaveFile::WriteSet(SetOf(dir.Path(), version), report);
        }));
        for (const std::string& leftover : Leftovers(dir.Path()))
            if (leftover.ends_with(".set"))
                return;
        Recovered(dir.Path());
    }
    FAIL() << "no journal was written";
}

} // namespace

// A set saved by a process that dies before each step in turn (each write, sync, link, rename and
// removal): after the next start's recovery every file holds its whole old text or every file its
// whole new one, and nothing of the save is left. A set whose rename fails once its journal is
// written (a name too long with its extension) always ends as the old files.
TEST_F(SaveFileTest, ASetCutShortAtAnyStepIsWholeAfterTheNextStart) {
    const std::string tooLong = std::string(252, 'n') + ".qws";
    struct Case {
        const char* name;
        bool failing;
        bool namedTwice; // the set names its first file twice, the later change holding its text
    };
    for (const Case& c :
         {Case{"saved", false, false}, Case{"rename fails", true, false}, Case{"a file named twice", false, true}}) {
        SCOPED_TRACE(c.name);
        std::set<std::string> seen;
        for (int step = 1; step < 80; ++step) {
            SCOPED_TRACE(step);
            for (const std::string& file : kSetFiles)
                dir.Write(file, file + " old");
            dir.Write("Old.scene", "Old.scene old");
            std::vector<SaveFile::Change> set = SetOf(dir.Path(), "new");
            if (c.failing)
                set.insert(set.begin() + 2, {PathOf(tooLong), "long new", false});
            if (c.namedTwice)
                set.insert(set.begin(), {PathOf(kSetFiles[0]), kSetFiles[0] + " earlier", false});
            const bool finished = qwtest::SaveAndDieAtStep(step, [&] {
                Report report;
                SaveFile::WriteSet(set, report);
            });
            const std::string said = Recovered(dir.Path());
            const std::string version = dir.Read(kSetFiles[1]).substr(kSetFiles[1].size() + 1);
            for (const std::string& file : kSetFiles)
                EXPECT_EQ(dir.Read(file), file + " " + version) << said;
            EXPECT_EQ(fs::exists(dir.Path() / "Old.scene"), version == "old") << said;
            if (fs::exists(dir.Path() / "Old.scene")) {
                EXPECT_EQ(dir.Read("Old.scene"), "Old.scene old");
            }
            EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{}) << said;
            seen.insert(version);
            if (finished)
                break;
        }
        const std::set<std::string> ends =
            c.failing ? std::set<std::string>{"old"} : std::set<std::string>{"old", "new"};
        EXPECT_EQ(seen, ends);
    }
}

// The rename of a set that fails once its journal is written puts every old file back, leaves
// nothing behind however often it is tried, and says so.
TEST_F(SaveFileTest, ARenameThatFailsAfterTheJournalPutsTheOldFilesBack) {
    const std::string tooLong = std::string(252, 'n') + ".qws";
    for (const std::string& file : kSetFiles)
        dir.Write(file, file + " old");
    dir.Write("Old.scene", "Old.scene old");
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<SaveFile::Change> set = SetOf(dir.Path(), "new");
        set.push_back({PathOf(tooLong), "long new", false});
        Report report;
        EXPECT_FALSE(SaveFile::WriteSet(set, report));
        const std::string& reason = report.Text();
        EXPECT_NE(reason.find("nothing saved, the old files are kept: cannot replace"), std::string::npos) << reason;
        EXPECT_NE(reason.find("File name too long"), std::string::npos) << reason;
        for (const std::string& file : kSetFiles)
            EXPECT_EQ(dir.Read(file), file + " old");
        EXPECT_EQ(dir.Read("Old.scene"), "Old.scene old");
        EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
    }
    EXPECT_EQ(Recovered(dir.Path()), "");
}

// A save killed after its journal is completed at the next start even when that start runs under
// the killed save's process id (a reused id, or process 1 in a namespace); newer work saved after it
// is never overwritten by a later start under another id.
TEST_F(SaveFileTest, AKilledSaveIsCompletedUnderAReusedIdAndNeverOverNewerWork) {
    const pid_t dead = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    struct Case {
        const char* name;
        unsigned pid;
    };
    for (const Case& c : {Case{"this process's id", static_cast<unsigned>(::getpid())}, Case{"process 1", 1u}}) {
        SCOPED_TRACE(c.name);
        KillOnceTheJournalIsWritten(dir, "killed");
        AsIfMadeBy(dir.Path(), c.pid);
        const std::string first = Recovered(dir.Path()); // the next start, under that id
        Report report;
        ASSERT_TRUE(SaveFile::WriteSet(SetOf(dir.Path(), "newer"), report)) << report.Text();
        AsIfMadeBy(dir.Path(), static_cast<unsigned>(dead));
        const std::string second = Recovered(dir.Path()); // a later start under another id
        for (const std::string& file : kSetFiles)
            EXPECT_EQ(dir.Read(file), file + " newer") << first << second;
        EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{}) << first << second;
        EXPECT_NE(first.find("Completed a save cut short"), std::string::npos) << first;
    }
}

// A journal whose target was changed after it was written (by hand, or by a save that did not see
// it) is never completed over that file: the set is left as it is and its leftovers removed.
TEST_F(SaveFileTest, AJournalIsNeverCompletedOverAFileChangedAfterIt) {
    KillOnceTheJournalIsWritten(dir, "killed");
    dir.Write("Level.scene", "Level.scene edited by hand");
    const std::string said = Recovered(dir.Path());
    EXPECT_EQ(dir.Read("Level.scene"), "Level.scene edited by hand");
    for (const char* file : {"Layers/Field.qws", "Layers/Sky.qws", "paths.json"})
        EXPECT_EQ(dir.Read(file), std::string(file) + " old") << said;
    EXPECT_EQ(dir.Read("Old.scene"), "Old.scene old");
    EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{}) << said;
    EXPECT_NE(said.find("changed after the save began"), std::string::npos) << said;
}

// Temporary files of a dead process go at the next start; those of a process still running stay.
TEST_F(SaveFileTest, StartRemovesOnlyTheTemporaryFilesOfDeadSaves) {
    dir.Write("Layers/Field.qws", "kept");
    // Dies with the temporary file of a save of its own written, before its rename.
    qwtest::SaveAndDieAtSync(1, [&] {
        Report report;
        SaveFile::Write(PathOf("Layers/Field.qws"), "half", report);
    });
    std::vector<std::string> before = FolderEntries(dir.Path() / "Layers");
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(SaveFile::IsTemporary(before[0])) << before[0];
    EXPECT_EQ(before[0].size(), 23u);
    // A file of a save running now (it holds the file's lock), one of this very process's id that no
    // save holds (an id reused after a kill), and files that only look alike.
    char own[32], reused[32];
    std::snprintf(own, sizeof(own), ".qs%08x00000000.tmp", static_cast<unsigned>(::getpid()) + 1);
    std::snprintf(reused, sizeof(reused), ".qs%08x00000001.tmp", static_cast<unsigned>(::getpid()));
    dir.Write(std::string("Layers/") + own, "running");
    dir.Write(std::string("Layers/") + reused, "dead");
    const int running = ::open((dir.Path() / "Layers" / own).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    for (const char* name : {"Field.qws.tmp", ".qsnothex00000000.tmp", ".qs0000000100000000.txt"}) {
        EXPECT_FALSE(SaveFile::IsTemporary(name)) << name;
        dir.Write(std::string("Layers/") + name, "content");
    }
    testing::internal::CaptureStdout();
    SaveFile::Recover(dir.Path().string());
    const std::string out = testing::internal::GetCapturedStdout();
    ::close(running);
    EXPECT_NE(out.find("Removed 2 temporary files"), std::string::npos) << out;
    std::vector<std::string> kept = {".qs0000000100000000.txt", ".qsnothex00000000.tmp", own, "Field.qws",
                                     "Field.qws.tmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FolderEntries(dir.Path() / "Layers"), kept);
    EXPECT_EQ(dir.Read("Layers/Field.qws"), "kept");
}

// Two saves of one set, each killed at a step of its own once its journal is written, one after the
// other with no start between them, both as process 1 (as a game in a container always is): at every
// pair of steps the next start leaves the files of one save, whole, and nothing of either save
// behind, and the start after it finds nothing to do. Also when a rename of the set always fails (a
// name too long), so that the start undoes each set.
TEST_F(SaveFileTest, TwoKilledSavesUnderOneProcessIdNeverMixASet) {
    // Whether the namespaces are there: the process that tells is process 1.
    const qwtest::ProcessOne probe = qwtest::StartAsProcessOne([] { ::_exit(::getpid() == 1 ? 7 : 8); });
    if (qwtest::EndProcessOne(probe) != 7)
        GTEST_SKIP() << "no process-id namespace can be made here";
    const std::string tooLong = std::string(252, 'n') + ".qws";
    struct Case {
        const char* name;
        bool failing;
    };
    for (const Case& c : {Case{"saved", false}, Case{"a rename fails", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> files = {"A.qws", "B.qws", "C.qws"};
        const auto setOf = [&](const std::string& version) {
            std::vector<SaveFile::Change> set;
            for (const std::string& file : files)
                set.push_back({PathOf(file), file + " " + version, false});
            if (c.failing)
                set.insert(set.begin() + 1, {PathOf(tooLong), "long " + version, false});
            return set;
        };
        const auto reset = [&] {
            for (const std::string& file : files)
                dir.Write(file, file + " v0");
        };
        // The first step with the journal in place: before it a killed save leaves temporary files
        // only, as one killed save alone does.
        int journalled = 1;
        for (;; ++journalled) {
            reset();
            ASSERT_FALSE(qwtest::SaveAndDieAtStep(journalled, [&] {
                Report report;
                SaveFile::WriteSet(setOf("v1"), report);
            }));
            const std::vector<std::string> left = Leftovers(dir.Path());
            Recovered(dir.Path());
            if (std::any_of(left.begin(), left.end(), [](const std::string& name) { return name.ends_with(".set"); }))
                break;
        }
        int pairs = 0;
        bool firstFinished = false;
        for (int first = journalled; !firstFinished && first < 80; ++first) {
            bool secondFinished = false;
            for (int second = journalled; !secondFinished && second < 80; ++second) {
                SCOPED_TRACE("first killed at step " + std::to_string(first) + ", second at " + std::to_string(second));
                reset();
                firstFinished = qwtest::SaveAndDieAtStep(
                    first,
                    [&] {
                        Report report;
                        SaveFile::WriteSet(setOf("v1"), report);
                    },
                    true);
                secondFinished = qwtest::SaveAndDieAtStep(
                    second,
                    [&] {
                        Report report;
                        SaveFile::WriteSet(setOf("v2"), report);
                    },
                    true);
                const std::string said = Recovered(dir.Path());
                const std::string version = dir.Read(files[0]).substr(files[0].size() + 1);
                std::string seen;
                for (const std::string& file : files)
                    seen += dir.Read(file) + " | ";
                for (const std::string& file : files)
                    ASSERT_EQ(dir.Read(file), file + " " + version) << seen << "\n" << said;
                if (c.failing) {
                    ASSERT_EQ(version, "v0") << said;
                }
                ASSERT_EQ(Leftovers(dir.Path()), std::vector<std::string>{}) << seen << "\n" << said;
                ASSERT_EQ(said.find("could not be finished"), std::string::npos) << said;
                ASSERT_EQ(Recovered(dir.Path()), "");
                ++pairs;
            }
        }
        EXPECT_GT(pairs, 100);
        std::printf("%s: %d step pairs\n", c.name, pairs);
    }
}
