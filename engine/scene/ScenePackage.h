#pragma once
#include <string>
#include <vector>

class Scene;

// The package files "./Data/Scenes/ScenePkg/" + name + ".scene" (a package's layers with their start
// flags) and the package list "./Data/Scenes/paths.json" (the packages in order).
namespace ScenePackage {

struct LayerEntry {
    std::string path;      // layer name
    bool active = false;   // "active" true or non-zero
    bool hasMainGame = false;
    bool mainGame = false; // "main game" true or non-zero, when present
};

std::string PackagePath(const std::string& package);
std::string ListPath();
std::string TemplatePath();

// A file that cannot be opened or parsed reads as an empty list; entries without a string "path", and
// package names that are not plain names, are skipped. Each of these gives one line.
std::vector<LayerEntry> ReadPackage(const std::string& package);
std::vector<std::string> ReadPackageList();

// Each replaces its file whole; false (old file untouched) when it cannot be written.
bool WritePackage(const std::string& package, const std::vector<Scene*>& layers);
bool WritePackageList(const std::vector<std::string>& packages);

} // namespace ScenePackage
