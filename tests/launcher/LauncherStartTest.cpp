#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "Launcher.h"
#include "core/QWEngine.h"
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
        EXPECT_FALSE(Launcher::Prepare(QWEngine::Instance(), [&](IEngine&) { ++registered; }, out));
        EXPECT_EQ(registered, 0);
        EXPECT_EQ(out.str(), "Editor: cannot start: no readable \"Data\" folder in " +
                                 (std::ostringstream() << fs::current_path()).str() +
                                 "; run the game from the project root\n");
    }
}
