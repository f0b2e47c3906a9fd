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

// Reused by every field of a thread, so a field allocates nothing once warmed up.
struct FlowScratch {
    std::vector<Waiting> queue;
    PositionTable waiting;
};

} // namespace

void NavNode::CalculateIntegrationField(const NavNode& destination, NavigationGrid& field) {
    NavNode* target = field.Find(destination.x, destination.y);
    if (target == nullptr || (x == destination.x && y == destination.y))
        return;
    field.ResetFlowField();
    *this = destination;
    target->cost = 0;
    target->integratedCost = 0;
    cost = 0;
    integratedCost = 0;

    thread_local FlowScratch scratch;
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
            if (next == nullptr || next->obstacle || next->blocked)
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
