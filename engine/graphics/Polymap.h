#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/ThreadPool.h"
#include "graphics/LightBufferRecords.h"

// Hard shadows for the level's lights. Built from the map's "LightColliders" layer: solid tiles
// form a grid whose outline becomes wall edges (neighbouring cell sides merged). For a light,
// CalculateVisibility casts rays at the ends of the nearby edges on the polymap's own worker pool,
// orders the hits by angle and turns them into a fan of records for the polymap-lighting pass. A
// "lightMask" layer becomes rectangle outlines.
//
// World units: the grid is centred on the origin, cells are 64 units, y grows upwards.
class Polymap {
public:
    enum Side { North = 0, South = 1, East = 2, West = 3 };

    struct Cell {
        std::array<std::int32_t, 4> edgeId{};
        std::array<bool, 4> edgeExist{};
        bool exist = false;
    };
    // Start (sx, sy) and end (ex, ey); the same record the light-map buffer carries.
    using Edge = ::LightMapEdge;
    struct VisibilityPoint {
        float originX = 0.0f;
        float originY = 0.0f;
        float y = 0.0f;
        float x = 0.0f;
        float angle = 0.0f;
    };
    using LightFanRecord = ::LightFanRecord;

    static constexpr float kCellSize = 64.0f;

    // A tile is solid when it is neither 0 nor `firstTileId`, the first id of the map's tileset.
    // Missing tiles count as empty.
    Polymap(std::vector<int> tiles, int width, int height, int firstTileId);
    Polymap(const Polymap&) = delete;
    Polymap& operator=(const Polymap&) = delete;

    void ReadLightMask(std::vector<int> tiles, int firstTileId);
    // Replaces the points and the fan by those of a light at (x, y). The intensity is not used.
    void CalculateVisibility(float x, float y, float radius, glm::vec4 colour, int intensity);
    // Starts the worker pool (one worker per hardware thread, or `workers`) with one point list per
    // worker; later calls do nothing.
    void StartPool(unsigned workers = 0);
    const std::vector<LightFanRecord>& GetScreenRecords();
    void GenerateBuffers();
    void DrawLightMask();
    void CopyGrid(const Polymap& other);

    std::vector<Edge> GetMaskSegments() const { return mMaskSegments; }
    const std::vector<LightFanRecord>& GetLightFans() const { return mFans; }
    const std::vector<Edge>& GetLightMap() const { return mLightMap; }
    const std::vector<Edge>& Edges() const { return mEdges; }
    const std::vector<Edge>& MaskEdges() const { return mMaskEdges; }
    const std::vector<VisibilityPoint>& Points() const { return mPoints; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    unsigned FanBufferID() const { return mFanBufferID; }
    unsigned MaskBufferID() const { return mMaskBufferID; }
    size_t WorkerCount() const { return mPool.WorkerCount(); }

    // Ambient light of every light's pass; the renderer reads it and the editor edits it.
    float mAmbience = 0.65f;

    // Whether the fan lines are shown (F9 with the debug option on).
    static bool& ShowFans();

private:
    std::vector<Cell> ReadCells(const std::vector<int>& tiles, int firstTileId) const;
    void BuildEdges();
    void BuildMaskSegments(const std::vector<Cell>& cells);
    void CastRays(const std::vector<Edge>& candidates, size_t edge, float x, float y, float reach);
    void FillGaps(float x, float y, float reach);
    void BuildFans(const std::vector<VisibilityPoint>& polygon, float x, float y, float radius, glm::vec4 colour);
    float WallHeight(glm::vec2 point) const;
    void DrawFans() const;

    std::vector<Edge> mEdges;
    std::vector<Edge> mMaskSegments;
    std::vector<Edge> mMaskEdges;
    std::vector<Cell> mCells;
    std::vector<VisibilityPoint> mPoints;
    std::vector<LightFanRecord> mFans;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    unsigned mFanBufferID = 0;
    unsigned mMaskBufferID = 0;
    std::vector<Edge> mLightMap;
    ThreadPool mPool;
    bool mPoolStarted = false;
    std::vector<LightFanRecord> mScreenFans;
    std::unordered_map<int, std::vector<VisibilityPoint>> mThreadPoints;
};
