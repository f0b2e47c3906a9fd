#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "ItemCost.h"
#include "world/NavigationGrid.h"

// Path search, flow field and line of sight on square navigation grids of open cells, 256 cells a
// side unless a benchmark's argument says otherwise.
namespace {

constexpr int kSide = 256;

// Row-major tile ids: 1 open, 0 empty. Without a tileset every cell is open.
NavigationGrid OpenGrid(int side = kSide) {
    NavigationGrid grid;
    grid.Build(std::vector<int>(static_cast<size_t>(side * side), 1), side);
    grid.SetMapSize(static_cast<float>(side), static_cast<float>(side));
    grid.SetCellSize(64.0f, 64.0f);
    return grid;
}

// Walls every fourth row, each with a one-cell gap at alternate ends: a path from the top-left corner
// to the bottom-right one winds through every corridor (about side / 4 x side cells).
NavigationGrid MazeGrid(int side = kSide) {
    NavigationGrid grid = OpenGrid(side);
    for (int y = 2; y < side; y += 4) {
        const int gap = (y / 4) % 2 == 0 ? side - 1 : 0;
        for (int x = 0; x < side; ++x)
            if (x != gap)
                grid.GetNode(NavNode(x, y)).obstacle = true;
    }
    return grid;
}

// A* from the top-left corner to the bottom-right one, the path vector reused; the time per cell
// of the grid is reported.
void SearchCornerToCorner(benchmark::State& state, const NavigationGrid& grid, int side) {
    std::vector<NavNode> path;
    grid.FindPath(NavNode(0, 0), NavNode(side - 1, side - 1), path); // warm up the scratch buffers
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        path.clear();
        grid.FindPath(NavNode(0, 0), NavNode(side - 1, side - 1), path);
        benchmark::DoNotOptimize(path.data());
    }
    benchsupport::ReportAllocations(state, "allocs_per_search", before);
    state.counters["path_cells"] = static_cast<double>(path.size());
    state.counters["time_per_cell"] = benchmark::Counter(
        static_cast<double>(side) * side, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AStarOpenCornerToCorner(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    SearchCornerToCorner(state, OpenGrid(side), side);
}
BENCHMARK(BM_AStarOpenCornerToCorner)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_AStarMaze(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    SearchCornerToCorner(state, MazeGrid(side), side);
}
BENCHMARK(BM_AStarMaze)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

// One whole flow field over a grid of N x N cells: reset, breadth-first integration and directions,
// to alternate corners. The time per cell is reported.
void BM_FlowField(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    NavigationGrid grid = OpenGrid(side);
    NavNode target(-1, -1);
    const NavNode corners[2] = {NavNode(0, 0), NavNode(side - 1, side - 1)};
    int next = 0;
    target.CalculateIntegrationField(corners[next], grid);
    const long long before = benchsupport::Allocations();
    benchsupport::ItemCost cost;
    for (auto _ : state) {
        next = 1 - next;
        target.CalculateIntegrationField(corners[next], grid);
    }
    benchsupport::ReportAllocations(state, "allocs_per_field", before);
    cost.Report(state, "cell", static_cast<double>(side) * side);
    state.SetItemsProcessed(state.iterations() * side * side);
    state.counters["time_per_cell"] = benchmark::Counter(
        static_cast<double>(side) * side, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlowField)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_LineOfSight200Cells(benchmark::State& state) {
    NavigationGrid grid = OpenGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.LineOfSight(NavNode(20, 30), NavNode(220, 130)));
}
BENCHMARK(BM_LineOfSight200Cells)->Unit(benchmark::kMicrosecond);

} // namespace
