#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include <glm/glm.hpp>

// Minimal navigation grid: the cells the lighting code reads. Path search, flow field and the tile
// properties come with the world subsystem.

// One grid cell; cells are identified by (x, y) alone. Row 0 is the top row.
struct NavNode {
    NavNode() = default;
    NavNode(int cellX, int cellY) : x(cellX), y(cellY) {}

    bool operator==(const NavNode& other) const { return x == other.x && y == other.y; }

    std::int32_t x = 0;
    std::int32_t y = 0;
    bool obstacle = false;
};

struct NavNodeHash {
    std::size_t operator()(const NavNode& node) const {
        return std::hash<std::uint32_t>()(static_cast<std::uint32_t>(node.x) ^
                                          (static_cast<std::uint32_t>(node.y) << 16));
    }
};

// W x H cells of cw x ch world units centred on the world origin, world y up, rows counting down.
class NavigationGrid {
public:
    bool HasNode(const NavNode& cell) const { return mCells.count(cell) != 0; }
    // Throws std::out_of_range for a missing cell.
    NavNode& GetNode(const NavNode& cell) { return mCells.at(cell); }
    const NavNode& GetNode(const NavNode& cell) const { return mCells.at(cell); }
    // Inserts an open cell at the position when none is there.
    void AddNode(const NavNode& position);
    void RemoveNode(const NavNode& position) { mCells.erase(position); }
    void Clear() { mCells.clear(); }

    glm::vec2 CellCentre(const NavNode& cell) const;
    NavNode CellFromPosition(glm::vec2 position, glm::vec2 size) const;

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

private:
    std::unordered_map<NavNode, NavNode, NavNodeHash> mCells;
    float mMapWidth = 0.0f;
    float mMapHeight = 0.0f;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
};
