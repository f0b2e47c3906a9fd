#pragma once
#include <filesystem>
#include <functional>
#include <ostream>

#include "core/IEngine.h"

// The launcher's start-up steps before the window opens.
namespace Launcher {

// SIGTERM and SIGINT ask the game to close, as the window's close button does.
void InstallCloseHandlers();
bool CloseRequested();

// Whether `folder` holds a readable "Data" folder; when not, one line on `out` says so.
bool CheckDataFolder(const std::filesystem::path& folder, std::ostream& out);

// Installs the close handlers first, so that a request during start-up is never lost, then checks the
// working folder for the game's content, then wires the engine (Wire) and registers the modules.
// False (after one line on `out`) when the game cannot start here.
bool Prepare(IEngine& engine, const std::function<void(IEngine&)>& registerModules, std::ostream& out);

} // namespace Launcher
