/*
 * Turns a tile grid into wall edges and, for one light at a time, into a fan of records that
 * outlines the lit area. CalculateVisibility drives the work: it picks nearby edges, lets pool
 * workers cast rays into lists of their own, merges and sorts the hits, closes wide gaps, thins
 * the outline and builds the fan. Each call overwrites mPoints and mFans, so GetScreenRecords must
 * be read before the next light is calculated. The light mask takes a separate path, from tiles to
 * merged rectangles, and shares just the grid size with the walls. Grid rows grow downwards while
 * world y grows upwards, so both paths flip y as their last step.
 */
#include "graphics/Polymap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "core/Input.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "platform/WindowSystem.h"
#include "graphics/GLCall.h"
#include "graphics/LightScreenMapping.h"
#include "graphics/QWGfx.h"
#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"

namespace {

constexpr float kTwoPi = 6.283185307179586f;
// A reservation and not a limit: each edge adds six points, so a list grows past this after 166
// edges.
constexpr size_t kPointsPerWorker = 1000;

// Measures to the endless line through the edge, not to the segment. For an edge from (0, 0) to
// (64, 0) and the point (500, 30) the result is 30, although the nearest end is 436 away along x.
// An edge without length has no direction to divide by, so the distance to its start is used.
float DistanceToLine(const Polymap::Edge& e, float x, float y) {
    const float dx = e.ex - e.sx;
    const float dy = e.ey - e.sy;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f)
        return std::hypot(x - e.sx, y - e.sy);
    return std::abs(dx * (y - e.sy) - dy * (x - e.sx)) / length;
}

bool Closer(float ax, float ay, float x, float y, float reach) { return std::hypot(ax - x, ay - y) < reach; }

// Generates one storage buffer bound to `binding`.
unsigned CreateBinding(unsigned binding) {
    // Only the name and the indexed binding are made here; no storage is allocated. The buffer
    // also stays bound to the general storage-buffer target on return.
    unsigned id = 0;
    GL_GUARDED(glGenBuffers(1, &id));
    GL_GUARDED(glBindBuffer(GL_SHADER_STORAGE_BUFFER, id));
    GL_GUARDED(glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, id));
    return id;
}

} // namespace

// One flag for the whole program, shared by all polymaps; the returned reference lets callers
// change it.
bool& Polymap::ShowFans() {
    static bool show = false;
    return show;
}

Polymap::Polymap(std::vector<int> tiles, int width, int height, int firstTileId)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)) {
    // ReadCells sizes its result from mWidth and mHeight, so both must be set before it runs.
    mCells = ReadCells(tiles, firstTileId);
    BuildEdges();
}

// The result has mWidth * mHeight cells whatever the length of `tiles`, so the grid loops can
// index it without further checks; surplus tiles are ignored.
std::vector<Polymap::Cell> Polymap::ReadCells(const std::vector<int>& tiles, int firstTileId) const {
    std::vector<Cell> cells(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
    const size_t count = std::min(cells.size(), tiles.size());
    for (size_t i = 0; i < count; ++i)
        cells[i].exist = tiles[i] != 0 && tiles[i] != firstTileId;
    return cells;
}

// Walks each column from top to bottom, columns left to right, so the cells above and to the left
// are finished before a cell asks for their edges. Cells on the outer border are skipped, which
// keeps all four neighbour indices inside the grid; a solid border cell therefore hides its
// neighbour's side but gets no edge itself.
void Polymap::BuildEdges() {
    mEdges.clear();
    const int w = mWidth;
    for (Cell& cell : mCells) {
        cell.edgeExist.fill(false);
        cell.edgeId.fill(0);
    }
    auto solid = [&](int i) { return mCells[static_cast<size_t>(i)].exist; };
    // Extends the neighbour's edge on `side` by one cell, or starts a new edge.
    auto side = [&](Cell& cell, int neighbour, Side s, Edge fresh, float Edge::*grow) {
        // Two solid cells stacked in a column with nothing to their left share one West edge: the
        // upper cell starts it with a length of 64, the lower one finds it and grows it to 128.
        Cell& other = mCells[static_cast<size_t>(neighbour)];
        // The flag decides, not the id, since 0 is a valid index into mEdges. Ids stay valid
        // because edges are only appended during the build.
        if (other.edgeExist[s]) {
            cell.edgeId[s] = other.edgeId[s];
            mEdges[static_cast<size_t>(other.edgeId[s])].*grow += kCellSize;
        } else {
            cell.edgeId[s] = static_cast<std::int32_t>(mEdges.size());
            mEdges.push_back(fresh);
        }
        cell.edgeExist[s] = true;
    };
    for (int c = 1; c < mWidth - 1; ++c) {
        for (int r = 1; r < mHeight - 1; ++r) {
            const int i = r * w + c;
            if (!solid(i))
                continue;
            Cell& cell = mCells[static_cast<size_t>(i)];
            // The half width is an integer division, so cell corners fall on multiples of 64. With
            // a width of 10, column 1 starts at (1 - 5) * 64 = -256.
            const float x0 = static_cast<float>(c - mWidth / 2) * kCellSize;
            const float y0 = static_cast<float>(r - mHeight / 2) * kCellSize;
            const float x1 = x0 + kCellSize;
            const float y1 = y0 + kCellSize;
            if (!solid(i - 1))
                side(cell, i - w, West, {x0, y0, x0, y1}, &Edge::ey);
            if (!solid(i + 1))
                side(cell, i - w, East, {x1, y0, x1, y1}, &Edge::ey);
            if (!solid(i - w))
                side(cell, i - 1, North, {x0, y0, x1, y0}, &Edge::ex);
            if (!solid(i + w))
                side(cell, i - 1, South, {x0, y1, x1, y1}, &Edge::ex);
        }
    }
    // Lengthens each edge by half a unit at both ends so that walls meeting at a corner overlap
    // and a ray aimed at the corner finds no slit. This must wait until merging is done and come
    // before the flip, while the start still has the smaller coordinate. A vertical edge from y
    // -64 to 0 becomes -64.5 to 0.5, then 64.5 to -0.5.
    for (Edge& e : mEdges) {
        if (e.sx == e.ex) {
            e.sy -= 0.5f;
            e.ey += 0.5f;
        } else {
            e.sx -= 0.5f;
            e.ex += 0.5f;
        }
        e.sy = -e.sy;
        e.ey = -e.ey;
    }
}

// The mask is read with the grid size given to the constructor, so its layer must have the same
// dimensions. Wall cells and wall edges are left alone.
void Polymap::ReadLightMask(std::vector<int> tiles, int firstTileId) {
    BuildMaskSegments(ReadCells(tiles, firstTileId));
}

void Polymap::BuildMaskSegments(const std::vector<Cell>& cells) {
    struct Rect {
        float x0, x1, y0, y1;
    };
    const float halfW = static_cast<float>(mWidth) / 2.0f;
    const float halfH = static_cast<float>(mHeight) / 2.0f;
    std::vector<Rect> rects;
    // Row by row, left to right: the merge below compares each rectangle only with the next one,
    // so this order is needed.
    for (int r = 1; r < mHeight - 1; ++r)
        for (int c = 1; c < mWidth - 1; ++c)
            if (cells[static_cast<size_t>(r * mWidth + c)].exist)
                rects.push_back(
                    {(static_cast<float>(c) - halfW) * kCellSize, (static_cast<float>(c + 1) - halfW) * kCellSize,
                     (static_cast<float>(r) - halfH) * kCellSize, (static_cast<float>(r + 1) - halfH) * kCellSize});
    // Runs of a row become one rectangle.
    std::vector<Rect> rows;
    // Exact float comparison works because the right side of one cell and the left side of the
    // next come from the same expression. With a width of 10, solid columns 1 to 3 give one
    // rectangle from -256 to -64.
    for (size_t i = 0; i < rects.size();) {
        Rect current = rects[i++];
        while (i < rects.size() && rects[i].y0 == current.y0 && rects[i].y1 == current.y1 && rects[i].x0 == current.x1)
            current.x1 = rects[i++].x1;
        rows.push_back(current);
    }
    // Rectangles of equal width stacked on each other become one.
    mMaskEdges.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        Rect& current = rows[i];
        // After a merge j stays put, as erasing moves the next rectangle into its place. Since
        // rows are ordered downwards, the grown rectangle can still take in the row after that.
        // `current` stays valid because only later elements are erased.
        for (size_t j = i + 1; j < rows.size();) {
            if (rows[j].x0 == current.x0 && rows[j].x1 == current.x1 && rows[j].y0 == current.y1) {
                current.y1 = rows[j].y1;
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
        // Each rectangle adds its four sides, also where it touches another rectangle; such shared
        // sides are not removed.
        mMaskEdges.push_back({current.x0, current.y0, current.x0, current.y1});
        mMaskEdges.push_back({current.x1, current.y0, current.x1, current.y1});
        mMaskEdges.push_back({current.x0, current.y1, current.x1, current.y1});
        mMaskEdges.push_back({current.x0, current.y0, current.x1, current.y0});
    }
    for (Edge& e : mMaskEdges) {
        e.sy = -e.sy;
        e.ey = -e.ey;
    }
    mMaskSegments = mMaskEdges;
}

void Polymap::StartPool(unsigned workers) {
    if (mPoolStarted)
        return;
    // The pool must be started first, as the loop below takes its worker count from it.
    mPool.Start(workers);
    // Every worker's list exists before any task runs: workers only look their own up.
    for (size_t i = 0; i < mPool.WorkerCount(); ++i)
        mThreadPoints[static_cast<int>(i)].reserve(kPointsPerWorker);
    mPoolStarted = true;
}

// Runs on a pool worker for one candidate edge. It casts three rays at each end of the edge and
// stores the nearest hit of each, so one call adds six points. Each worker appends to its own list
// and only reads `candidates`, so no lock is taken; a thread the pool does not know adds nothing.
void Polymap::CastRays(const std::vector<Edge>& candidates, size_t edge, float x, float y, float reach) {
    auto list = mThreadPoints.find(mPool.GetThreadIndex(std::this_thread::get_id()));
    if (list == mThreadPoints.end())
        return;
    const Edge& own = candidates[edge];
    for (const glm::vec2 end : {glm::vec2(own.sx, own.sy), glm::vec2(own.ex, own.ey)}) {
        const float base = std::atan2(end.y - y, end.x - x);
        // The two rays 0.0001 radians to either side pass just beside the corner, so one can stop
        // at the wall while the other reaches what lies behind it.
        for (const float a : {base - 0.0001f, base, base + 0.0001f}) {
            const float rdx = reach * std::cos(a);
            const float rdy = reach * std::sin(a);
            float nearest = std::numeric_limits<float>::infinity();
            for (const Edge& e : candidates) {
                const float sdx = e.ex - e.sx;
                const float sdy = e.ey - e.sy;
                const float denominator = sdx * rdy - sdy * rdx;
                // A zero denominator means that ray and edge are parallel, and the division below
                // would fail.
                if (sdx - rdx == 0.0f || sdy - rdy == 0.0f || denominator == 0.0f)
                    continue;
                // Solves light + ray * t1 = start + edge * t2. With the light at (0, 0), the ray
                // (100, 0) and an edge from (50, -32) to (50, 32), the denominator is -6400, t2 is
                // -3200 / -6400 = 0.5 and t1 is 50 / 100 = 0.5, a hit at (50, 0).
                const float t2 = (rdx * (e.sy - y) + rdy * (x - e.sx)) / denominator;
                // The ray parameter from its larger component, so steep rays hit too.
                const float t1 =
                    std::abs(rdx) >= std::abs(rdy) ? (e.sx + sdx * t2 - x) / rdx : (e.sy + sdy * t2 - y) / rdy;
                // t2 between 0 and 1 keeps the hit on the edge, and a positive t1 keeps it in
                // front of the light.
                if (t1 > 0.0f && t2 >= 0.0f && t2 <= 1.0f && t1 < nearest)
                    nearest = t1;
            }
            // A ray that hits nothing ends at t = 1, which is exactly `reach` from the light.
            const float t = std::isinf(nearest) ? 1.0f : nearest;
            // VisibilityPoint holds y before x, so the order of these values matters. Negative
            // angles gain a full turn so that sorting runs from 0 to two pi: -0.0001 becomes about
            // 6.2831.
            list->second.push_back({x, y, y + rdy * t, x + rdx * t, a < 0.0f ? a + kTwoPi : a});
        }
    }
}

// Expects mPoints sorted by angle. Where neighbouring points leave a wide empty sector, it adds
// points at full reach so that the outline bulges out instead of cutting straight across.
void Polymap::FillGaps(float x, float y, float reach) {
    std::vector<VisibilityPoint> filled;
    filled.reserve(mPoints.size() * 2);
    const int count = static_cast<int>(mPoints.size());
    // Starting at -1 also covers the sector before the first point, with an imagined point at
    // angle 0; after the last point, 6.28 stands in for the next angle.
    for (int w = -1; w < count; ++w) {
        if (w >= 0)
            filled.push_back(mPoints[static_cast<size_t>(w)]);
        const VisibilityPoint previous = w >= 0 ? mPoints[static_cast<size_t>(w)] : VisibilityPoint{};
        VisibilityPoint next{};
        next.angle = 6.28f;
        if (w + 1 < count)
            next = mPoints[static_cast<size_t>(w + 1)];
        const float gap = next.angle - previous.angle;
        const bool apart = std::abs(next.y - previous.y) >= 10.0f && std::abs(next.x - previous.x) >= 10.0f;
        // More than a quarter turn counts when the points differ by at least 10 units in both x
        // and y; more than half a turn counts regardless.
        if (!(gap > 1.57f && (apart || gap > 3.14f)))
            continue;
        // Inserted between the two points in ascending angle, so the order holds.
        std::vector<float> steps;
        // Steps of an eighth of half a turn, counted down from the gap. A gap of 2.0 gives 2.0,
        // 1.6075, 1.215, 0.8225, 0.43 and 0.0375, so the last point added has the angle of the
        // next point.
        for (float g = gap; g > 0.0f; g -= 0.3925f)
            steps.push_back(g);
        for (auto g = steps.rbegin(); g != steps.rend(); ++g) {
            const float a = previous.angle + *g;
            filled.push_back({x, y, y + reach * std::sin(a), x + reach * std::cos(a), a});
        }
    }
    mPoints = std::move(filled);
}

// Returns how high the wall at a hit point reaches: one cell for the wall itself plus up to four
// solid cells above, so 64 to 320. Leaving the grid ends the count.
float Polymap::WallHeight(glm::vec2 point) const {
    // The cell above the point, then up while solid, at most four cells.
    const int row = static_cast<int>(static_cast<float>(mHeight / 2 - 1) - point.y / kCellSize + 1.0f / kCellSize) - 1;
    // The nudge of one world unit, here and in the row, keeps points on a cell boundary from
    // landing in the wrong cell. With a height of 10, a hit at y = 64 on the underside of row 3
    // gives int(4 - 1 + 0.0156) - 1 = 2, the row above it.
    const int column = static_cast<int>(point.x / kCellSize - 1.0f / kCellSize + static_cast<float>(mWidth / 2));
    float height = kCellSize;
    for (int r = row, added = 0; added < 4 && r >= 0 && r < mHeight && column >= 0 && column < mWidth; --r, ++added) {
        if (!mCells[static_cast<size_t>(r * mWidth + column)].exist)
            break;
        height += kCellSize;
    }
    return height;
}

// Writes one record per outline point, five more per wall face, and a closing record that repeats
// the first rim with `end` set to 1. An empty polygon still gets the closing record, so mFans is
// never empty afterwards.
void Polymap::BuildFans(const std::vector<VisibilityPoint>& polygon, float x, float y, float radius, glm::vec4 colour) {
    mFans.clear();
    const glm::vec2 light(x, y);
    auto record = [&](glm::vec2 centre, glm::vec2 rim, int end = 0) {
        mFans.push_back(LightFanRecord{centre, rim, colour, radius, end});
    };
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2 p(polygon[i].x, polygon[i].y);
        // The modulo pairs the last point with the first, so the outline is closed.
        const VisibilityPoint& nextPoint = polygon[(i + 1) % polygon.size()];
        const glm::vec2 q(nextPoint.x, nextPoint.y);
        record(light, p);
        // Both points lie above the light at nearly the same height, so the light sees a wall from
        // below and its face is lit as well.
        if (p.y > y && q.y > y && std::abs(q.y - p.y) < 10.0f) {
            const float h = WallHeight(p);
            // These records use p as the centre and go round the face: p, q, above q, above p. The
            // last of the five returns the centre to the light so that the fan can continue from
            // p.
            record(p, p);
            record(p, q);
            record(p, {q.x, p.y + h});
            record(p, {p.x, p.y + h});
            record(light, p);
        }
    }
    const glm::vec2 first = polygon.empty() ? glm::vec2(0.0f) : glm::vec2(polygon.front().x, polygon.front().y);
    record(light, first, 1);
}

// Blocks until the workers are done, and reuses the members that hold points and fans, so calls on
// one polymap must not overlap.
void Polymap::CalculateVisibility(float x, float y, float radius, glm::vec4 colour, int) {
    StartPool();
    mPoints.clear();
    // Turns the radius into world units: 0.5 gives rays 1000 units long.
    const float reach = radius * 2000.0f;

    std::vector<Edge> candidates;
    for (const Edge& e : mEdges) {
        // A cheap first cut: the distance to the line is never larger than that to either end or
        // the middle, so nothing the next test would keep is lost.
        if (DistanceToLine(e, x, y) >= reach)
            continue;
        if (Closer(e.sx, e.sy, x, y, reach) || Closer(e.ex, e.ey, x, y, reach) ||
            Closer((e.sx + e.ex) / 2.0f, (e.sy + e.ey) / 2.0f, x, y, reach))
            candidates.push_back(e);
    }

    // Clears the lists but keeps the map entries and their capacity; workers look entries up and
    // never add them.
    for (auto& [index, points] : mThreadPoints)
        points.clear();
    mPool.ResetWorkerFlags();
    for (size_t i = 0; i < candidates.size(); ++i)
        mPool.AddTask([this, &candidates, i, x, y, reach] { CastRays(candidates, i, x, y, reach); }, true);
    mPool.NotifyAll();
    // The tasks refer to the local `candidates` and fill the lists merged below, so nothing may go
    // on before the pool is idle.
    while (mPool.IsBusy())
        std::this_thread::yield();

    // Which worker handled which edge varies between runs; the sort afterwards brings the points
    // into angular order.
    for (int i = 0; i < static_cast<int>(mPool.WorkerCount()); ++i) {
        const std::vector<VisibilityPoint>& points = mThreadPoints[i];
        mPoints.insert(mPoints.end(), points.begin(), points.end());
    }
    std::sort(mPoints.begin(), mPoints.end(),
              [](const VisibilityPoint& a, const VisibilityPoint& b) { return a.angle < b.angle; });

    // Without a wall in reach the light is unobstructed: eight points 0.785 apart, from 0 to
    // 5.495, form an octagon.
    if (mPoints.empty()) {
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785f;
            mPoints.push_back({x, y, y + reach * std::sin(a), x + reach * std::cos(a), a});
        }
    } else {
        FillGaps(x, y, reach);
    }

    // Points in line with both neighbours add nothing to the outline.
    std::vector<VisibilityPoint> polygon;
    if (!mPoints.empty())
        polygon.push_back(mPoints.front());
    // Compares with the last point kept, not the last one seen, so a long straight run shrinks to
    // its ends. For x values 100, 100.4 and 100.2 the middle point is dropped. Only vertical and
    // horizontal runs are thinned, and the first and last points always stay.
    for (size_t i = 1; i + 1 < mPoints.size(); ++i) {
        const VisibilityPoint& p = mPoints[i];
        const VisibilityPoint& k = polygon.back();
        const VisibilityPoint& n = mPoints[i + 1];
        const bool inColumn = std::abs(p.x - k.x) < 1.0f && std::abs(p.x - n.x) < 1.0f;
        const bool inRow = std::abs(p.y - k.y) < 1.0f && std::abs(p.y - n.y) < 1.0f;
        if (!inColumn && !inRow)
            polygon.push_back(p);
    }
    if (mPoints.size() > 1)
        polygon.push_back(mPoints.back());
    // Fewer than three points enclose no area.
    if (polygon.size() < 3)
        polygon.clear();

    BuildFans(polygon, x, y, radius, colour);

    auto* options = QWEngine::Instance().Get<QWOptions>();
    if (options != nullptr && options->debugOn && Input::KeyPressed(WindowSystem::kKeyF9))
        ShowFans() = !ShowFans();
    if (ShowFans())
        DrawFans();

    // Comes after BuildFans because the fan buffer is only made once mFans holds something.
    GenerateBuffers();
}

void Polymap::DrawFans() const {
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr)
        return;
    for (const LightFanRecord& fan : mFans) {
        glm::vec4 end(fan.rim, 0.0f, 1.0f);
        gfx->AddLineRenderCall(glm::vec4(fan.centre, 0.0f, 1.0f), end, glm::vec4(255, 0, 0, 255), 3.0f, false);
    }
}

// The two buffers are made independently: a mask read after the first light still gets its buffer
// on a later call.
void Polymap::GenerateBuffers() {
    if ((mFanBufferID != 0 && mMaskBufferID != 0) || !glcall::HasContext())
        return;
    auto* shaders = QWEngine::Instance().Get<QWShaderManager>();
    Shader* shader = shaders != nullptr ? shaders->Get("polymapLighting") : nullptr;
    if (shader != nullptr)
        shader->use();
    if (mFanBufferID == 0 && !mFans.empty())
        mFanBufferID = CreateBinding(0);
    if (mMaskBufferID == 0 && !mMaskSegments.empty())
        mMaskBufferID = CreateBinding(1);
    if (shader != nullptr)
        shader->remove();
}

// Moves centre and rim to the screen and leaves colour, radius and end mark as they are. The
// result is empty without a matrix, and the returned reference is overwritten by the next call.
const std::vector<Polymap::LightFanRecord>& Polymap::GetScreenRecords() {
    mScreenFans.clear();
    if (const auto matrix = LightScreenMatrix()) {
        for (const LightFanRecord& fan : mFans) {
            LightFanRecord screen = fan;
            screen.centre = ToScreen(*matrix, glm::vec4(fan.centre, 0.0f, 1.0f));
            screen.rim = ToScreen(*matrix, glm::vec4(fan.rim, 0.0f, 1.0f));
            mScreenFans.push_back(screen);
        }
    }
    return mScreenFans;
}

void Polymap::DrawLightMask() {
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr)
        return;
    for (const Edge& e : mMaskEdges) {
        glm::vec4 end(e.ex, e.ey, 0.0f, 1.0f);
        gfx->AddLineRenderCall(glm::vec4(e.sx, e.sy, 0.0f, 1.0f), end, glm::vec4(1, 1, 0, 1), 7.0f, false);
    }
}

// Takes over cells, edges and size together, since WallHeight indexes the cells by that size.
// Mask, points, fans, GL buffers and worker pool remain this object's own, so the old fan stays
// until visibility is calculated again.
void Polymap::CopyGrid(const Polymap& other) {
    mCells = other.mCells;
    mEdges = other.mEdges;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
}
