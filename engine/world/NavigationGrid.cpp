/*
 * Keeps the level's cells in a hash map by position and mirrors them in a dense window of
 * pointers, so that a lookup can be an array read. Build fills the map from tile ids, widens the
 * bounding box, indexes the cells and only then derives what depends on nearby cells. The
 * neighbour and sight queries go through Find, which uses the window when there is one and the map
 * otherwise. Code that adds, removes or copies cells must therefore keep map, box and window in
 * step. Build and GetNeighbours take the process-wide lock around the offset list.
 */
#include "world/NavigationGrid.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "core/ProcessLock.h"
#include "world/Tileset.h"

namespace {

// The cell itself, then its eight neighbours.
constexpr int kNineOffsets[9][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

const std::vector<NavNode>& NineOffsets() {
    static const std::vector<NavNode> offsets = [] {
        std::vector<NavNode> nine;
        for (const auto& offset : kNineOffsets)
            nine.emplace_back(offset[0], offset[1]);
        return nine;
    }();
    return offsets;
}

// The largest dense index kept (cells of a sparser or larger map are found through the map alone).
constexpr long long kMaxWindow = 1ll << 24;

// A world coordinate made a cell coordinate; false when it is not a number or beyond the integers.
bool ToCell(float value, int& cell) {
    // Converting a float outside int's range is undefined, so the range is tested before the cast.
    // Both limits are powers of two and exact as floats; the lower one is itself refused.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f)
        return false;
    cell = static_cast<int>(value);
    return true;
}

} // namespace

// Only the coordinates change: the copy still carries the flags, costs and neighbour list of the
// cell it came from, so it names a position and does not describe the cell stored there.
NavNode NavNode::operator+(glm::ivec2 offset) const {
    NavNode moved = *this;
    moved.x += offset.x;
    moved.y += offset.y;
    return moved;
}

// The fields are listed by hand, so a tile property added to NavNode is carried over only when it
// is added here too.
void NavNode::TakeCellOf(const NavNode& cell) {
    x = cell.x;
    y = cell.y;
    obstacle = cell.obstacle;
    edge = cell.edge;
    deadly = cell.deadly;
    blocked = cell.blocked;
    collisionIgnore = cell.collisionIgnore;
    visible = cell.visible;
    isFloor = cell.isFloor;
    oneWay = cell.oneWay;
    influence = cell.influence;
    cost = cell.cost;
    floorType = cell.floorType;
    grid = cell.grid;
    tileType = cell.tileType;
}

NavNode NavNode::operator-(glm::ivec2 offset) const {
    NavNode moved = *this;
    moved.x -= offset.x;
    moved.y -= offset.y;
    return moved;
}

NavigationGrid::NavigationGrid() : mOffsets(NineOffsets()) {}

NavigationGrid::NavigationGrid(const NavigationGrid& other)
    : mCells(other.mCells), mMapWidth(other.mMapWidth), mMapHeight(other.mMapHeight), mCellWidth(other.mCellWidth),
      mCellHeight(other.mCellHeight), mOffsets(other.mOffsets), mLow(other.mLow), mHigh(other.mHigh) {
    // The other grid's window points into the other grid's map, so a new one is built over this
    // grid's own cells. IndexCells reads the bounds, which the initialisers have already copied.
    IndexCells();
}

NavigationGrid& NavigationGrid::operator=(const NavigationGrid& other) {
    if (this == &other)
        return *this;
    mCells = other.mCells;
    mMapWidth = other.mMapWidth;
    mMapHeight = other.mMapHeight;
    mCellWidth = other.mCellWidth;
    mCellHeight = other.mCellHeight;
    mOffsets = other.mOffsets;
    mLow = other.mLow;
    mHigh = other.mHigh;
    // Comes last: until it runs the window still holds pointers from before the assignment, so
    // nothing may call Find between replacing the cells and this line.
    IndexCells();
    return *this;
}

void NavigationGrid::Build(const std::vector<int>& mapData, int width, const Tileset* tileset) {
    Clear();
    {
        // A fresh list: queries from other threads read the offsets under the same lock.
        std::lock_guard<std::recursive_mutex> lock(ProcessLock::Mutex());
        // The old list ends up in the temporary and is freed at the end of this statement, still
        // under the lock.
        std::vector<NavNode>(NineOffsets()).swap(mOffsets);
    }
    const long long offset = tileset != nullptr ? tileset->GetOffset() : 0;
    // A width of zero or less yields no cells and keeps the divisions below from dividing by zero.
    // With width 10, index 23 becomes column 3, row 2.
    for (size_t i = 0; width > 0 && i < mapData.size(); ++i) {
        if (mapData[i] == 0)
            continue;
        const int column = static_cast<int>(i % static_cast<size_t>(width));
        const int row = static_cast<int>(i / static_cast<size_t>(width));
        NavNode& cell = mCells.try_emplace(NavNode(column, row), NavNode(column, row)).first->second;
        Widen(glm::ivec2(column, row));
        // Taking off the tileset's offset makes the map id local: with offset 1, id 5 reads tile
        // 4. The subtraction is done in 64 bits so it cannot overflow, and a result beyond int
        // leaves the cell with its default, open properties.
        const long long local = static_cast<long long>(mapData[i]) - offset;
        if (tileset != nullptr && local >= std::numeric_limits<int>::min() &&
            local <= std::numeric_limits<int>::max()) {
            const int id = static_cast<int>(local);
            cell.obstacle = tileset->NavMeshProperty(id);
            cell.collisionIgnore = tileset->NavMeshCollisionIgnore(id);
            cell.edge = tileset->NavMeshEdgeProperty(id);
            cell.deadly = tileset->NavMeshDeadlyProperty(id);
            cell.floorType = tileset->NavMeshFloorProperty(id);
            cell.isFloor = tileset->NavMeshIsFloorProperty(id);
            cell.tileType = tileset->NavMeshCollisionSideProperty(id);
        }
        cell.grid = this;
        if (cell.obstacle)
            cell.SetImpassable();
    }
    IndexCells();
    // This has to be a second pass: in row order the cell below is created after the one above it,
    // so its obstacle flag is not known during the first loop. Where no cell lies below, Find
    // gives null and the floor is no ledge.
    for (auto& [key, cell] : mCells) {
        cell.neighbours = GetNeighbours(cell);
        // A floor with open cave under it is a ledge: jumped up through from below, passed through
        // from the side, stood on from above. Rows count down.
        const NavNode* below = Find(cell.x, cell.y + 1);
        cell.oneWay = cell.obstacle && cell.isFloor && !cell.deadly && below != nullptr && !below->obstacle;
    }
}

NavNode* NavigationGrid::Find(int x, int y) {
    return const_cast<NavNode*>(static_cast<const NavigationGrid*>(this)->Find(x, y));
}

const NavNode* NavigationGrid::Find(int x, int y) const {
    if (!mWindow.empty()) {
        const long long column = static_cast<long long>(x) - mWindowX;
        const long long row = static_cast<long long>(y) - mWindowY;
        if (column < 0 || row < 0 || column >= mWindowWidth || row >= mWindowHeight)
            return nullptr; // the window covers every cell
        // Slots run row by row and hold null where the box has a gap. With the window's origin at
        // (2, 1) and a width of 5, cell (4, 3) is slot 2 * 5 + 2 = 12.
        return mWindow[static_cast<size_t>(row * mWindowWidth + column)];
    }
    auto found = mCells.find(NavNode(x, y));
    return found != mCells.end() ? &found->second : nullptr;
}

void NavigationGrid::IndexCells() {
    mWindow.clear();
    if (mCells.empty())
        return;
    const long long width = static_cast<long long>(mHigh.x) - mLow.x + 1;
    const long long height = static_cast<long long>(mHigh.y) - mLow.y + 1;
    // Boxes of up to 16777216 slots, such as 4096 by 4096, get a window. Above that the window
    // stays empty, which sends Find to the map.
    if (width * height > kMaxWindow)
        return;
    mWindowX = mLow.x;
    mWindowY = mLow.y;
    mWindowWidth = static_cast<int>(width);
    mWindowHeight = static_cast<int>(height);
    mWindow.assign(static_cast<size_t>(width * height), nullptr);
    // The pointers stay valid while the map grows, because an unordered_map does not move its
    // elements on a rehash. WindowSlot gives null outside the box, so the dereference relies on
    // every stored cell having been through Widen.
    for (auto& [key, cell] : mCells)
        *WindowSlot(cell.x, cell.y) = &cell;
}

NavNode** NavigationGrid::WindowSlot(int x, int y) {
    const long long column = static_cast<long long>(x) - mWindowX;
    const long long row = static_cast<long long>(y) - mWindowY;
    if (mWindow.empty() || column < 0 || row < 0 || column >= mWindowWidth || row >= mWindowHeight)
        return nullptr;
    return &mWindow[static_cast<size_t>(row * mWindowWidth + column)];
}

NavNode& NavigationGrid::Insert(const NavNode& position) {
    auto [entry, added] = mCells.try_emplace(position, NavNode(position.x, position.y));
    if (!added)
        return entry->second;
    // The bounds grow first because IndexCells sizes the window from them. A cell inside the
    // current window just fills its slot, one outside forces a full rebuild, and without a window
    // only the map changes.
    Widen(glm::ivec2(position.x, position.y));
    if (NavNode** slot = WindowSlot(position.x, position.y))
        *slot = &entry->second;
    else if (!mWindow.empty())
        IndexCells();
    return entry->second;
}

void NavigationGrid::Widen(glm::ivec2 at) {
    // An inverted box means no cells yet. Taking the first cell as both corners keeps the box from
    // stretching to the (0, 0) left by Clear: a first cell at (5, 5) gives a box of one cell.
    const bool none = mHigh.x < mLow.x;
    mLow = none ? at : glm::min(mLow, at);
    mHigh = none ? at : glm::max(mHigh, at);
}

std::vector<NavNode> NavigationGrid::GetNeighbours(const NavNode& cell) const {
    // The mutex is recursive, so a caller that already holds it can come here without a deadlock.
    std::lock_guard<std::recursive_mutex> lock(ProcessLock::Mutex());
    std::vector<NavNode> positions;
    positions.reserve(mOffsets.size());
    for (const NavNode& offset : mOffsets)
        positions.emplace_back(cell.x + offset.x, cell.y + offset.y);
    return positions;
}

void NavigationGrid::NeighbourPositions(const NavNode& cell, glm::ivec2 (&out)[9]) const {
    // The offset list always holds the nine offsets: read from their constant table, the map
    // collision tasks take no lock for them.
    for (size_t i = 0; i < 9; ++i)
        out[i] = glm::ivec2(cell.x + kNineOffsets[i][0], cell.y + kNineOffsets[i][1]);
}

bool NavigationGrid::Walkable(int x, int y) const {
    const NavNode* cell = Find(x, y);
    return cell != nullptr && !cell->obstacle && !cell->collisionIgnore;
}

std::vector<NavNode> NavigationGrid::GetWalkableNeighbours(const NavNode& cell) const {
    std::vector<NavNode> result;
    for (const auto& step : kWalkSteps) {
        const int x = cell.x + step[0];
        const int y = cell.y + step[1];
        if (!Walkable(x, y))
            continue;
        // A diagonal needs both straight cells beside it: from (4, 4) to (5, 5), (5, 4) and (4, 5)
        // must be walkable too. A missing cell counts as closed.
        if (step[0] != 0 && step[1] != 0 && (!Walkable(x, cell.y) || !Walkable(cell.x, y)))
            continue;
        result.push_back(*Find(x, y));
    }
    return result;
}

std::vector<NavNode> NavigationGrid::GetFlowNeighbours(const NavNode& cell) const {
    static constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<NavNode> result;
    for (const auto& step : kSteps) {
        const NavNode* next = Find(cell.x + step[0], cell.y + step[1]);
        // Unlike the path-search moves, this refuses blocked cells and lets collision-ignored ones
        // through.
        if (next != nullptr && !next->obstacle && !next->blocked)
            result.push_back(*next);
    }
    return result;
}

// Walks the cells crossed by the line between the two cell centres. The sign of error tells
// whether a vertical or a horizontal cell border comes next, in whole numbers throughout. From (0,
// 0) to (2, 1), n starts at 4 and error at 1, and the cells visited are (0, 0), (1, 0), (1, 1) and
// (2, 1).
bool NavigationGrid::LineOfSight(const NavNode& a, const NavNode& b) const {
    const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
    const long long dy = std::llabs(static_cast<long long>(b.y) - a.y);
    const int sx = b.x > a.x ? 1 : -1;
    const int sy = b.y > a.y ? 1 : -1;
    long long n = 1 + dx + dy;
    long long error = dx - dy;
    long long x = a.x;
    long long y = a.y;
    while (n > 0) {
        if (mCells.empty())
            return true;
        // Past the last cell in the direction of travel nothing more can block.
        if ((sx > 0 && x > mHigh.x) || (sx < 0 && x < mLow.x) || (sy > 0 && y > mHigh.y) || (sy < 0 && y < mLow.y))
            return true;
        const NavNode* cell = Find(static_cast<int>(x), static_cast<int>(y));
        if (cell != nullptr && cell->obstacle && !(*cell == a) && !(*cell == b))
            return false;
        if (error > 0) {
            x += sx;
            error -= 2 * dy;
        } else {
            y += sy;
            if (error != 0) {
                error += 2 * dx;
            } else {
                // At zero the line runs exactly through a corner, so both coordinates move at once
                // and two of the n steps are used up. The two cells beside the corner are not
                // tested: sight passes between obstacles that touch only diagonally.
                x += sx;
                error = 2 * dx - 2 * dy;
                --n;
            }
        }
        --n;
    }
    return true;
}

glm::vec2 NavigationGrid::CellCentre(const NavNode& cell) const {
    // The map is centred on the origin: with 10 columns of 32 units, column 0 has its centre at 16
    // - 160 = -144.
    const float x = mCellWidth * (static_cast<float>(cell.x) + 0.5f) - mCellWidth * mMapWidth / 2.0f;
    const float y =
        mCellHeight * mMapHeight / 2.0f + mCellHeight / 2.0f - mCellHeight * static_cast<float>(cell.y) - mCellWidth;
    return {x, y};
}

NavNode NavigationGrid::CellFromPosition(glm::vec2 position, glm::vec2 size) const {
    if (mCellWidth == 0.0f || mCellHeight == 0.0f)
        return NavNode(-1, -1);
    // Moves to the box's left edge and undoes the centring: with 10 columns of 32 units, a 32-unit
    // box at x = -144 gives (-144 + 160 - 16) / 32 = 0. The row negates y, because world y grows
    // upwards and rows downwards.
    const float x = (position.x + mCellWidth * mMapWidth / 2.0f - size.x / 2.0f) / mCellWidth;
    const float y = (-position.y + mCellHeight * mMapHeight / 2.0f - size.y / 2.0f) / mCellHeight;
    NavNode cell;
    if (!ToCell(x, cell.x) || !ToCell(y, cell.y))
        return NavNode(-1, -1);
    return cell;
}

void NavigationGrid::AddNode(const NavNode& position) {
    // Insert hands back a cell that is already there, so an existing obstacle has its flag cleared
    // as well.
    NavNode& cell = Insert(position);
    cell.obstacle = false;
    cell.edge = false;
    cell.tileType = 3;
    cell.grid = this;
}

void NavigationGrid::RemoveNode(const NavNode& position) {
    // The slot is emptied before the erase destroys the cell it points to; otherwise Find would
    // return a dangling pointer.
    if (NavNode** slot = WindowSlot(position.x, position.y))
        *slot = nullptr;
    mCells.erase(position);
}

void NavigationGrid::ClearVisibility() {
    for (auto& [key, cell] : mCells)
        cell.visible = false;
}

void NavigationGrid::Clear() {
    mCells.clear();
    // Dropped together with the map, since its pointers must not outlive the cells.
    mWindow.clear();
    mLow = glm::ivec2(0, 0);
    mHigh = glm::ivec2(-1, -1);
}
