/*
 * Keeps a map from name to tileset and fills an entry from its JSON file the first time that name
 * is asked for.
 */
#include "world/QWTilesetManager.h"

#include <rapidjson/document.h>

#include "core/ContentName.h"
#include "core/JsonHelper.h"

void QWTilesetManager::Init() {}

void QWTilesetManager::Update() {}

void QWTilesetManager::Shutdown() {}

Tileset* QWTilesetManager::GetTileset(std::string name) {
    auto found = mTilesets.find(name);
    if (found != mTilesets.end())
        return &found->second;
    // An unordered_map leaves its elements in place when it grows, so pointers handed out earlier
    // stay valid.
    Tileset& tileset = mTilesets.try_emplace(name).first->second;
    Report unread;
    if (!ContentName::Accept(name, "tileset", "", unread))
        return &tileset;
    tileset.SetFilepath(name);
    rapidjson::Document doc;
    if (JsonHelper::ReadContentFile(doc, "./Data/Tilesets/" + name + ".tsj", unread))
        tileset.Read(doc);
    return &tileset;
}
