#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

class NavigationGrid;
class Tileset;

// One grid cell: a non-empty tile of the map's "Foreground" layer with the navigation properties of
// its tile, and the working fields of path search, flow field, influence map and field of view.
// Cells are identified, compared and hashed by (x, y) alone. Row 0 is the top row.
struct NavNode {
    NavNode() = default;
    NavNode(int cellX, int cellY) : x(cellX), y(cellY) {}

    bool operator==(const NavNode& other) const { return x == other.x && y == other.y; }
    std::strong_ordering operator<=>(const NavNode& other) const {
        if (auto order = x <=> other.x; order != 0)
            return order;
        return y <=> other.y;
    }
    // A copy of the cell moved by the offset.
    NavNode operator+(glm::ivec2 offset) const;
    // Takes the position and tile properties of `cell`, not the working fields of the searches
    // (its neighbour list among them): what a collider keeps of the cell it stands in, every frame.
    void TakeCellOf(const NavNode& cell);
    NavNode operator-(glm::ivec2 offset) const;

    // (-1, -1) stands for no cell.
    bool IsNull() const { return x == -1 && y == -1; }
    void SetGrid(NavigationGrid* owner) { grid = owner; }
    // Closed to the flow field.
    void SetImpassable() { cost = 255; }

    // Run on the module's flow target: leads the flow field of `grid` to `destination` unless the
    // target already is there or the grid has no cell at the destination.
    void CalculateIntegrationField(const NavNode& destination, NavigationGrid& grid);

    std::int32_t x = 0;
    std::int32_t y = 0;
    bool obstacle = false;
    bool edge = false;
    bool deadly = false;
    bool blocked = false;
    bool collisionIgnore = false;
    bool visible = false;
    bool isFloor = false;
    // A floor cell over an open one: a ledge, met only from above (set when the grid is built).
    bool oneWay = false;
    float influence = 0.0f;
    std::uint8_t cost = 1;
    std::uint16_t integratedCost = 0xFFFF;
    glm::vec2 flowDirection{0.0f, 0.0f};
    std::string floorType;
    double fCost = 0.0;
    double gCost = 0.0;
    double tieCost = 0.0;
    NavNode* parent = nullptr;
    std::vector<NavNode> neighbours;
    NavigationGrid* grid = nullptr;
    std::int32_t tileType = 0;
};

struct NavNodeHash {
    std::size_t operator()(const NavNode& node) const {
        return std::hash<std::uint32_t>()(static_cast<std::uint32_t>(node.x) ^
                                          (static_cast<std::uint32_t>(node.y) << 16));
    }
};

// The level's cells: W x H cells of Tw x Th world units centred on the world origin, world y up,
// rows counting down. A position without a cell is open air: never walkable, never blocking sight.
class NavigationGrid {
public:
    using CellMap = std::unordered_map<NavNode, NavNode, NavNodeHash>;

    NavigationGrid();
    NavigationGrid(const NavigationGrid& other);
    NavigationGrid& operator=(const NavigationGrid& other);

    // One cell per non-zero id of the row-major map data, with the navigation properties of its tile
    // in `tileset` (none without a tileset). Replaces the grid's cells; the sizes stay.
    void Build(const std::vector<int>& mapData, int width, const Tileset* tileset = nullptr);

    bool HasNode(const NavNode& cell) const { return Find(cell.x, cell.y) != nullptr; }
    // Throws std::out_of_range for a missing cell.
    NavNode& GetNode(const NavNode& cell) { return mCells.at(cell); }
    const NavNode& GetNode(const NavNode& cell) const { return mCells.at(cell); }
    NavNode CopyNode(const NavNode& cell) const { return mCells.at(cell); }
    // The stored cell at (x, y), or null.
    NavNode* Find(int x, int y);
    const NavNode* Find(int x, int y) const;

    // The cell's position and its eight neighbours' (existing or not), in offset order. Holds the
    // process-wide lock, which the map collision tasks share with the entity reader.
    std::vector<NavNode> GetNeighbours(const NavNode& cell) const;
    // The same nine positions written into `out`, under the same lock, without allocating.
    void NeighbourPositions(const NavNode& cell, glm::ivec2 (&out)[9]) const;
    // Copies of the path-search neighbours: open, not collision-ignored, diagonals without cutting a
    // corner. Order (1,0), (0,1), (-1,0), (0,-1), (1,1), (1,-1), (-1,-1), (-1,1).
    std::vector<NavNode> GetWalkableNeighbours(const NavNode& cell) const;
    // Copies of the four straight neighbours that are neither obstacle nor blocked.
    std::vector<NavNode> GetFlowNeighbours(const NavNode& cell) const;
    // True when no obstacle cell other than the two ends lies on the grid line from a to b.
    bool LineOfSight(const NavNode& a, const NavNode& b) const;
    // A* from start to goal; appends the path, goal first and without the start. An unreachable goal
    // leaves the path as it was.
    void FindPath(NavNode start, NavNode goal, std::vector<NavNode>& path) const;
    // One influence step, run on the influence grid against `main`: spreads the influence of the
    // cells within `radius` of `centre`, normalises it and returns the strongest cell.
    NavNode CalculateProbablePosition(NavigationGrid& main, const NavNode& centre, int radius);

    glm::vec2 CellCentre(const NavNode& cell) const;
    // The cell under the top-left corner of a box of `size` centred on `position`; (-1, -1) without a
    // cell size or for a position beyond the integers.
    NavNode CellFromPosition(glm::vec2 position, glm::vec2 size) const;

    // Inserts an open cell (tile type 3) at the position when none is there.
    void AddNode(const NavNode& position);
    void RemoveNode(const NavNode& position);
    void ClearVisibility();
    // Unreached, cost 1 and no direction on every cell that is neither obstacle nor blocked.
    void ResetFlowField();
    // Removes every cell; the offsets stay.
    void Clear();

    // The dense index of the cells, row by row over their bounding box: slot
    // (x - WindowOrigin().x) + (y - WindowOrigin().y) * WindowWidth() holds the cell at (x, y) or null.
    // Empty when the cells are too spread out for one, or the grid was built cell by cell.
    const std::vector<NavNode*>& Window() const { return mWindow; }
    glm::ivec2 WindowOrigin() const { return glm::ivec2(mWindowX, mWindowY); }
    int WindowWidth() const { return mWindowWidth; }

    CellMap& Cells() { return mCells; }
    const CellMap& Cells() const { return mCells; }
    const std::vector<NavNode>& Offsets() const { return mOffsets; }

    // The smallest and largest cell coordinates inserted since the last Clear (low > high: none).
    glm::ivec2 LowestCell() const { return mLow; }
    glm::ivec2 HighestCell() const { return mHigh; }

    float MapWidth() const { return mMapWidth; }
    float MapHeight() const { return mMapHeight; }
    float CellWidth() const { return mCellWidth; }
    float CellHeight() const { return mCellHeight; }
    void SetMapSize(float width, float height) {
        mMapWidth = width;
        mMapHeight = height;
    }
    void SetCellSize(float width, float height) {
        mCellWidth = width;
        mCellHeight = height;
    }

    // The path-search moves, in the order they are tried.
    static constexpr int kWalkSteps[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

private:
    // True when the cell at (x, y) is open to path search.
    bool Walkable(int x, int y) const;
    // Indexes every cell in a dense window over their bounding box (when it is of a sensible size);
    // cells outside the window are found through the map.
    void IndexCells();
    NavNode** WindowSlot(int x, int y);
    // Inserts (or finds) the cell at the position and widens the bounds.
    NavNode& Insert(const NavNode& position);
    void Widen(glm::ivec2 at);

    CellMap mCells;
    float mMapWidth = 0.0f;
    float mMapHeight = 0.0f;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    std::vector<NavNode> mOffsets;

    // Bounding box of every cell inserted since the last Clear (removals do not shrink it).
    glm::ivec2 mLow{0, 0};
    glm::ivec2 mHigh{-1, -1};
    std::vector<NavNode*> mWindow;
    int mWindowX = 0;
    int mWindowY = 0;
    int mWindowWidth = 0;
    int mWindowHeight = 0;
};

// Points every cell's flow direction at its cheapest neighbour (of the nine offsets, first on ties).
void CalculateFlowDirections(NavigationGrid& grid);
