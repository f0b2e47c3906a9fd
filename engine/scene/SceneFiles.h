#pragma once
#include <string>

// Helpers for the files of the scene module (layer files, package files, the package list).
namespace SceneFiles {

// The whole file, or false when it cannot be opened or leads out of Data (`why` then says which).
bool ReadWhole(const std::string& path, std::string& text, std::string& why);
bool ReadWhole(const std::string& path, std::string& text);

} // namespace SceneFiles
