#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Report.h"
#include "ecs/Component.h"

class SpriteSource;

// One tileset of the Tiled editor, read from its ".tsj" file: the sprite sheet cut from the tileset
// image, the tile size and count, and per tile its collision box and the custom properties that
// become navigation flags, prop and entity archetype names and collision-side types. Tables are
// keyed by the local tile id (the Tiled tile "id"); the first value read for an id wins.
class Tileset : public Component {
public:
    // The collision box of one tile, in tile pixels as written in the file.
    struct Collidable {
        std::int32_t reserved = 0;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    explicit Tileset(unsigned entityId = 0) : Component(entityId) {}
    // Copies the name, the sheet and the component's entity and manager; the rest starts empty.
    Tileset(const Tileset& other);
    // Copies the name and the sheet; every other field of the target stays as it was.
    Tileset& operator=(const Tileset& other);
    // Tilesets are never equal, so a layer never drops one as its archetype's.
    bool operator==(const Tileset&) const { return false; }

    static std::string_view TypeName() { return "Tileset"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Tileset(*this); }

    // Reads one tileset document. Bad content gives one line and leaves what it concerns unread.
    void Read(rapidjson::Value& doc) override;
    // A tileset keeps nothing in layer files.
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>&) const {}

    int GetOffset() const { return mOffset; }
    void SetOffset(int offset) { mOffset = offset; }
    int GetTileCount() const { return mTileCount; }
    int GetTileWidth() const { return mTileWidth; }
    int GetTileHeight() const { return mTileHeight; }
    int IsBackground() const { return mBackground ? 1 : 0; }
    bool IsTransparent() const { return mTransparent; }

    SpriteSource* GetSpriteSource() const { return mSpriteSource; }
    // The tile's own image; throws std::out_of_range for a tile without one.
    SpriteSource* GetSpriteSource(int id) const { return mSpriteSources.at(id); }
    const std::unordered_map<int, SpriteSource*>& GetSpriteSourceList() const { return mSpriteSources; }
    void SetSpriteSource(SpriteSource* source) { mSpriteSource = source; }
    void SetFilepath(std::string_view name) { mFilepath = name; }
    const std::string& GetFilepath() const { return mFilepath; }

    bool IsCollidable(int id) const { return mCollidables.count(id) != 0; }
    // Throws std::out_of_range for a tile without a box.
    const Collidable& GetCollidable(int id) const { return mCollidables.at(id); }
    // True when the tile has an "Obstacle" entry, whatever its value.
    bool IsNavMeshObstacle(int id) const { return mObstacle.count(id) != 0; }
    bool IsProp(int id) const { return mPropType.count(id) != 0; }
    bool IsEntity(int id) const { return mEntityType.count(id) != 0; }

    // The tile's property, or false, 0 or "" for a tile without it. Asking never adds an entry.
    bool NavMeshProperty(int id) const { return Lookup(mObstacle, id); }
    bool NavMeshEdgeProperty(int id) const { return Lookup(mEdge, id); }
    bool NavMeshDeadlyProperty(int id) const { return Lookup(mDeadly, id); }
    bool NavMeshCollisionIgnore(int id) const { return Lookup(mCollisionIgnore, id); }
    bool NavMeshIsFloorProperty(int id) const { return Lookup(mIsFloor, id); }
    std::int32_t NavMeshCollisionSideProperty(int id) const { return Lookup(mTileType, id); }
    std::string NavMeshFloorProperty(int id) const { return Lookup(mFloorType, id); }
    std::string PropTypeProperty(int id) const { return Lookup(mPropType, id); }
    std::string EntityTypeProperty(int id) const { return Lookup(mEntityType, id); }

private:
    template <class T>
    static T Lookup(const std::unordered_map<int, T>& table, int id) {
        auto found = table.find(id);
        return found != table.end() ? found->second : T{};
    }
    // The sheet of the whole image; false (with one line in `report`) when the sizes cannot cut one.
    bool ReadSheet(const rapidjson::Value& doc, Report& report);
    void ReadTile(const rapidjson::Value& doc, const rapidjson::Value& tile);
    void ReadTileProperties(int id, const rapidjson::Value& properties);

    std::string mFilepath;
    std::int32_t mOffset = 0;
    std::int32_t mTileCount = 0;
    std::int32_t mTileWidth = 0;
    std::int32_t mTileHeight = 0;
    bool mBackground = false;
    bool mTransparent = false;
    SpriteSource* mSpriteSource = nullptr;
    std::unordered_map<int, SpriteSource*> mSpriteSources;
    std::unordered_map<int, Collidable> mCollidables;
    std::unordered_map<int, bool> mObstacle;
    std::unordered_map<int, bool> mIsFloor;
    std::unordered_map<int, bool> mCollisionIgnore;
    std::unordered_map<int, bool> mEdge;
    std::unordered_map<int, bool> mDeadly;
    std::unordered_map<int, std::string> mFloorType;
    std::unordered_map<int, std::int32_t> mTileType;
    std::unordered_map<int, std::string> mPropType;
    std::unordered_map<int, std::string> mEntityType;
};
