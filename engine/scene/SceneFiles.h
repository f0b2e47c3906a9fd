#pragma once
#include <string>

// Helpers for the files of the scene module (layer files, package files, the package list).
namespace SceneFiles {

// The whole file, or false when it cannot be opened.
bool ReadWhole(const std::string& path, std::string& text);

} // namespace SceneFiles
