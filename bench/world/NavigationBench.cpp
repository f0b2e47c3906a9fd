#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "world/NavigationGrid.h"

// Path search, flow field and line of sight on a 256 x 256 navigation grid of open cells.
namespace {

constexpr int kSide = 256;

// Row-major tile ids: 1 open, 0 empty. Without a tileset every cell is open.
NavigationGrid OpenGrid() {
    NavigationGrid grid;
    grid.Build(std::vector<int>(kSide * kSide, 1), kSide);
    grid.SetMapSize(kSide, kSide);
    grid.SetCellSize(64.0f, 64.0f);
    return grid;
}

// Walls every fourth row, each with a one-cell gap at alternate ends: a path from the top-left corner
// to the bottom-right one winds through every corridor (about 64 x 256 cells).
NavigationGrid MazeGrid() {
    NavigationGrid grid = OpenGrid();
    for (int y = 2; y < kSide; y += 4) {
        const int gap = (y / 4) % 2 == 0 ? kSide - 1 : 0;
        for (int x = 0; x < kSide; ++x)
            if (x != gap)
                grid.GetNode(NavNode(x, y)).obstacle = true;
    }
    return grid;
}

// A* from the top-left corner to the bottom-right one, the path vector reused.
void SearchCornerToCorner(benchmark::State& state, const NavigationGrid& grid) {
    std::vector<NavNode> path;
    grid.FindPath(NavNode(0, 0), NavNode(kSide - 1, kSide - 1), path); // warm up the scratch buffers
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        path.clear();
        grid.FindPath(NavNode(0, 0), NavNode(kSide - 1, kSide - 1), path);
        benchmark::DoNotOptimize(path.data());
    }
    benchsupport::ReportAllocations(state, "allocs_per_search", before);
    state.counters["path_cells"] = static_cast<double>(path.size());
}

void BM_AStarOpenCornerToCorner(benchmark::State& state) { SearchCornerToCorner(state, OpenGrid()); }
BENCHMARK(BM_AStarOpenCornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_AStarMaze(benchmark::State& state) { SearchCornerToCorner(state, MazeGrid()); }
BENCHMARK(BM_AStarMaze)->Unit(benchmark::kMillisecond);

// One whole flow field: reset, breadth-first integration and directions, to alternate corners.
void BM_FlowField256(benchmark::State& state) {
    NavigationGrid grid = OpenGrid();
    NavNode target(-1, -1);
    const NavNode corners[2] = {NavNode(0, 0), NavNode(kSide - 1, kSide - 1)};
    int next = 0;
    target.CalculateIntegrationField(corners[next], grid);
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        next = 1 - next;
        target.CalculateIntegrationField(corners[next], grid);
    }
    benchsupport::ReportAllocations(state, "allocs_per_field", before);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_FlowField256)->Unit(benchmark::kMillisecond);

void BM_LineOfSight200Cells(benchmark::State& state) {
    NavigationGrid grid = OpenGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.LineOfSight(NavNode(20, 30), NavNode(220, 130)));
}
BENCHMARK(BM_LineOfSight200Cells)->Unit(benchmark::kMicrosecond);

} // namespace
