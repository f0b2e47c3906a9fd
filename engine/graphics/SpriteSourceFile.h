#pragma once
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "core/Report.h"

struct SpriteSourceEntry;

// The sprite-source file "./Data/Spritesources/<name>.json": its named sheets and the entry shown
// first. The entries' sheets and meshes come from their managers.
struct SpriteSourceFile {
    // False, with one line in `report`, when the name is not a plain file name or the file cannot be
    // read or has no "SpriteSource"; then nothing is filled in.
    // Entries are added to `entries` under their names; a name already there keeps its entry.
    static bool Read(const std::string& name, std::unordered_map<std::string, SpriteSourceEntry>& entries,
                     std::string& entry, Report& report);
    static std::string Path(const std::string& name) { return "./Data/Spritesources/" + name + ".json"; }
};
