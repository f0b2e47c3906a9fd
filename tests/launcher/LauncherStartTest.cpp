#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "Launcher.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "registration/Wiring.h"
#include "ecs/QWComponentFactory.h"
#include "world/LevelGravity.h"
#include "support/KillLoop.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Gives SIGTERM and SIGINT their default action back.
struct DefaultSignals {
    ~DefaultSignals() {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
};

} // namespace

TEST(LauncherStart, CloseRequestWhileModulesAreRegisteredIsKept) {
    DefaultSignals restore;
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    std::ostringstream out;
    int registered = 0;
    // Without the handlers in place, this signal ends the test program.
    const bool ready = Launcher::Prepare(
        QWEngine::Instance(),
        [&](IEngine&) {
            ++registered;
            std::raise(SIGTERM);
        },
        out);
    EXPECT_TRUE(ready);
    EXPECT_EQ(registered, 1);
    EXPECT_TRUE(Launcher::CloseRequested());
    EXPECT_EQ(out.str(), "");
}

// The modules are registered into an engine that is already wired: the factories find their tables.
TEST(LauncherStart, TheEngineIsWiredBeforeTheModulesAreRegistered) {
    DefaultSignals restore;
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    Unwire();
    std::ostringstream out;
    bool wiredFirst = false;
    EXPECT_TRUE(Launcher::Prepare(
        QWEngine::Instance(),
        [&](IEngine&) {
            wiredFirst = QWComponentFactory::table.Get() != nullptr && LevelGravity::slot.Get() != nullptr;
        },
        out));
    EXPECT_TRUE(wiredFirst);
    EXPECT_EQ(out.str(), "");
}

TEST(LauncherStart, WithoutADataFolderNothingIsRegistered) {
    DefaultSignals restore;
    qwtest::TempDir dir;
    struct Case {
        const char* name;
        void (*make)(const qwtest::TempDir& dir);
    };
    const Case cases[] = {
        {"no Data", [](const qwtest::TempDir&) {}},
        {"Data is a file", [](const qwtest::TempDir& d) { d.Write("Data", "not a folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.Path() / "Data");
        c.make(dir);
        qwtest::ScopedCwd cwd{dir.Path()};
        std::ostringstream out;
        int registered = 0;
        EXPECT_FALSE(Launcher::Prepare(
            QWEngine::Instance(), [&](IEngine&) { ++registered; }, out));
        EXPECT_EQ(registered, 0);
        EXPECT_EQ(out.str(), "Editor: cannot start: no readable \"Data\" folder in " +
                                 (std::ostringstream() << fs::current_path()).str() +
                                 "; run the game from the project root\n");
    }
}

namespace {

void SaveAndDie(int sync, const std::vector<SaveFile::Change>& set) {
    qwtest::SaveAndDieAtSync(sync, [&] {
        Report report;
        SaveFile::WriteSet(set, report);
    });
}

} // namespace

// Saves killed before the start: the set whose journal was written is completed, the temporary files
// of the one killed before it are removed, before any module is registered.
TEST(LauncherStart, SavesCutShortAreCompletedOrUndoneAtStart) {
    DefaultSignals restore;
    qwtest::TempDir dir;
    for (const char* file : {"Data/Scenes/Layers/Field.qws", "Data/Scenes/ScenePkg/Level.scene", "Data/paths.json"})
        dir.Write(file, "old");
    qwtest::ScopedCwd cwd{dir.Path()};
    // Killed once its journal was in place, before any rename (two temporary files, then the journal).
    SaveAndDie(
        4, {{"./Data/Scenes/Layers/Field.qws", "new", false}, {"./Data/Scenes/ScenePkg/Level.scene", "new", false}});
    // Killed before its journal: only its temporary file is left.
    SaveAndDie(2, {{"./Data/paths.json", "new", false}, {"./Data/Scenes/Layers/Field.qws", "newer", false}});
    auto leftovers = [&] {
        int found = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            found += SaveFile::IsTemporary(entry.path().filename().string()) ? 1 : 0;
        return found;
    };
    ASSERT_EQ(leftovers(), 5); // four temporary files and one journal
    std::ostringstream out;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Launcher::Prepare(
        QWEngine::Instance(), [](IEngine&) {}, out));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(leftovers(), 0) << said;
    EXPECT_EQ(dir.Read("Data/Scenes/Layers/Field.qws"), "new");
    EXPECT_EQ(dir.Read("Data/Scenes/ScenePkg/Level.scene"), "new");
    EXPECT_EQ(dir.Read("Data/paths.json"), "old");
    EXPECT_NE(said.find("Completed a save cut short: 2 files"), std::string::npos) << said;
}
