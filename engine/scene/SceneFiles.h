#pragma once
#include <string>

#include "core/Report.h"

// Helpers for the files of the scene module (layer files, package files, the package list).
namespace SceneFiles {

// The whole file, or false when it cannot be opened or leads out of Data (`report` keeps which).
bool ReadWhole(const std::string& path, std::string& text, Report& report);

} // namespace SceneFiles
