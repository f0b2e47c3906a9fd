#pragma once
#include <string>

// Helpers for the files of the scene module (layer files, package files, the package list).
namespace SceneFiles {

// A name that becomes part of a file path: not empty, no folder separators, no "..".
bool ValidName(const std::string& name);

// The whole file, or false when it cannot be opened.
bool ReadWhole(const std::string& path, std::string& text);

} // namespace SceneFiles
