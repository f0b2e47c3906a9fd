#pragma once
#include <string>
#include <vector>

class Scene;

// The package files "./Data/Scenes/ScenePkg/" + name + ".scene" (a package's layers with their start
// flags) and the package list "./Data/Scenes/paths.json" (the packages in order).
namespace ScenePackage {

struct LayerEntry {
    std::string path;      // layer name
    bool active = false;   // any non-zero "active"
    bool hasMainGame = false;
    bool mainGame = false; // any non-zero "main game", when present
};

std::string PackagePath(const std::string& package);
std::string ListPath();
std::string TemplatePath();

// A file that cannot be opened or parsed reads as an empty list; entries without a string "path" are
// skipped.
std::vector<LayerEntry> ReadPackage(const std::string& package);
std::vector<std::string> ReadPackageList();

// Each replaces its file whole; false (old file untouched) when it cannot be written.
bool WritePackage(const std::string& package, const std::vector<Scene*>& layers);
bool WritePackageList(const std::vector<std::string>& packages);

} // namespace ScenePackage
