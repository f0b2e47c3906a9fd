// The two grid-wide fields: the flow field (integrated step costs to one destination and a direction
// per cell towards its cheapest neighbour) and the influence map (influence spread with a distance
// decay around a centre, normalised to its peak).
#include <algorithm>
#include <cmath>

#include "world/NavigationGrid.h"
#include "world/PositionTable.h"

namespace {

constexpr float kStraightDecay = 0.8187308f; // e^-0.2: one straight step
constexpr float kDiagonalDecay = 0.7536383f; // e^(-0.2 sqrt 2): one diagonal step
constexpr int kFlowSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

struct Waiting {
    NavNode* cell;
    std::uint16_t integratedCost; // as it was when the cell joined the queue
};

// Reused by every field of a thread, so a field allocates nothing once warmed up: the queue of cells
// for grids without a dense index; for the others, per slot of the index, the integrated cost, and
// whether the flow may enter (a cell neither obstacle nor blocked), and the queue of slots.
struct FlowScratch {
    std::vector<Waiting> queue;
    PositionTable waiting;
    std::vector<std::uint16_t> costs;
    std::vector<std::uint8_t> open;
    std::vector<std::int32_t> slots;
};

FlowScratch& Scratch() {
    thread_local FlowScratch scratch;
    return scratch;
}

constexpr std::uint16_t kUnreached = 0xFFFF;

bool Closed(const NavNode& cell) { return cell.obstacle || cell.blocked; }

// The field over the grid's cells found through the map, one at a time: for grids without a dense
// index. The target is at cost 0 already.
void IntegrateThroughTheMap(NavNode* target, NavigationGrid& field) {
    FlowScratch& scratch = Scratch();
    std::vector<Waiting>& queue = scratch.queue;
    queue.clear();
    scratch.waiting.Reset();
    queue.push_back(Waiting{target, target->integratedCost});
    scratch.waiting.At(target->x, target->y, 0) = 1;
    for (size_t front = 0; front < queue.size(); ++front) {
        const Waiting current = queue[front];
        scratch.waiting.At(current.cell->x, current.cell->y, 0) = 0;
        for (const auto& step : kFlowSteps) {
            NavNode* next = field.Find(current.cell->x + step[0], current.cell->y + step[1]);
            if (next == nullptr || Closed(*next))
                continue;
            const int cost = current.integratedCost + next->cost;
            if (cost >= next->integratedCost)
                continue;
            next->integratedCost = static_cast<std::uint16_t>(cost);
            int& queued = scratch.waiting.At(next->x, next->y, 0);
            if (queued == 0) {
                queued = 1;
                queue.push_back(Waiting{next, next->integratedCost});
            }
        }
    }
    CalculateFlowDirections(field);
}

// Resets the open cells of the dense index as ResetFlowField does, and copies every slot's cost and
// openness into the scratch (a slot without a cell is closed and unreached).
void ResetThroughTheWindow(NavigationGrid& field) {
    FlowScratch& scratch = Scratch();
    const std::vector<NavNode*>& window = field.Window();
    scratch.costs.resize(window.size());
    scratch.open.resize(window.size());
    for (size_t slot = 0; slot < window.size(); ++slot) {
        NavNode* cell = window[slot];
        const bool open = cell != nullptr && !Closed(*cell);
        if (open) {
            cell->integratedCost = kUnreached;
            cell->cost = 1;
            cell->flowDirection = glm::vec2(0.0f);
        }
        scratch.costs[slot] = cell != nullptr ? cell->integratedCost : kUnreached;
        scratch.open[slot] = open ? 1 : 0;
    }
}

// The field over the dense index, a breadth-first sweep from the target (every open cell costs one
// step after the reset, so each cell is reached once, at its final cost), then every cell's
// direction, all on the scratch arrays; each cell is written once, slot by slot.
void IntegrateThroughTheWindow(const NavNode& target, NavigationGrid& field) {
    FlowScratch& scratch = Scratch();
    const std::vector<NavNode*>& window = field.Window();
    const int width = field.WindowWidth();
    const int height = static_cast<int>(window.size()) / width;
    const glm::ivec2 origin = field.WindowOrigin();
    std::vector<std::uint16_t>& costs = scratch.costs;
    const std::vector<std::uint8_t>& open = scratch.open;
    std::vector<std::int32_t>& slots = scratch.slots;
    slots.resize(window.size());
    const std::int32_t start = (target.y - origin.y) * width + (target.x - origin.x);
    costs[static_cast<size_t>(start)] = 0;
    slots[0] = start;
    size_t back = 1;
    for (size_t front = 0; front < back; ++front) {
        const std::int32_t slot = slots[front];
        const int x = slot % width;
        const int y = slot / width;
        const int cost = costs[static_cast<size_t>(slot)] + 1;
        for (const auto& step : kFlowSteps) {
            const int nx = x + step[0];
            const int ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            const std::int32_t next = ny * width + nx;
            if (open[static_cast<size_t>(next)] == 0 || cost >= costs[static_cast<size_t>(next)])
                continue;
            costs[static_cast<size_t>(next)] = static_cast<std::uint16_t>(cost);
            slots[back++] = next;
        }
    }
    const std::vector<NavNode>& offsets = field.Offsets();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t slot = static_cast<size_t>(y * width + x);
            NavNode* cell = window[slot];
            if (cell == nullptr)
                continue;
            cell->integratedCost = costs[slot];
            std::uint16_t best = costs[slot];
            const NavNode* towards = nullptr;
            for (const NavNode& offset : offsets) {
                const int nx = x + offset.x;
                const int ny = y + offset.y;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                const std::uint16_t next = costs[static_cast<size_t>(ny * width + nx)];
                if (next >= best)
                    continue;
                towards = &offset;
                best = next;
            }
            if (towards != nullptr)
                cell->flowDirection = glm::vec2(static_cast<float>(towards->x), static_cast<float>(-towards->y));
        }
    }
}

} // namespace

void NavNode::CalculateIntegrationField(const NavNode& destination, NavigationGrid& field) {
    NavNode* target = field.Find(destination.x, destination.y);
    if (target == nullptr || (x == destination.x && y == destination.y))
        return;
    const bool dense = !field.Window().empty();
    if (dense)
        ResetThroughTheWindow(field);
    else
        field.ResetFlowField();
    *this = destination;
    target->cost = 0;
    target->integratedCost = 0;
    cost = 0;
    integratedCost = 0;
    if (dense)
        IntegrateThroughTheWindow(*target, field);
    else
        IntegrateThroughTheMap(target, field);
}

void NavigationGrid::ResetFlowField() {
    for (auto& [key, cell] : mCells) {
        if (cell.obstacle || cell.blocked)
            continue;
        cell.integratedCost = 0xFFFF;
        cell.cost = 1;
        cell.flowDirection = glm::vec2(0.0f);
    }
}

void CalculateFlowDirections(NavigationGrid& grid) {
    for (auto& [key, cell] : grid.Cells()) {
        std::uint16_t best = cell.integratedCost;
        for (const NavNode& offset : grid.Offsets()) {
            const NavNode* next = grid.Find(cell.x + offset.x, cell.y + offset.y);
            if (next == nullptr || next->integratedCost >= best)
                continue;
            cell.flowDirection = glm::vec2(static_cast<float>(next->x - cell.x), static_cast<float>(cell.y - next->y));
            best = next->integratedCost;
        }
    }
}

NavNode NavigationGrid::CalculateProbablePosition(NavigationGrid& main, const NavNode& centre, int radius) {
    Clear();
    float peak = 0.0f;
    for (const auto& [key, cell] : main.Cells()) {
        const double dx = static_cast<double>(cell.x) - centre.x;
        const double dy = static_cast<double>(cell.y) - centre.y;
        if (std::trunc(std::sqrt(dx * dx + dy * dy)) >= radius || cell.obstacle)
            continue;
        float best = 0.0f;
        for (const auto& step : kWalkSteps) {
            const int nx = cell.x + step[0];
            const int ny = cell.y + step[1];
            const bool diagonal = step[0] != 0 && step[1] != 0;
            if (!main.Walkable(nx, ny) || (diagonal && (!main.Walkable(nx, cell.y) || !main.Walkable(cell.x, ny))))
                continue;
            const float decay = diagonal ? kDiagonalDecay : kStraightDecay;
            best = std::max(best, main.Find(nx, ny)->influence * decay);
        }
        const float value = 0.3f * best + 0.7f * cell.influence;
        peak = std::max(peak, value);
        NavNode& copy = Insert(cell);
        copy = cell;
        copy.influence = value;
    }
    NavNode result;
    for (const auto& [key, spread] : mCells) {
        NavNode* stored = main.Find(spread.x, spread.y);
        if (stored == nullptr)
            continue;
        stored->influence = peak == 0.0f ? 0.0f : spread.influence / peak;
        if (stored->influence > result.influence)
            result = *stored;
    }
    return result;
}
