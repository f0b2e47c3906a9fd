#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Module.h"
#include "world/Tileset.h"

// Loads each tileset once, by name, from "./Data/Tilesets/<name>.tsj" and keeps it for the rest of
// the run. The tilesets it hands out stay valid as long as the module exists.
class QWTilesetManager : public Module {
public:
    static std::string_view Name() { return "QWTilesetManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // The cached tileset of that name, loaded on first use; never null. A missing or broken file, or
    // a name that is not a plain file name, gives one line and an empty tileset, cached like a good one.
    Tileset* GetTileset(std::string name);

private:
    std::unordered_map<std::string, Tileset> mTilesets;
};
