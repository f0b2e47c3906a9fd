// A* over the navigation grid: eight directions, no corner cutting, obstacle and collision-ignore
// cells closed. The open list is a binary heap ordered by the smallest estimated total, then the
// smaller tie score, then the earlier entry, which is the order a first-found scan of a list in
// insertion order gives.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/NavigationGrid.h"
#include "world/PositionTable.h"

namespace {

constexpr double kDiagonal = 1.4142135623730951;
constexpr double kOctile = 0.41421356237309515;

struct Record {
    int x;
    int y;
    double g;
    double f;
    double tie;
    int parent; // index of the record the search came from; -1 at the start
    int order;  // when the cell first entered the open list
    bool closed;
};

struct OpenEntry {
    double f;
    double tie;
    int order;
    int record;
};

// std::push_heap keeps the greatest on top: "greater" here is the entry chosen later.
bool ChosenLater(const OpenEntry& a, const OpenEntry& b) {
    if (a.f != b.f)
        return a.f > b.f;
    if (a.tie != b.tie)
        return a.tie > b.tie;
    return a.order > b.order;
}

// Reused by every search of a thread, so a search allocates only the path it appends.
struct Scratch {
    PositionTable index;
    std::vector<Record> records;
    std::vector<OpenEntry> open;
};

double Octile(int x, int y, const NavNode& goal) {
    const double dx = std::fabs(static_cast<double>(x) - goal.x);
    const double dy = std::fabs(static_cast<double>(y) - goal.y);
    return std::max(dx, dy) + kOctile * std::min(dx, dy);
}

double TieScore(int x, int y, const NavNode& goal) { return x == goal.x || y == goal.y ? 1.0 : kDiagonal; }

} // namespace

void NavigationGrid::FindPath(NavNode start, NavNode goal, std::vector<NavNode>& path) const {
    // No move ever enters a missing or closed cell, so such a goal cannot be reached; nor can a goal
    // equal to the start add anything.
    if (start == goal || !Walkable(goal.x, goal.y))
        return;
    thread_local Scratch scratch;
    scratch.index.Reset();
    scratch.records.clear();
    scratch.open.clear();
    std::vector<Record>& records = scratch.records;
    std::vector<OpenEntry>& open = scratch.open;

    int order = 0;
    records.push_back(Record{start.x, start.y, 0.0, 0.0, 0.0, -1, order, false});
    scratch.index.At(start.x, start.y, 0);
    open.push_back(OpenEntry{0.0, 0.0, order++, 0});

    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), ChosenLater);
        const OpenEntry entry = open.back();
        open.pop_back();
        Record& chosen = records[static_cast<size_t>(entry.record)];
        if (chosen.closed || chosen.f != entry.f)
            continue; // an entry left behind by a cheaper route
        chosen.closed = true;
        const Record current = chosen;

        if (current.x == goal.x && current.y == goal.y) {
            NavNode first = *Find(goal.x, goal.y);
            first.gCost = current.g;
            first.fCost = current.f;
            first.tieCost = current.tie;
            first.parent = nullptr;
            path.push_back(std::move(first));
            for (int at = current.parent; at >= 0 && records[static_cast<size_t>(at)].parent >= 0;
                 at = records[static_cast<size_t>(at)].parent) {
                const Record& step = records[static_cast<size_t>(at)];
                NavNode node(step.x, step.y);
                node.gCost = step.g;
                node.fCost = step.f;
                node.tieCost = step.tie;
                path.push_back(std::move(node));
            }
            return;
        }

        for (const auto& step : kWalkSteps) {
            const int x = current.x + step[0];
            const int y = current.y + step[1];
            const bool diagonal = step[0] != 0 && step[1] != 0;
            if (!Walkable(x, y) || (diagonal && (!Walkable(x, current.y) || !Walkable(current.x, y))))
                continue;
            const double g = current.g + (diagonal ? kDiagonal : 1.0);
            int& slot = scratch.index.At(x, y, -1);
            if (slot < 0) {
                slot = static_cast<int>(records.size());
                const double f = g + Octile(x, y, goal);
                records.push_back(Record{x, y, g, f, TieScore(x, y, goal), entry.record, order, false});
                open.push_back(OpenEntry{f, records.back().tie, order++, slot});
                std::push_heap(open.begin(), open.end(), ChosenLater);
                continue;
            }
            Record& known = records[static_cast<size_t>(slot)];
            if (known.closed || !(g < known.g))
                continue;
            known.g = g;
            known.f = g + Octile(x, y, goal);
            known.parent = entry.record;
            // The entry keeps its place in the list order; only its total changes.
            open.push_back(OpenEntry{known.f, known.tie, known.order, slot});
            std::push_heap(open.begin(), open.end(), ChosenLater);
        }
    }
}
