// The map's content that becomes objects: the typed tiles of its "Props" and "Entities" layers, the
// rectangles of its objects, and the two single-object readers the map reader never calls itself.
// What is built of them is the installed spawner's (MapSpawner.h).
#include <string>

#include "core/JsonHelper.h"
#include "world/TileGid.h"
#include "world/Tilemap.h"

// Converts map positions, in pixels from the top-left corner with y down, into centred boxes in
// world units, and passes them on with a type or a name. TypedTiles does this for cells through
// GetCollidableInWorld and returns a list; the two single-object readers use ObjectRectangle and
// call the spawner directly, if one is installed. Both conversions rely on the map and cell sizes
// being read already and on mReadOffset belonging to the layer being read.
Tileset::Collidable Tilemap::GetCollidableInWorld(const Tileset* tileset, int g, int i) const {
    const int local = TileGid::Tile(g) - tileset->GetOffset();
    Tileset::Collidable box{};
    if (tileset->IsCollidable(local)) {
        box = tileset->GetCollidable(local);
    } else {
        box.width = static_cast<float>(tileset->GetTileWidth());
        box.height = static_cast<float>(tileset->GetTileHeight());
    }
    const float column = static_cast<float>(mWidth > 0 ? i % mWidth : 0);
    const float row = static_cast<float>(mWidth > 0 ? i / mWidth : 0);
    const float cellWidth = static_cast<float>(mTileWidth);
    const float cellHeight = static_cast<float>(mTileHeight);
    const float halfWidth = static_cast<float>(mWidth) * cellWidth / 2.0f;
    const float halfHeight = static_cast<float>(mHeight) * cellHeight / 2.0f;
    // The tile's top edge: its bottom on the cell's bottom, its own height above.
    const float tileTop = halfHeight - cellHeight * (row + 1.0f) + static_cast<float>(tileset->GetTileHeight());
    // In a 10 x 10 map of 16-pixel cells, a 16 x 32 tile without a box in cell 23 (column 3, row
    // 2) has its top at 80 - 48 + 32 = 64, so with no offset its centre is (48 - 80 + 8, 64 - 16)
    // = (-24, 48).
    box.x = column * cellWidth + box.x - halfWidth + box.width / 2.0f + mReadOffset.x;
    box.y = tileTop - box.y - box.height / 2.0f - mReadOffset.y;
    return box;
}

bool Tilemap::ObjectRectangle(const rapidjson::Value& object, glm::vec2& centre, glm::vec2& size) const {
    if (!object.IsObject())
        return false;
    float values[4] = {};
    const char* const keys[4] = {"x", "y", "width", "height"};
    for (int k = 0; k < 4; ++k) {
        const rapidjson::Value* value = JsonHelper::Find(object, keys[k]);
        // A missing member fails silently, while one of the wrong type is reported; in both cases
        // centre and size stay unwritten.
        if (value == nullptr)
            return false;
        if (!value->IsNumber()) {
            Report(std::string("a map object's \"") + keys[k] + "\" is not a number; the object is skipped");
            return false;
        }
        values[k] = value->GetFloat();
    }
    size = {values[2], values[3]};
    const float x = values[0] + mReadOffset.x;
    const float y = values[1] + mReadOffset.y;
    // The y axis is turned here, after the offset was added with y still down. In a 160 x 160
    // pixel map, a 32 x 16 object at (16, 32) gets the centre (-48, 40).
    centre = {x + values[2] / 2.0f - static_cast<float>(mWidth) * static_cast<float>(mTileWidth) / 2.0f,
              static_cast<float>(mHeight) * static_cast<float>(mTileHeight) / 2.0f - (y + values[3] / 2.0f)};
    return true;
}

std::vector<MapTile> Tilemap::TypedTiles(const std::vector<std::int32_t>& cells, bool props) const {
    std::vector<MapTile> tiles;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::int32_t g = TileGid::Tile(cells[i]);
        const Tileset* tileset = TilesetFromID(g);
        if (tileset == nullptr)
            continue;
        const int local = g - tileset->GetOffset();
        if (!(props ? tileset->IsProp(local) : tileset->IsEntity(local)))
            continue;
        tiles.push_back({GetCollidableInWorld(tileset, g, static_cast<int>(i)),
                         props ? tileset->PropTypeProperty(local) : tileset->EntityTypeProperty(local)});
    }
    return tiles;
}

void Tilemap::ReadCollision(const rapidjson::Value& object, ECSArchetype* archetypes, ECS* ecs) {
    glm::vec2 centre, size;
    // The rectangle is tested first, so a malformed object is reported even when there is no store
    // to spawn into.
    if (!ObjectRectangle(object, centre, size) || ecs == nullptr || archetypes == nullptr)
        return;
    const std::string name = "Light" + std::to_string(mLightCount);
    // The number advances even without a spawner, but not for a skipped object; the first light is
    // "Light0".
    ++mLightCount;
    if (MapSpawner* spawner = MapSpawner::slot.Get())
        spawner->SpawnLight(name, centre, size, archetypes, ecs);
}

void Tilemap::ReadExitDoor(const rapidjson::Value& object, ECSArchetype* archetypes, ECS* ecs) {
    glm::vec2 centre, size;
    if (!ObjectRectangle(object, centre, size) || ecs == nullptr || archetypes == nullptr)
        return;
    if (MapSpawner* spawner = MapSpawner::slot.Get())
        spawner->SpawnExitDoor(centre, size, archetypes, ecs);
}
