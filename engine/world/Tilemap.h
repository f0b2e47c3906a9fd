#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/vector2D.h"
#include "ecs/Component.h"
#include "graphics/Mesh.h"
#include "graphics/RenderData.h"
#include "graphics/VertexBuffer.h"
#include "world/MapSpawner.h"
#include "world/Tileset.h"

class ECS;
class ECSArchetype;
class Entity;

// A level drawn in the Tiled map editor: reads "./Data/Tilemaps/<name>.tmj" (CSV layer data, external
// tilesets), keeps its tile layers, hands the special layers to their readers, builds one instanced
// mesh per (tileset, layer) and draws each with one call a frame. It also gives the navigation module
// its tileset, its "Foreground" cells and the map size, and the lighting its polygon map.
//
// World coordinates: pixels, origin at the centre of the map, x right, y up. A cell value g is a
// Tiled global id with its flip bits (TileGid.h): 0 is empty; its tile's tileset is the first (in
// name order) whose id range holds the id without the bits. The tile is drawn mirrored as the bits
// say; collision, navigation and spawning use the tile as it is. The layers of group layers are read
// in order as if they stood at the top level, with the group's offset and visibility; a hidden layer
// is read for what it serves and not drawn.
class Tilemap : public Component {
public:
    explicit Tilemap(unsigned entityId = 0) : Component(entityId) {}
    Tilemap(const Tilemap& other);
    Tilemap& operator=(const Tilemap& other);

    static std::string_view TypeName() { return "Tilemap"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Tilemap(*this); }
    int Priority() const override { return 3; }
    // The same map file, drawn as far.
    bool operator==(const Tilemap& other) const {
        return mFilePath == other.mFilePath && mDrawDistance == other.mDrawDistance;
    }

    // Reads "name" and "DrawDistance", then the map file. The map's shape is checked strictly, its
    // content leniently: whatever is wrong gives one line naming the file, and what can be read is.
    void Read(rapidjson::Value& object) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const;
    // Queues one draw per (layer, tileset) group.
    void Draw() const override;

    const std::string& getFilePath() const { return mFilePath; }
    float DrawDistance() const { return mDrawDistance; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int TileWidth() const { return mTileWidth; }
    int TileHeight() const { return mTileHeight; }
    const std::map<int, std::string>& Layers() const { return mLayers; }
    const std::map<int, std::vector<std::int32_t>>& LayerData() const { return mLayerData; }
    const std::map<std::string, Tileset*>& Tilesets() const { return mTilesets; }
    const std::map<std::string, std::map<int, std::vector<VBO::Instance>>>& Instances() const { return mInstances; }
    const std::map<std::string, std::map<int, Mesh>>& Meshes() const { return mMeshes; }

    // Single map objects ("x", "y", "width", "height" in map pixels) that the map reader itself never
    // places, built by the installed spawner (MapSpawner.h): a light "Light" + n, n counting the lights
    // of this map, and the exit door.
    void ReadCollision(const rapidjson::Value& object, ECSArchetype* archetypes, ECS* ecs);
    void ReadExitDoor(const rapidjson::Value& object, ECSArchetype* archetypes, ECS* ecs);

    // A map object's rectangle while the map is read: its centre in world units, moved with the layer
    // being read, and its size. False (and a line for a member of the wrong type) when one of "x", "y",
    // "width", "height" is missing or no number.
    bool ObjectRectangle(const rapidjson::Value& object, glm::vec2& centre, glm::vec2& size) const;
    // One line about the map file.
    void Report(const std::string& what) const;

    // The instance record of a tile of local id `localId` from a sheet of `columns` x `rows` frames and
    // tiles of tileSize, for the cell (column, row) of a map of mapSize cells of cellSize pixels.
    // False (and no record) for a sheet without columns or rows.
    // `flips` (TileGid.h) mirrors the tile in place; a diagonal flip swaps its width and height.
    static bool MakeInstance(glm::ivec2 cell, glm::ivec2 mapSize, glm::ivec2 cellSize, glm::ivec2 tileSize, int localId,
                             int columns, int rows, VBO::Instance& out, std::uint32_t flips = 0);

private:
    // One queued draw: a (layer, tileset) pair with a mesh, in draw order.
    struct DrawGroup {
        const Tileset* tileset = nullptr;
        Mesh* mesh = nullptr;
    };

    // The map file's parts, in the order Read takes them.
    // The map and cell sizes; false, with one line, when one is missing or out of range (the map then
    // does not load).
    bool ReadSizes(const rapidjson::Value& map);
    void ReadTilesets(const rapidjson::Value& map);
    void ReadLayers(rapidjson::Value& map);
    // The layers of a "layers" array, numbered on from `number`, inside groups with this offset (map
    // pixels, y down) and visibility. The names of the tile layers whose offset is not whole cells,
    // read unmoved, are added to `unmoved`.
    void ReadLayerList(rapidjson::Value& list, glm::vec2 offset, bool visible, int& number, ECSArchetype* archetypes,
                       ECS* ecs, std::string& unmoved);
    // An offset in map pixels as whole cells (x right, y down); false when it is not.
    bool WholeCells(glm::vec2 offset, glm::ivec2& cells) const;
    // Moves a layer's cells by whole cells; what leaves the map is dropped, what is left behind empty.
    void ShiftCells(std::vector<std::int32_t>& cells, glm::ivec2 by) const;
    // A tile layer is kept for drawing, or, for "Props" and "Entities", its typed tiles are handed to
    // the spawner; the known object layers are handed over whole. The objects they spawn are not saved
    // with the layer store.
    void ReadTileLayer(int number, const std::string& name, rapidjson::Value& layer, ECSArchetype* archetypes, ECS* ecs,
                       glm::ivec2 cellShift);
    void ReadObjectLayer(const std::string& name, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs);
    // The cells of a tile layer, when its data has the map's shape; one line and false otherwise.
    bool ReadCells(const std::string& name, const rapidjson::Value& layer, std::vector<std::int32_t>& cells) const;
    // Gives the navigation module and the lighting their layers, after every layer is read.
    void HandOverNamedLayers();

    // The typed tiles of a "Props" (`props`) or "Entities" layer's cells, in cell order: each cell whose
    // tile has a "PropType" or an "EntityType", with that type and the tile's box in world units (a tile
    // without a collision box stands on the tile's own box).
    std::vector<MapTile> TypedTiles(const std::vector<std::int32_t>& cells, bool props) const;
    // The collision box of the tile of global id g in cell i of a layer (the whole tile when it has
    // none), its x and y replaced by its centre in world units. As in Tiled, the tile stands on the
    // cell's bottom-left corner and the box's x and y are measured from the tile's top-left corner,
    // y down.
    Tileset::Collidable GetCollidableInWorld(const Tileset* tileset, int g, int i) const;

    Tileset* TilesetFromID(int g);
    const Tileset* TilesetFromID(int g) const;
    // The cells of the first layer of that name; null when that layer holds no tile data.
    const std::vector<std::int32_t>* GetLayerData(std::string_view name) const;
    static std::int32_t index(const std::vector<std::int32_t>& cells, int row, int column, int width);
    static vector2D position(int width, int index);

    void CreateInstances();
    void CreateInstanceMeshes();
    // The draw groups in draw order (layer number, then tileset name), pointing into this map's
    // own meshes; rebuilt whenever the meshes change or the map is copied.
    void BuildDrawGroups();
    // The player's position in the first main-game layer, (0, 0) without one. Looks the player up
    // by name only when the store changed or the player went away, and while there is none, once
    // every kPlayerRetryFrames draws.
    glm::vec2 PlayerLocation() const;

    std::string mFilePath;
    float mDrawDistance = 0.0f;
    std::int32_t mTileWidth = 0;
    std::int32_t mTileHeight = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::map<int, std::string> mLayers;
    std::map<int, std::vector<std::int32_t>> mLayerData;
    std::map<std::string, Tileset*> mTilesets;
    std::map<std::string, std::map<int, std::vector<VBO::Instance>>> mInstances;
    std::map<std::string, std::map<int, Mesh>> mMeshes;
    std::int32_t mLightCount = 0;
    // Layers not drawn ("visible" false, or in a hidden group), and the offsets, in map pixels, of
    // the layers that move as pictures only (none of them a layer of cells).
    std::set<int> mHiddenLayers;
    std::map<int, glm::vec2> mLayerOffsets;
    // The offset of the layer being read: objects and spawned tiles move with it.
    glm::vec2 mReadOffset{0.0f};

    std::vector<DrawGroup> mDrawGroups;

    static constexpr int kPlayerRetryFrames = 30;
    // The player found last: its store (by address and serial), id and entity serial.
    mutable const ECS* mPlayerStore = nullptr;
    mutable std::uint64_t mPlayerStoreSerial = 0;
    mutable unsigned mPlayerId = 0;
    mutable unsigned mPlayerSerial = 0;
    mutable int mPlayerRetry = 0;
};
