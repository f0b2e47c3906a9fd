// Drawing the tile map: instance records and meshes made once per read, one queued draw per
// (layer, tileset) group each frame.
#include <glm/gtc/matrix_transform.hpp>

#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/SpriteSource.h"
#include "world/MapScenes.h"
#include "world/TileGid.h"
#include "world/Tilemap.h"
#include "world/Tileset.h"

// Turns layer cells into per-tile records, each a placement matrix and a sheet frame, gathers them
// into meshes and queues those with one shared set of frame data. CreateInstances has to run
// before CreateInstanceMeshes, which ends in BuildDrawGroups; Draw then walks that flat list.
// Records and meshes are keyed by tileset file path, then layer number, and mTilesets must use the
// same path as its key or the lookups between the maps fail. Draw is const, so the player lookup
// keeps its cache in mutable members.
bool Tilemap::MakeInstance(glm::ivec2 cell, glm::ivec2 mapSize, glm::ivec2 cellSize, glm::ivec2 tileSize, int localId,
                           int columns, int rows, VBO::Instance& out, std::uint32_t flips) {
    if (columns <= 0 || rows <= 0)
        return false;
    const glm::vec2 tile(tileSize);
    // The mirroring in world axes (y up), applied to the quad before it is placed: the diagonal flip
    // swaps the image's x and y (in world axes (x, y) goes to (-y, -x)), then the horizontal and the
    // vertical flip negate x and y.
    glm::mat2 mirror(1.0f);
    if ((flips & TileGid::kFlipDiagonal) != 0)
        mirror = glm::mat2(0.0f, -1.0f, -1.0f, 0.0f);
    // Each later flip multiplies from the left, so it acts on the already turned image. Diagonal
    // plus horizontal sends (x, y) to (-y, -x) and then to (y, -x), a quarter turn clockwise.
    if ((flips & TileGid::kFlipHorizontal) != 0)
        mirror = glm::mat2(-1.0f, 0.0f, 0.0f, 1.0f) * mirror;
    if ((flips & TileGid::kFlipVertical) != 0)
        mirror = glm::mat2(1.0f, 0.0f, 0.0f, -1.0f) * mirror;
    const glm::vec2 shown = (flips & TileGid::kFlipDiagonal) != 0 ? glm::vec2(tile.y, tile.x) : tile;
    const float x =
        static_cast<float>(cell.x * cellSize.x) + shown.x / 2.0f - static_cast<float>(mapSize.x * cellSize.x) / 2.0f;
    // This lands one cell height above the final place, and the model matrix in Draw takes it down
    // again. In a 10 x 10 map of 16-pixel cells and tiles, cell (0, 0) gives y = 160 + 8 - 80 =
    // 88, drawn at 72.
    const float y = static_cast<float>((mapSize.y - cell.y) * cellSize.y) + shown.y / 2.0f -
                    static_cast<float>(mapSize.y * cellSize.y) / 2.0f;
    glm::mat4 model(1.0f);
    // The columns are scaled by the unswapped tile size, because the quad is sized first and
    // mirrored after; a diagonal flip then swaps width and height by itself.
    model[0] = glm::vec4(mirror[0] * tile.x, 0.0f, 0.0f);
    model[1] = glm::vec4(mirror[1] * tile.y, 0.0f, 0.0f);
    model[3][0] = x;
    model[3][1] = y;
    out.transform = model;
    // Local id 5 in a sheet of 4 columns and 2 rows gives 1/4 and 1/2, the second stored as 1.5
    // because of the added 1.
    out.data[0] = static_cast<float>(localId % columns) / static_cast<float>(columns);
    out.data[1] = static_cast<float>(localId / columns) / static_cast<float>(rows) + 1.0f;
    return true;
}

void Tilemap::CreateInstances() {
    if (mWidth <= 0)
        return;
    const glm::ivec2 mapSize(mWidth, mHeight);
    const glm::ivec2 cellSize(mTileWidth, mTileHeight);
    for (const auto& [number, cells] : mLayerData) {
        auto name = mLayers.find(number);
        if (name != mLayers.end() && (name->second == "navigation" || name->second == "lightMask"))
            continue;
        if (mHiddenLayers.count(number) != 0)
            continue;
        auto offset = mLayerOffsets.find(number);
        const glm::vec2 shift =
            offset != mLayerOffsets.end() ? glm::vec2(offset->second.x, -offset->second.y) : glm::vec2(0.0f);
        for (size_t i = 0; i < cells.size(); ++i) {
            const std::int32_t g = TileGid::Tile(cells[i]);
            const Tileset* tileset = TilesetFromID(g);
            const SpriteSource* sheet = tileset != nullptr ? tileset->GetSpriteSource() : nullptr;
            if (sheet == nullptr)
                continue;
            // Cells run row by row from the top: in a map 10 wide, index 23 is column 3, row 2.
            const int index = static_cast<int>(i);
            VBO::Instance instance{};
            if (!MakeInstance({index % mWidth, index / mWidth}, mapSize, cellSize,
                              {tileset->GetTileWidth(), tileset->GetTileHeight()}, g - tileset->GetOffset(),
                              sheet->GetCols(), sheet->GetRows(), instance, TileGid::Flips(cells[i])))
                continue;
            instance.transform[3][0] += shift.x;
            instance.transform[3][1] += shift.y;
            // Records are appended, so running this again without emptying mInstances first would
            // store each tile twice.
            mInstances[tileset->GetFilepath()][number].push_back(instance);
        }
    }
}

void Tilemap::CreateInstanceMeshes() {
    for (const auto& [name, layers] : mInstances) {
        auto tileset = mTilesets.find(name);
        const SpriteSource* sheet =
            tileset != mTilesets.end() && tileset->second != nullptr ? tileset->second->GetSpriteSource() : nullptr;
        if (sheet == nullptr)
            continue;
        for (const auto& [number, records] : layers) {
            if (records.empty())
                continue;
            std::map<int, Mesh>& meshes = mMeshes[tileset->second->GetFilepath()];
            // A mesh that already exists for this layer is kept as it is, so changed records take
            // effect only if mMeshes was emptied before.
            if (meshes.count(number) == 0)
                meshes.emplace(number,
                               Mesh(name + std::to_string(number), sheet->GetRows(), sheet->GetCols(), records));
        }
    }
    BuildDrawGroups();
}

// With layers on the outside, layers 1 and 2 with tilesets a and b give 1a, 1b, 2a, 2b. The groups
// hold bare pointers into mMeshes: inserting into a std::map leaves them valid, but erasing a mesh
// does not.
void Tilemap::BuildDrawGroups() {
    mDrawGroups.clear();
    for (const auto& [number, layerName] : mLayers)
        for (const auto& [name, tileset] : mTilesets) {
            auto meshes = mMeshes.find(name);
            if (meshes == mMeshes.end() || tileset == nullptr || tileset->GetSpriteSource() == nullptr)
                continue;
            auto mesh = meshes->second.find(number);
            if (mesh != meshes->second.end())
                mDrawGroups.push_back(DrawGroup{tileset, &mesh->second});
        }
}

namespace {
// While editing the map is drawn around what the editing view looks at, its camera, wherever the
// player stands; false when there is no such camera.
bool EditingViewCentre(glm::vec2& centre) {
    if (!Time::IsFrozen())
        return false;
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    Camera* camera = cameras != nullptr ? cameras->GetMainCamera() : nullptr;
    if (camera == nullptr)
        return false;
    // The centre is written only on success, which lets Draw pass in the player's position and
    // ignore the result.
    const glm::vec3 position = camera->GetTranslationVec3();
    centre = glm::vec2(position.x, position.y);
    return true;
}
} // namespace

glm::vec2 Tilemap::PlayerLocation() const {
    const MapScenes* scenes = MapScenes::slot.Get();
    ECS* ecs = scenes != nullptr ? scenes->PlayerStore() : nullptr;
    if (ecs == nullptr)
        return glm::vec2(0.0f);

    // The address alone is not enough, since a new store can be allocated where an old one was
    // freed; the serial tells them apart.
    const bool sameStore = ecs == mPlayerStore && ecs->Serial() == mPlayerStoreSerial;
    const EntityManager& entities = ecs->EManager();
    // The entity serial is compared as well, so another entity found under the same id does not
    // pass for the player.
    const bool known =
        sameStore && mPlayerId != 0 && entities.EntityExists(mPlayerId) && entities.Serial(mPlayerId) == mPlayerSerial;
    // A player that was known and is gone is looked for again at once (a restart re-spawns it).
    if (!known && (!sameStore || mPlayerId != 0 || --mPlayerRetry <= 0)) {
        // Reached at once for a new store or a lost player. Otherwise the condition counts down:
        // after a failed search sets 30, the next 29 calls return the origin and the 30th searches
        // again.
        mPlayerStore = ecs;
        mPlayerStoreSerial = ecs->Serial();
        mPlayerId = entities.GetIDByName("Player");
        mPlayerSerial = entities.Serial(mPlayerId);
        mPlayerRetry = kPlayerRetryFrames;
    }
    if (mPlayerStore != ecs || mPlayerId == 0)
        return glm::vec2(0.0f);
    auto* transforms = ecs->FindComponentManager<Transform>();
    Transform* transform = transforms != nullptr ? transforms->Find(mPlayerId) : nullptr;
    if (transform == nullptr)
        return glm::vec2(0.0f);
    const glm::mat4& model = transform->Matrix2D();
    return glm::vec2(model[3][0], model[3][1]);
}

void Tilemap::Draw() const {
    if (mLayers.empty() || mDrawGroups.empty())
        return;
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr)
        return;
    if (auto* lights = QWEngine::Instance().Get<QWTileLightManager>())
        lights->GenerateTextureBuffer();
    // Tiles beyond the draw distance from this point are not drawn.
    glm::vec2 player = PlayerLocation();
    EditingViewCentre(player);

    RenderData data;
    data.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -static_cast<float>(mTileHeight), 0.0f));
    data.frame = 0;
    data.tint = glm::vec4(0.0f);
    data.lightLocation = glm::translate(glm::mat4(1.0f), glm::vec3(player, 0.0f));
    data.drawDistance = mDrawDistance;
    data.lit = gfx->GetRunLighting();
    data.isUI = false;
    for (const DrawGroup& group : mDrawGroups) {
        data.spriteSource = group.tileset->GetSpriteSource();
        data.mesh = group.mesh;
        data.drawOrder = static_cast<DrawOrder>(group.tileset->IsBackground());
        data.transparent = group.tileset->IsTransparent();
        gfx->AddRenderCall(data);
    }
}
