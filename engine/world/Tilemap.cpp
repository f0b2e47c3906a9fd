/*
 * Reads a Tiled map in its JSON form into layers of tile ids and passes on what other modules need
 * from it. Read takes the sizes first, because cell counts and offsets are checked against them,
 * then the tilesets and layers, then builds instances and meshes, and last gives the named layers
 * to the navigation mesh. A layer's number ties its name, cells, hidden flag and offset together
 * across the maps that hold them. Stored cells keep their flip bits, which are taken off where a
 * plain tile id is needed. Input that cannot be read is logged and skipped.
 */
#include "world/Tilemap.h"

#include <cmath>

#include <filesystem>
#include <limits>
#include <unordered_set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Tag.h"
#include "graphics/Polymap.h"
#include "world/MapScenes.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"
#include "world/TileGid.h"

namespace {

// A map has at most this many cells a side, and its cells at most this many units a side: every
// position and size computed from them then stays well inside 32-bit integers and exact floats.
constexpr std::int32_t kMaxSide = 4096;
// A map larger than this many cells is refused: its layers could not be held.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 24;

// The file name of a path without folder and extension: after the last slash or backslash, up to the
// last dot.
std::string Stem(const std::string& path) {
    // "../Tilesets/forest.v2.tsj" gives "forest.v2", as only the last dot counts. A name without a
    // dot stays whole.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Tilesets that only carry data for the lighting layers: never drawn. A file lightmapTiles.tsj has
// the stem "lightmapTiles"; the name with a trailing dot is kept for maps that wrote it so.
bool SkippedTileset(const std::string& name) {
    return name == "reference" || name == "lightmapTiles" || name == "lightmapTiles.";
}

// Tiled's default tileset format is XML (".tsx"); only its JSON form is read.
bool IsXmlTileset(const std::string& source) {
    // The length test comes first because size() - 4 would wrap round for a shorter string and
    // compare would throw.
    return source.size() >= 4 && source.compare(source.size() - 4, 4, ".tsx") == 0;
}

} // namespace

Tilemap::Tilemap(const Tilemap& other) : Component(other) { *this = other; }

Tilemap& Tilemap::operator=(const Tilemap& other) {
    if (this == &other)
        return *this;
    Component::operator=(other);
    mFilePath = other.mFilePath;
    mDrawDistance = other.mDrawDistance;
    mTileWidth = other.mTileWidth;
    mTileHeight = other.mTileHeight;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mLayers = other.mLayers;
    mLayerData = other.mLayerData;
    mTilesets = other.mTilesets;
    mInstances = other.mInstances;
    mMeshes = other.mMeshes;
    mLightCount = other.mLightCount;
    mHiddenLayers = other.mHiddenLayers;
    mLayerOffsets = other.mLayerOffsets;
    // Runs once the members above are in place, since this object builds groups of its own and
    // does not copy the other's. The player fields below are reset, not copied, for the same
    // independence.
    BuildDrawGroups();
    mPlayerStore = nullptr;
    mPlayerId = 0;
    mPlayerRetry = 0;
    return *this;
}

// Shares its name with the global type Report, which is why Read writes ::Report when it means the
// type.
void Tilemap::Report(const std::string& what) const { Log::Line() << "Tile map " << mFilePath << ": " << what; }

void Tilemap::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String("Tilemap");
    // The map named as it was read, also while its file is missing.
    const std::string name = std::filesystem::path(mFilePath).stem().string();
    // With no name the key is left out, and a later Read then keeps the path it already has.
    if (!name.empty()) {
        writer.Key("name");
        writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    }
    writer.Key("DrawDistance");
    SaveFile::Double(writer, mDrawDistance, "Tilemap.DrawDistance");
    writer.EndObject();
}

// A "name" or "DrawDistance" that is missing or of the wrong type leaves the earlier value in
// place. The same goes for a refused name, so the map at the earlier path is then read again.
void Tilemap::Read(rapidjson::Value& object) {
    if (const rapidjson::Value* name = JsonHelper::Find(object, "name")) {
        const std::string text = JsonHelper::AsString(*name);
        if (!name->IsString())
            Log::Line() << "Tile map: \"name\" is not a string";
        else if (::Report refused; ContentName::Accept(text, "tile map", "", refused))
            mFilePath = "./Data/Tilemaps/" + text + ".tmj";
    }
    if (const rapidjson::Value* distance = JsonHelper::Find(object, "DrawDistance")) {
        if (distance->IsNumber())
            mDrawDistance = distance->GetFloat();
        else
            Log::Line() << "Tile map: \"DrawDistance\" is not a number";
    }

    // A new map holds new objects: none that the last map registered stays.
    if (MapSpawner* spawner = MapSpawner::slot.Get())
        spawner->MapStarts();
    // The parsed document lives only until this call ends, so whatever the layers or the spawner
    // want to keep has to be copied out of it.
    rapidjson::Document map;
    if (mFilePath.empty()) {
        Log::Line() << "Tile map: no map named";
    } else if (::Report unread; JsonHelper::ReadContentFile(map, mFilePath, unread)) {
        if (!map.IsObject()) {
            Report("not a Tiled map (the document is not an object)");
        } else if (ReadSizes(map)) {
            ReadTilesets(map);
            ReadLayers(map);
        }
    }

    // Indexing alone creates a missing entry. With 2 tilesets and 3 stored layers this makes sure
    // of 6 instance entries and 2 mesh entries before the two steps below run.
    for (const auto& [name, tileset] : mTilesets)
        for (const auto& [number, cells] : mLayerData) {
            mInstances[name][number];
            mMeshes[name];
        }
    CreateInstances();
    CreateInstanceMeshes();
    HandOverNamedLayers();
}

// Returns false, after logging the reason, when the map cannot be used; Read then skips its
// tilesets and layers.
bool Tilemap::ReadSizes(const rapidjson::Value& map) {
    if (JsonHelper::GetBool(map, "infinite")) {
        Report("infinite maps are not read; only fixed-size maps with CSV layer data");
        return false;
    }
    struct Size {
        const char* key;
        const char* unit;
        std::int32_t* out;
    };
    const Size kSizes[] = {{"width", "cells", &mWidth},
                           {"height", "cells", &mHeight},
                           {"tilewidth", "units", &mTileWidth},
                           {"tileheight", "units", &mTileHeight}};
    // The values wait here until all four have passed, so a map refused at its last size does not
    // leave a mix of old and new sizes in the members.
    std::int32_t read[4] = {};
    for (int k = 0; k < 4; ++k) {
        const rapidjson::Value* value = JsonHelper::Find(map, kSizes[k].key);
        // IsInt also turns down 10.0, because rapidjson holds a number written with a fraction as
        // a double.
        if (value == nullptr || !value->IsInt() || value->GetInt() < 1 || value->GetInt() > kMaxSide) {
            std::string given = "missing";
            if (value != nullptr) {
                rapidjson::StringBuffer text;
                rapidjson::Writer<rapidjson::StringBuffer> writer(text);
                value->Accept(writer);
                given = text.GetString();
                // The value may be a whole array or object, so only its first 40 characters go
                // into the message.
                if (given.size() > 40)
                    given = given.substr(0, 40) + "...";
            }
            Report(std::string("\"") + kSizes[k].key + "\" is " + given + ", not a whole number of " + kSizes[k].unit +
                   " from 1 to " + std::to_string(kMaxSide) + "; the map is not loaded");
            return false;
        }
        read[k] = value->GetInt();
    }
    for (int k = 0; k < 4; ++k)
        *kSizes[k].out = read[k];
    return true;
}

// Each entry is judged on its own: a bad one is logged and passed over, and TilesetFromID then
// finds no tileset for its ids unless another one's range covers them.
void Tilemap::ReadTilesets(const rapidjson::Value& map) {
    const rapidjson::Value* list = JsonHelper::Find(map, "tilesets");
    if (list == nullptr)
        return;
    if (!list->IsArray()) {
        Report("\"tilesets\" is not an array");
        return;
    }
    auto* manager = QWEngine::Instance().Get<QWTilesetManager>();
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    for (const rapidjson::Value& element : list->GetArray()) {
        const rapidjson::Value* source = JsonHelper::Find(element, "source");
        if (source == nullptr) {
            Report("a tileset without \"source\" (embedded tilesets are not read)");
            continue;
        }
        const std::string name = Stem(JsonHelper::AsString(*source));
        // Comes before the format check, so a "reference.tsx" is passed over without a message.
        if (SkippedTileset(name))
            continue;
        if (IsXmlTileset(JsonHelper::AsString(*source))) {
            Report("tileset " + name + ".tsx is an XML tileset; save it as JSON (.tsj) from Tiled");
            continue;
        }
        // The name becomes part of a file path below, so only a plain one goes on.
        if (!source->IsString() || !ContentName::IsPlain(name)) {
            Report("tileset source \"" + JsonHelper::AsString(*source) + "\" is not a tileset file name");
            continue;
        }
        std::error_code error;
        // Asked here because the manager never returns null: for a missing file it would cache an
        // empty tileset under this name. With the error argument a failing check gives false and
        // does not throw.
        if (!std::filesystem::is_regular_file("./Data/Tilesets/" + name + ".tsj", error)) {
            Report("tileset \"" + name + "\" not found in ./Data/Tilesets/");
            continue;
        }
        if (manager == nullptr) {
            Report("no tileset manager to load \"" + name + "\"");
            continue;
        }
        const rapidjson::Value* firstgid = JsonHelper::Find(element, "firstgid");
        // Only logged: the tileset is still loaded and keeps the offset it had.
        if (firstgid != nullptr && !firstgid->IsInt())
            Report("tileset \"" + name + "\" has a \"firstgid\" that is not a whole number");
        Tileset* tileset = manager->GetTileset(name);
        // The manager hands out one object per name, so the offset set here replaces the one an
        // earlier map gave the same tileset.
        auto place = [&](Tileset* target) {
            if (firstgid != nullptr && firstgid->IsInt())
                target->SetOffset(firstgid->GetInt());
            target->SetFilepath(name);
        };
        // Both names set the navigation tileset, so the later one in the file wins. "nav_mesh"
        // stops there and is not entered in mTilesets, while "Foreground2" goes on and is entered
        // as well.
        if (name == "nav_mesh" || name == "Foreground2") {
            if (navigation != nullptr) {
                navigation->TileSet() = tileset;
                place(tileset);
            }
            if (name == "nav_mesh")
                continue;
        }
        // emplace keeps an entry that is already there, so the offset goes to the tileset the map
        // really holds.
        Tileset* entered = mTilesets.emplace(name, tileset).first->second;
        place(entered);
    }
}

void Tilemap::ReadLayers(rapidjson::Value& map) {
    ECS* ecs = nullptr;
    ECSArchetype* archetypes = nullptr;
    if (const MapScenes* scenes = MapScenes::slot.Get())
        scenes->SpawnLayer(ecs, archetypes);

    // What the last map's layers registered goes before this map's layers come.
    if (MapSpawner* spawner = MapSpawner::slot.Get())
        spawner->LayersStart();

    rapidjson::Value* list = map.IsObject() && map.HasMember("layers") ? &map["layers"] : nullptr;
    if (list == nullptr)
        return;
    int number = 0;
    // Gathers the quoted names from all group levels, so that one message covers them.
    std::string unmoved;
    ReadLayerList(*list, glm::vec2(0.0f), true, number, archetypes, ecs, unmoved);
    // By now this holds the offset of the last layer read, which must not carry over beyond the
    // reading.
    mReadOffset = glm::vec2(0.0f);
    if (!unmoved.empty())
        Report("the offsets of the tile layers " + unmoved +
               " are not whole cells, so their cells cannot follow; they are read and drawn unmoved");
}

// True when the offset is a whole number of cells on both axes. With 32-unit tiles 64 gives 2 and
// -32 gives -1, while 40 gives 1.25 and fails. `cells` is written only on success, and the limit
// of a million keeps the casts to int in range.
bool Tilemap::WholeCells(glm::vec2 offset, glm::ivec2& cells) const {
    if (mTileWidth <= 0 || mTileHeight <= 0)
        return false;
    const glm::vec2 count(offset.x / static_cast<float>(mTileWidth), offset.y / static_cast<float>(mTileHeight));
    if (!std::isfinite(count.x) || !std::isfinite(count.y) || count.x != std::round(count.x) ||
        count.y != std::round(count.y) || std::fabs(count.x) > 1.0e6f || std::fabs(count.y) > 1.0e6f)
        return false;
    cells = glm::ivec2(static_cast<int>(count.x), static_cast<int>(count.y));
    return true;
}

// Cells pushed over an edge are dropped and the places left free become 0, the empty tile: in a
// map 4 wide a shift by (1, 0) turns the row 1 2 3 4 into 0 1 2 3. `cells` must hold mWidth *
// mHeight entries, which ReadCells has checked.
void Tilemap::ShiftCells(std::vector<std::int32_t>& cells, glm::ivec2 by) const {
    if (by == glm::ivec2(0))
        return;
    // Filled apart from the source, because moving cells within one array could overwrite some
    // that are still to be read.
    std::vector<std::int32_t> shifted(cells.size(), 0);
    for (std::int32_t row = 0; row < mHeight; ++row)
        for (std::int32_t column = 0; column < mWidth; ++column) {
            const std::int64_t to = std::int64_t{column} + by.x;
            const std::int64_t toRow = std::int64_t{row} + by.y;
            if (to < 0 || to >= mWidth || toRow < 0 || toRow >= mHeight)
                continue;
            shifted[static_cast<size_t>(toRow * mWidth + to)] = cells[static_cast<size_t>(row) * mWidth + column];
        }
    cells.swap(shifted);
}

// Walks the layers in file order and calls itself for groups. `number` is passed by reference
// through the calls, so counting goes on inside and after a group: A, a group of B and C, then D
// gives 1, 2, 3, 4. Offset and visibility go by value and so end with their group.
void Tilemap::ReadLayerList(rapidjson::Value& list, glm::vec2 offset, bool visible, int& number,
                            ECSArchetype* archetypes, ECS* ecs, std::string& unmoved) {
    if (!list.IsArray()) {
        Report("\"layers\" is not an array");
        return;
    }
    for (rapidjson::Value& layer : list.GetArray()) {
        const std::string name = JsonHelper::GetString(layer, "name");
        const std::string type = JsonHelper::GetString(layer, "type");
        // Tiled's layer offset is in map pixels, y down; a group's adds to its layers' own.
        const glm::vec2 layerOffset = offset + glm::vec2(JsonHelper::GetFloat(layer, "offsetx", 0.0f),
                                                         JsonHelper::GetFloat(layer, "offsety", 0.0f));
        // A hidden group hides everything in it, whatever its layers say themselves; a missing
        // "visible" counts as true.
        const bool layerVisible = visible && JsonHelper::GetBool(layer, "visible", true);
        if (type == "group") {
            if (JsonHelper::Has(layer, "layers"))
                ReadLayerList(layer["layers"], layerOffset, layerVisible, number, archetypes, ecs, unmoved);
            continue;
        }
        // Layers of every type but groups take a number, including object layers and those whose
        // data later proves unreadable.
        ++number;
        mLayers.emplace(number, name);
        if (!layerVisible)
            mHiddenLayers.insert(number);
        // Set before the layer is read below, since that is when its entities are spawned.
        mReadOffset = layerOffset;
        // The entities of "Props", "Entities" and the object layers stand anywhere: they take the
        // offset as it is. The other tile layers are drawn over the cells of the walls and the light
        // colliders, so they all move by whole cells or not at all: the cell layers' cells move,
        // the other layers' pictures move with them.
        glm::ivec2 cellShift(0);
        const bool drawn = type == "tilelayer" && name != "Props" && name != "Entities";
        const bool cells = name == "Foreground" || name == "LightColliders" || name == "lightMask";
        if (drawn && layerOffset != glm::vec2(0.0f)) {
            // With 32-unit tiles and an offset of 64 along x, "Foreground" has its cells moved by
            // 2 columns, while a purely drawn layer gets the 64 units noted in mLayerOffsets. An
            // offset of 40 moves neither and puts the name in the message.
            glm::ivec2 whole(0);
            if (!WholeCells(layerOffset, whole))
                unmoved += (unmoved.empty() ? "\"" : ", \"") + name + "\"";
            else if (cells)
                cellShift = whole;
            else
                mLayerOffsets[number] = layerOffset;
        }
        if (type == "tilelayer" && JsonHelper::Has(layer, "data"))
            ReadTileLayer(number, name, layer, archetypes, ecs, cellShift);
        else if (type == "objectgroup" && JsonHelper::Has(layer, "objects"))
            ReadObjectLayer(name, layer["objects"], archetypes, ecs);
    }
}

// The layer must have a "data" member, as rapidjson's [] asserts on a missing one; ReadLayerList
// checks that before. When this returns false, `cells` is as the caller left it.
bool Tilemap::ReadCells(const std::string& name, const rapidjson::Value& layer,
                        std::vector<std::int32_t>& cells) const {
    const rapidjson::Value& data = layer["data"];
    // Encoded layer data comes as one string instead of an array, and the message names the
    // encoding so that the map can be saved again as CSV.
    if (!data.IsArray()) {
        const std::string encoding = JsonHelper::GetString(layer, "encoding", "csv");
        const std::string compression = JsonHelper::GetString(layer, "compression");
        Report("layer \"" + name + "\" has " + encoding +
               (compression.empty() ? "" : " " + compression + "-compressed") + " data; only CSV layer data is read");
        return false;
    }
    // Multiplied in 64 bits. The largest size ReadSizes lets through, 4096 x 4096, comes to
    // exactly kMaxCells.
    const std::int64_t expected = std::int64_t{mWidth} * mHeight;
    if (static_cast<std::int64_t>(data.Size()) != expected || expected > kMaxCells) {
        Report("layer \"" + name + "\" has " + std::to_string(data.Size()) + " cells, the map " +
               std::to_string(mWidth) + " x " + std::to_string(mHeight));
        return false;
    }
    cells.clear();
    cells.reserve(data.Size());
    size_t unreadable = 0;
    // Tile 5 mirrored horizontally stands in the file as 2147483653 and is kept as -2147483643;
    // TileGid::Tile turns it back into 5.
    for (const rapidjson::Value& cell : data.GetArray()) {
        // Global ids are unsigned 32-bit; those with Tiled's flip bits become negative here, and the
        // bits are taken off where the tile is looked up.
        if (cell.IsUint())
            cells.push_back(static_cast<std::int32_t>(cell.GetUint()));
        else if (cell.IsInt())
            cells.push_back(cell.GetInt());
        else if (cell.IsUint64() || cell.IsInt64())
            cells.push_back(static_cast<std::int32_t>(cell.IsUint64() ? cell.GetUint64() : cell.GetInt64()));
        else {
            // The 0 holds the place: without it each later cell would slide one column to the
            // left.
            cells.push_back(0);
            ++unreadable;
        }
    }
    if (unreadable != 0)
        Report("layer \"" + name + "\": " + std::to_string(unreadable) + " cells are not tile ids, read as empty");
    return true;
}

namespace {

// The entities a map spawns are made again by every read of the map, so a saved layer must not hold
// them as well: they carry the "NoSave" tag, which the layer writer skips.
class SpawnedByMap {
public:
    // Notes the ids that exist now; an id missing from this set at destruction counts as spawned.
    // The object must therefore be made before the spawner is called and outlive that call. With a
    // null ECS both ends do nothing.
    explicit SpawnedByMap(ECS* ecs) : mEcs(ecs) {
        if (mEcs != nullptr)
            for (const auto& entry : mEcs->EManager().ID())
                mBefore.insert(entry.first);
    }
    ~SpawnedByMap() {
        if (mEcs == nullptr)
            return;
        for (const auto& entry : mEcs->EManager().ID()) {
            if (mBefore.count(entry.first) != 0)
                continue;
            // An entity without a Tag is registered for one and given it first, so that
            // GetComponent below has something to return.
            if (!mEcs->HasComponent<Tag>(entry.first)) {
                mEcs->EManager().Add(entry.first, "", std::string(Tag::TypeName()));
                mEcs->AddComponent<Tag>(entry.first);
            }
            Tag& tag = mEcs->GetComponent<Tag>(entry.first);
            if (!tag.HasTag("NoSave"))
                tag.AddSecondaryTag("NoSave");
        }
    }
    // A copy would run the tagging a second time when it is destroyed.
    SpawnedByMap(const SpawnedByMap&) = delete;
    SpawnedByMap& operator=(const SpawnedByMap&) = delete;

private:
    ECS* mEcs;
    std::unordered_set<unsigned> mBefore;
};

} // namespace

// Cells either become entities or are stored under the layer's number for drawing and for
// HandOverNamedLayers. When ReadCells fails nothing is stored, so GetLayerData finds no new cells
// for the layer.
void Tilemap::ReadTileLayer(int number, const std::string& name, rapidjson::Value& layer, ECSArchetype* archetypes,
                            ECS* ecs, glm::ivec2 cellShift) {
    std::vector<std::int32_t> cells;
    if (!ReadCells(name, layer, cells))
        return;
    ShiftCells(cells, cellShift);
    // These two layers only say where entities stand. They leave no entry in mLayerData and so are
    // not among the stored tile layers.
    if (name == "Props" || name == "Entities") {
        if (ecs == nullptr) {
            Report("layer \"" + name + "\" not spawned: no main-game layer");
            return;
        }
        // Lives to the end of this block, so its destructor tags the new entities once the spawner
        // has returned.
        const SpawnedByMap spawned(ecs);
        if (MapSpawner* spawner = MapSpawner::slot.Get())
            spawner->SpawnTileLayer(name, TypedTiles(cells, name == "Props"), archetypes, ecs);
        return;
    }
    std::vector<std::int32_t>& stored = mLayerData[number];
    stored.insert(stored.end(), cells.begin(), cells.end());
}

void Tilemap::ReadObjectLayer(const std::string& name, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs) {
    const bool known = name == "Barriers" || name == "Tutorial" || name == "CameraTrigger" ||
                       name == "BarrierEnemySections" || name == "CutsceneTrigger";
    // Tested before the ECS, so an object layer with some other name is passed over without a
    // message.
    if (!known)
        return;
    if (ecs == nullptr) {
        Report("layer \"" + name + "\" not spawned: no main-game layer");
        return;
    }
    // Has to stand before the spawner call, as it compares the entities there are now with those
    // at the end of the method.
    const SpawnedByMap spawned(ecs);
    if (MapSpawner* spawner = MapSpawner::slot.Get())
        spawner->SpawnObjectLayer(*this, name, objects, archetypes, ecs);
}

// Gives "Foreground" to the navigation mesh and the two light layers to the polymap. "lightMask"
// is read into the polymap that "LightColliders" makes, so it needs that layer handled first.
void Tilemap::HandOverNamedLayers() {
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    Tileset* navigationTileset = navigation != nullptr ? navigation->TileSet() : nullptr;
    for (const auto& [number, name] : mLayers) {
        if (name != "Foreground" && name != "LightColliders" && name != "lightMask")
            continue;
        const std::vector<std::int32_t>* cells = GetLayerData(name);
        if (cells == nullptr) {
            Report("layer \"" + name + "\" is not a tile layer with CSV data; skipped");
            continue;
        }
        // The tileset is null whenever the navigation module is, so this one test also covers the
        // uses of `navigation` below.
        if (navigationTileset == nullptr)
            continue;
        // The grid and the light polygons take the tiles, however they are drawn.
        std::vector<std::int32_t> tiles(*cells);
        // Changes the copy only; the cells in mLayerData keep their flip bits.
        for (std::int32_t& cell : tiles)
            cell = TileGid::Tile(cell);
        if (name == "Foreground") {
            // Only stores the ids and sizes. The grid itself changes at the navigation mesh's next
            // Init, which builds it from them.
            navigation->SetMapData(std::move(tiles));
            navigation->MapWidth() = mWidth;
            navigation->MapHeight() = mHeight;
        } else if (name == "LightColliders") {
            // Nothing keeps the earlier polymap beyond a frame: the renderer asks for it each time.
            delete navigation->GetPolymap();
            navigation->GetPolymap() = new Polymap(std::move(tiles), mWidth, mHeight, navigationTileset->GetOffset());
        } else if (navigation->GetPolymap() == nullptr) {
            Report("layer \"lightMask\" comes before any \"LightColliders\" layer; skipped");
        } else {
            navigation->GetPolymap()->ReadLightMask(std::move(tiles), navigationTileset->GetOffset());
        }
    }
}

// Casting const away is allowed here, because mTilesets holds pointers to tilesets that are not
// const.
Tileset* Tilemap::TilesetFromID(int g) {
    return const_cast<Tileset*>(static_cast<const Tilemap*>(this)->TilesetFromID(g));
}

// Accepts a raw cell with its flip bits. Id 0 is the empty cell and gives null, as does an id
// outside every tileset. A tileset with offset 101 and 50 tiles covers 101 to 150.
const Tileset* Tilemap::TilesetFromID(int g) const {
    g = TileGid::Tile(g);
    if (g <= 0)
        return nullptr;
    for (const auto& [name, tileset] : mTilesets) {
        // In 64 bits, so that adding the tile count to a very large offset cannot overflow.
        const std::int64_t first = tileset->GetOffset();
        if (g >= first && g < first + tileset->GetTileCount())
            return tileset;
    }
    return nullptr;
}

const std::vector<std::int32_t>* Tilemap::GetLayerData(std::string_view name) const {
    for (const auto& [number, layerName] : mLayers) {
        if (layerName != name)
            continue;
        // The first layer found with the name decides: if it has no stored cells the answer is
        // null, and no other layer of that name is tried.
        auto found = mLayerData.find(number);
        return found != mLayerData.end() ? &found->second : nullptr;
    }
    return nullptr;
}

// Cells lie row by row: row 2, column 3 in a width of 10 is element 23. The caller must keep row
// and column inside the layer.
std::int32_t Tilemap::index(const std::vector<std::int32_t>& cells, int row, int column, int width) {
    return cells[static_cast<size_t>(column + row * width)];
}

// The reverse of index(), as x and y in cells, not in world units: element 23 in a width of 10
// gives (3, 2). A width of zero or less gives the origin, since it cannot be divided by.
vector2D Tilemap::position(int width, int index) {
    if (width <= 0)
        return vector2D(0.0f, 0.0f);
    return vector2D(static_cast<float>(index % width), static_cast<float>(index / width));
}
