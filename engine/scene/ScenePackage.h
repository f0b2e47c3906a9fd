#pragma once
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>

#include "core/Report.h"

class Scene;

// The package files "./Data/Scenes/ScenePkg/" + name + ".scene" (a package's layers with their start
// flags) and the package list "./Data/Scenes/paths.json" (the packages in order).
namespace ScenePackage {

struct LayerEntry {
    std::string path;    // layer name
    bool active = false; // "active" true or non-zero
    bool hasMainGame = false;
    bool mainGame = false; // "main game" true or non-zero, when present
};

std::string PackagePath(const std::string& package);
std::string ListPath();
std::string TemplatePath();

// A file that cannot be opened or parsed reads as an empty list; entries without a string "path", and
// package names that are not plain names, are skipped. Each of these gives one line, also kept in
// `report`. False when the file exists but was not read whole (so that it is not written over); a
// missing file and a refused package name read as empty all the same.
bool ReadPackage(const std::string& package, std::vector<LayerEntry>& layers, Report& report);
bool ReadPackageList(std::vector<std::string>& packages, Report& report);
// The same for a caller that needs only the entries (the lines are written all the same).
std::vector<LayerEntry> ReadPackage(const std::string& package);
std::vector<std::string> ReadPackageList();
// The packages that have a file in the packages folder, listed or not (some are loaded by name only),
// sorted; none when the folder cannot be read.
std::vector<std::string> StoredPackages();

// The text each writer writes; false when it is not complete.
bool PackageText(const std::vector<Scene*>& layers, rapidjson::StringBuffer& buffer);
bool PackageListText(const std::vector<std::string>& packages, rapidjson::StringBuffer& buffer);

// Each replaces its file whole; false (old file untouched), with the reason kept in `report`, when it
// cannot be written.
bool WritePackage(const std::string& package, const std::vector<Scene*>& layers, Report& report);
bool WritePackageList(const std::vector<std::string>& packages, Report& report);

// Writes an empty layer file for each layer of the package that has none; false when one fails, with
// one line in `report` for each.
bool WriteMissingLayers(const std::string& package, Report& report);

} // namespace ScenePackage
