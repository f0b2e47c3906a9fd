/*
 * Fills a tileset from its JSON document. Read checks the tile size, lets ReadSheet cut the shared
 * sheet, takes the tileset's own flags and passes each entry of "tiles" to ReadTile, which leaves
 * the custom properties to ReadTileProperties. A bad tile size or sheet ends the reading there,
 * while a bad tile or property costs only itself. Sprite sources come from the engine's sprite
 * source manager and are held as plain pointers that this code does not delete. The messages name
 * the tileset by its file path, so that has to be set before Read.
 */
#include "world/Tileset.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "graphics/QWSpriteSourceManager.h"

namespace {

// The stem of an image path: the part after the last slash or backslash, without its extension.
std::string ImageStem(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    // The extension is looked for after the folders are cut off, so a dot in a folder name does no
    // harm: "a.b/cave" gives "cave". Only the last dot counts: "img/cave.v2.png" gives "cave.v2".
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    return stem;
}

// Asks for the sheet by the image's stem alone, so images of the same file name in different
// folders ask for the same source. Null when the engine has no sprite source manager.
SpriteSource* Sheet(const std::string& image, int cols, int rows) {
    auto* sources = QWEngine::Instance().Get<QWSpriteSourceManager>();
    if (sources == nullptr)
        return nullptr;
    return sources->GetSpriteSource(ImageStem(image), cols, rows);
}

// Tests only that both keys are there; ReadSheet checks for itself that the numbers hold a whole
// tile.
bool HasSizes(const rapidjson::Value& object) {
    return JsonHelper::Has(object, "imageheight") && JsonHelper::Has(object, "imagewidth");
}

} // namespace

Tileset::Tileset(const Tileset& other)
    : Component(other), mFilepath(other.mFilepath), mSpriteSource(other.mSpriteSource) {}

// The base class's assignment is not called, so the target keeps its own entity.
Tileset& Tileset::operator=(const Tileset& other) {
    mFilepath = other.mFilepath;
    mSpriteSource = other.mSpriteSource;
    return *this;
}

// Nothing is cleared first: a second document read into the same object adds to the per-tile
// tables, where entries already present stay.
void Tileset::Read(rapidjson::Value& doc) {
    // Every division below is by the tile size: a size that is present must be a positive integer.
    for (const char* key : {"tilewidth", "tileheight"}) {
        if (JsonHelper::Has(doc, key) && JsonHelper::GetInt(doc, key) <= 0) {
            Log::Line() << "Tileset " << mFilepath << ": \"" << key << "\" must be a positive integer; loaded empty";
            return;
        }
    }
    // A document without a sheet counts as success, so a tileset with one image per tile goes on
    // to its tiles.
    if (Report empty; !ReadSheet(doc, empty))
        return;

    if (const rapidjson::Value* properties = JsonHelper::GetArray(doc, "properties")) {
        for (const rapidjson::Value& property : properties->GetArray()) {
            const std::string name = JsonHelper::GetString(property, "name");
            // A value that is not a boolean counts as false. If a name is repeated the last one
            // wins, unlike in the per-tile tables.
            const bool value = JsonHelper::IsBool(property, "value") && JsonHelper::GetBool(property, "value");
            if (name == "background")
                mBackground = value;
            else if (name == "transparent")
                mTransparent = value;
        }
    }

    if (const rapidjson::Value* tiles = JsonHelper::GetArray(doc, "tiles"))
        for (const rapidjson::Value& tile : tiles->GetArray())
            ReadTile(doc, tile);
}

bool Tileset::ReadSheet(const rapidjson::Value& doc, Report& report) {
    if (!JsonHelper::Has(doc, "image") || !HasSizes(doc) || !JsonHelper::Has(doc, "tileheight") ||
        !JsonHelper::Has(doc, "tilewidth"))
        return true;
    const int tileWidth = JsonHelper::GetInt(doc, "tilewidth");
    const int tileHeight = JsonHelper::GetInt(doc, "tileheight");
    // Read has already refused a tile size of 0 or less, so the divisors are positive. Integer
    // division drops a partial row: an image 100 high with tiles of 32 gives 3 rows.
    const int rows = JsonHelper::GetInt(doc, "imageheight") / tileHeight;
    const int cols = JsonHelper::GetInt(doc, "imagewidth") / tileWidth;
    // Fails before any field is set. An image 24 wide with tiles of 32 gives 0 columns and ends
    // here.
    if (rows <= 0 || cols <= 0 || !JsonHelper::IsString(doc, "image"))
        return report.Fail("Tileset " + mFilepath + ": its image holds no whole tile; loaded empty");
    mTileCount = JsonHelper::GetInt(doc, "tilecount");
    mTileHeight = tileHeight;
    mTileWidth = tileWidth;
    mSpriteSource = Sheet(JsonHelper::GetString(doc, "image"), cols, rows);
    return true;
}

void Tileset::ReadTile(const rapidjson::Value& doc, const rapidjson::Value& tile) {
    const rapidjson::Value* idValue = JsonHelper::Find(tile, "id");
    if (idValue == nullptr)
        return;
    // A missing id is skipped without a word above; only one of the wrong type is logged.
    if (!idValue->IsInt()) {
        Log::Line() << "Tileset " << mFilepath << ": a tile \"id\" that is not an integer; tile skipped";
        return;
    }
    const int id = idValue->GetInt();

    // try_emplace keeps the first object as the tile's box, so further objects of the same tile
    // are ignored.
    if (const rapidjson::Value* group = JsonHelper::GetObject(tile, "objectgroup"))
        if (const rapidjson::Value* objects = JsonHelper::GetArray(*group, "objects"))
            for (const rapidjson::Value& object : objects->GetArray())
                mCollidables.try_emplace(
                    id, Collidable{0, JsonHelper::GetFloat(object, "x"), JsonHelper::GetFloat(object, "y"),
                                   JsonHelper::GetFloat(object, "width"), JsonHelper::GetFloat(object, "height")});

    if (JsonHelper::IsString(tile, "image") && HasSizes(tile) && JsonHelper::Has(doc, "tileheight") &&
        JsonHelper::Has(doc, "tilewidth")) {
        // ReadSheet returns early for a tileset without a shared image, so its count and tile size
        // are taken here. They come from the tileset document, not from the size of the tile's own
        // image.
        mTileCount = JsonHelper::GetInt(doc, "tilecount");
        mTileHeight = JsonHelper::GetInt(doc, "tileheight");
        mTileWidth = JsonHelper::GetInt(doc, "tilewidth");
        // The manager is asked only once an id is known to be new, and a null source is not
        // stored, so the list holds no null pointers.
        if (mSpriteSources.count(id) == 0)
            if (SpriteSource* source = Sheet(JsonHelper::GetString(tile, "image"), 1, 1))
                mSpriteSources.emplace(id, source);
    }

    if (const rapidjson::Value* properties = JsonHelper::GetArray(tile, "properties"))
        ReadTileProperties(id, *properties);
}

void Tileset::ReadTileProperties(int id, const rapidjson::Value& properties) {
    for (const rapidjson::Value& property : properties.GetArray()) {
        const rapidjson::Value* value = JsonHelper::Find(property, "value");
        if (!JsonHelper::IsString(property, "name") || value == nullptr)
            continue;
        const std::string name = JsonHelper::GetString(property, "name");
        // A value of another type still makes an entry, with false: an "Obstacle" of "yes" makes
        // IsNavMeshObstacle true and NavMeshProperty false.
        const bool flag = value->IsBool() && value->GetBool();
        if (name == "Obstacle") {
            mObstacle.try_emplace(id, flag);
        } else if (name == "CollisionIgnore") {
            mCollisionIgnore.try_emplace(id, flag);
        } else if (name == "Edge") {
            mEdge.try_emplace(id, flag);
        } else if (name == "isFloor") {
            mIsFloor.try_emplace(id, flag);
        } else if (name == "Deadly") {
            mDeadly.try_emplace(id, flag);
        } else if (name == "TileType") {
            if (value->IsInt())
                mTileType.try_emplace(id, value->GetInt());
            else
                Log::Line() << "Tileset " << mFilepath << ": tile " << id
                            << " has a \"TileType\" that is not an integer; ignored";
        } else if (name == "FloorType" || name == "PropType" || name == "EntityType") {
            // The three tables have the same type, so the reference binds to the chosen member
            // itself and one branch serves them all.
            auto& table = name == "FloorType" ? mFloorType : name == "PropType" ? mPropType : mEntityType;
            if (value->IsString())
                table.try_emplace(id, value->GetString());
            else
                Log::Line() << "Tileset " << mFilepath << ": tile " << id << " has a \"" << name
                            << "\" that is not a string; ignored";
        }
    }
}
