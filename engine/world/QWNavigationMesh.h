#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/Module.h"
#include "graphics/Polymap.h"
#include "world/NavigationGrid.h"

class Tileset;

// The navigation module: owns the level's navigation grid, built from the "Foreground" tile ids the
// tile map hands it, and answers path, line-of-sight, ray, flow-field and influence queries. It also
// holds the lighting polygon map the tile map builds. Everything runs on the main thread.
class QWNavigationMesh : public Module {
public:
    // The last ray cast: where it stopped and where it started.
    struct Ray {
        glm::vec2 hit{0.0f, 0.0f};
        glm::vec2 origin{0.0f, 0.0f};
    };

    static std::string_view Name() { return "QWNavigationMesh"; }

    // Rebuilds the grid from the map data, sizes its cells from the navigation tileset, runs the
    // influence step and the flow field, and clears every influence.
    void Init() override;
    void Update() override;
    // Clears the influence and the flow fields of the open cells, and forgets the flow target so the
    // next field is built anew.
    void Shutdown() override;
    // At the engine's end: frees the polymap the last map built.
    void Unload() override;
    // Debug drawing by mode: 1 flow directions, 2 influence, 3 integrated costs.
    void Draw();

    // Appends the A* path from start to goal to `path`, goal first and without the start.
    void CalculatePath(const NavNode& start, const NavNode& goal, std::vector<NavNode>& path);
    bool LineOfSight(const NavNode& a, const NavNode& b) const { return mGrid.LineOfSight(a, b); }
    // The point where the ray from origin towards target first enters an obstacle cell (or its end,
    // 500000 units on); the origin itself when there is no direction.
    glm::vec2 CastRay(glm::vec2 origin, glm::vec2 target, bool unused = false);

    // Clears the influence of the cells within `radius` of `centre` that it can see.
    void UpdateInfluenceData(NavNode& centre, int radius);
    void ResetInfluenceData();
    NavNode CalculateProbablePosition();
    void CalculateIntegrationField();
    void SetFlowFieldDestination(NavNode& destination) { mFlowDestination = destination; }
    void SetMapData(std::vector<int> data) { mMapData = std::move(data); }

    // Queues one translucent debug square of that size at the cell's centre.
    void DrawDebugTile(const NavNode& cell, glm::vec2 size, glm::vec4 colour);
    void SetDebugDraw(bool on) { mDebugDraw = on ? 1 : 0; }
    bool GetDebugDraw() const { return mDebugDraw != 0; }
    // 0 off, 1 flow directions, 2 influence, 3 integrated costs.
    int& DebugDrawMode() { return mDebugDraw; }

    int& MapWidth() { return mMapWidth; }
    int& MapHeight() { return mMapHeight; }
    const NavigationGrid& Grid() const { return mGrid; }
    NavigationGrid& GridLocation() { return mGrid; }
    NavNode ProbableLocation() const { return mProbableLocation; }
    Tileset*& TileSet() { return mTileset; }
    bool HasProbableTile() const { return mHasProbableTile; }
    bool GetInit() const { return mInit; }
    bool& ResetInfluence() { return mResetInfluence; }
    void SetFLowfieldFlag(bool on) { mFlowfieldFlag = on; }
    const Ray& LastRay() const { return mRay; }
    const NavNode& FlowTarget() const { return mFlowTarget; }
    // Null when the map built none. The scene manager frees it at the next scene load, the module
    // when the engine ends.
    Polymap*& GetPolymap() { return mPolymap; }

    // True when the entry's cell has a positive influence.
    static bool HasInfluence(const std::pair<const NavNode, NavNode>& entry) { return entry.second.influence > 0.0f; }

private:
    // How far along the ray (a unit direction) the first obstacle cell begins; the reach when none.
    double RayReach(glm::vec2 origin, glm::vec2 dir) const;
    bool ObstacleAt(int x, int y) const;
    int mMapWidth = 0;
    int mMapHeight = 0;
    NavigationGrid mGrid;
    NavNode mProbableLocation;
    NavNode mInfluenceCentre;
    int mInfluenceRadius = 0;
    NavigationGrid mInfluenceGrid;
    Ray mRay;
    // No field yet: the first destination always builds one.
    NavNode mFlowTarget{-1, -1};
    std::vector<int> mMapData;
    Tileset* mTileset = nullptr;
    NavNode mFlowDestination;
    bool mHasProbableTile = false;
    int mDebugDraw = 0;
    bool mResetInfluence = false;
    bool mInit = false;
    bool mFlowfieldFlag = false;
    Polymap* mPolymap = nullptr;
};
