#pragma once
#include <string>

// Helpers for the files of the scene module (layer files, package files, the package list).
namespace SceneFiles {

// Replaces the file with `text`: writes a temporary file in the same folder and renames it over the old
// one, so a failure never leaves a truncated file. False (the old file untouched) on failure.
bool WriteWhole(const std::string& path, const std::string& text);

// The whole file, or false when it cannot be opened.
bool ReadWhole(const std::string& path, std::string& text);

} // namespace SceneFiles
