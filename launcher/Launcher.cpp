/*
 * Turns termination signals into a flag that the main loop polls, and runs the start-up steps in
 * order, stopping at a missing content folder before saves, wiring or modules are touched.
 */
#include "Launcher.h"

#include <unistd.h>

#include <csignal>
#include <system_error>

#include "core/SaveFile.h"
#include "registration/Wiring.h"

namespace Launcher {

namespace {

// A signal handler may do little more than store to such a flag, so the closing itself is left to
// the loop.
volatile std::sig_atomic_t gCloseRequested = 0;

void RequestClose(int) { gCloseRequested = 1; }

} // namespace

void InstallCloseHandlers() {
    std::signal(SIGTERM, RequestClose);
    std::signal(SIGINT, RequestClose);
}

bool CloseRequested() { return gCloseRequested != 0; }

bool CheckDataFolder(const std::filesystem::path& folder, std::ostream& out) {
    const std::filesystem::path data = folder / "Data";
    std::error_code ec;
    if (std::filesystem::is_directory(data, ec) && ::access(data.c_str(), R_OK | X_OK) == 0)
        return true;
    out << "Editor: cannot start: no readable \"Data\" folder in " << folder << "; run the game from the project root"
        << std::endl;
    return false;
}

bool Prepare(IEngine& engine, const std::function<void(IEngine&)>& registerModules, std::ostream& out) {
    InstallCloseHandlers();
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    // When the working directory cannot be determined, "." is checked instead and named in the
    // message.
    if (!CheckDataFolder(ec ? std::filesystem::path(".") : here, out))
        return false;
    // Saves a kill cut short are completed or undone before any content is read.
    SaveFile::Recover("./Data");
    Wire(engine);
    registerModules(engine);
    return true;
}

} // namespace Launcher
