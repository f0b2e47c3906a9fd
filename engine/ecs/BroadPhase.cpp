#include "ecs/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace {

// A box spanning more cells than this is tried against every other box instead of being binned.
constexpr long long kMaxCellsPerBox = 16;
// Cell coordinates stay well inside 32 bits, so that a cell number (column by row) fits 64.
constexpr double kCellLimit = 1 << 30;
// At least this many buckets.
constexpr unsigned kMinBucketBits = 4;

} // namespace

bool BroadPhase::CellsOf(const BoundingBox& box, CellRange& range) const {
    const double x0 = std::floor(box.minX / mCellSize);
    const double y0 = std::floor(box.minY / mCellSize);
    const double x1 = std::floor(box.maxX / mCellSize);
    const double y1 = std::floor(box.maxY / mCellSize);
    if (!(std::fabs(x0) < kCellLimit && std::fabs(y0) < kCellLimit && std::fabs(x1) < kCellLimit &&
          std::fabs(y1) < kCellLimit))
        return false;
    range = {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1),
             static_cast<std::int32_t>(y1)};
    return (static_cast<long long>(range.x1) - range.x0 + 1) * (static_cast<long long>(range.y1) - range.y0 + 1) <=
           kMaxCellsPerBox;
}

void BroadPhase::SizeCells(const std::vector<BoundingBox>& boxes) {
    // Cells twice the mean extent of the bounded boxes: most boxes then cover one to four cells.
    double extent = 0.0;
    size_t bounded = 0;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    for (const BoundingBox& box : boxes) {
        const double size =
            std::max(static_cast<double>(box.maxX) - box.minX, static_cast<double>(box.maxY) - box.minY);
        if (box.Empty() || !std::isfinite(size))
            continue;
        extent += size;
        if (bounded++ == 0) {
            minX = box.minX, minY = box.minY, maxX = box.maxX, maxY = box.maxY;
        } else {
            minX = std::min(minX, box.minX);
            minY = std::min(minY, box.minY);
            maxX = std::max(maxX, box.maxX);
            maxY = std::max(maxY, box.maxY);
        }
    }
    const double mean = bounded != 0 ? extent / static_cast<double>(bounded) : 0.0;
    mCellSize = static_cast<float>(std::max(2.0 * mean, 1.0));
    if (!std::isfinite(mCellSize))
        mCellSize = 1.0f;
    // The columns and rows the bounded boxes span: every binned box lies within them (a box far out
    // of the cell limit is not binned, so the span stops there).
    auto cell = [this](float coordinate) {
        const double floored = std::floor(coordinate / mCellSize);
        return static_cast<std::int64_t>(std::clamp(floored, -kCellLimit, kCellLimit));
    };
    mFirstColumn = cell(minX);
    mFirstRow = cell(minY);
    mRows = static_cast<std::uint64_t>(cell(maxY) - mFirstRow + 1);
    mColumns = static_cast<std::uint64_t>(cell(maxX) - mFirstColumn + 1);
}

void BroadPhase::BinBoxes(const std::vector<BoundingBox>& boxes) {
    const size_t count = boxes.size();
    mWideBoxes.clear();
    mWideBoxes.reserve(count);
    mRanges.resize(count);
    mWide.assign(count, 0);
    // A cell's bucket is its number: neighbouring cells of a column share a line of the table and
    // the next column follows, so that boxes taken along the level count into it in order, and a
    // level's span needs no more buckets than it has cells (one each, without a collision, where
    // they are few enough). Past that, about four buckets a box keep the groups short.
    unsigned bucketBits = kMinBucketBits;
    const std::uint64_t wanted = std::min<std::uint64_t>(mColumns * mRows, 4 * static_cast<std::uint64_t>(count));
    while (bucketBits < 31 && (std::uint64_t{1} << bucketBits) < wanted)
        ++bucketBits;
    const size_t buckets = size_t{1} << bucketBits;
    mBucketMask = static_cast<std::uint32_t>(buckets - 1);
    mBucketStart.assign(buckets + 1, 0);

    // The boxes' cells, counted into their buckets; the boxes that cover none are marked empty (no
    // cell). Taking them in box order keeps every bucket's group in box order too.
    size_t entries = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        CellRange& range = mRanges[i];
        range = {0, 0, -1, -1};
        if (boxes[i].Empty())
            continue;
        if (!CellsOf(boxes[i], range)) {
            range = {0, 0, -1, -1};
            mWide[i] = 1;
            mWideBoxes.push_back(i);
            continue;
        }
        for (std::int32_t x = range.x0; x <= range.x1; ++x)
            for (std::int32_t y = range.y0; y <= range.y1; ++y)
                ++mBucketStart[BucketOf(CellNumber(x, y))];
        entries += static_cast<size_t>(range.x1 - range.x0 + 1) * static_cast<size_t>(range.y1 - range.y0 + 1);
    }
    // Each bucket's end; the entries are then placed from the back, the last box's last cell first,
    // so that every start ends where its group begins (no second table of free places).
    for (size_t b = 1; b < buckets; ++b)
        mBucketStart[b] += mBucketStart[b - 1];
    mBucketStart[buckets] = static_cast<std::uint32_t>(entries);
    mBucketed.resize(entries);
    for (std::uint32_t i = static_cast<std::uint32_t>(count); i-- > 0;) {
        const CellRange& range = mRanges[i];
        for (std::int32_t x = range.x1; x >= range.x0; --x)
            for (std::int32_t y = range.y1; y >= range.y0; --y) {
                const std::uint64_t cell = CellNumber(x, y);
                mBucketed[--mBucketStart[BucketOf(cell)]] = {TagOf(cell), i};
            }
    }
}

void BroadPhase::FindPairs(const std::vector<BoundingBox>& boxes, const std::vector<char>& movers,
                           std::vector<Pair>& pairs) {
    pairs.clear();
    SizeCells(boxes);
    BinBoxes(boxes);
    const size_t count = boxes.size();
    mStamp.assign(count, 0);
    // A mover's candidates are at most every other box: room for them all once, so that a mover
    // meeting more neighbours than any before allocates nothing. The pairs get room for two a box,
    // more than a level's colliders overlap, so that a busier frame than the ones before needs none.
    mCandidates.reserve(count);
    pairs.reserve(2 * count);
    for (std::uint32_t a = 0; a < count; ++a) {
        if (movers[a] == 0 || boxes[a].Empty())
            continue;
        Candidates(a, boxes);
        std::sort(mCandidates.begin(), mCandidates.end());
        for (std::uint32_t b : mCandidates)
            if (boxes[a].Overlaps(boxes[b]))
                pairs.emplace_back(a, b);
    }
}

void BroadPhase::Candidates(std::uint32_t mover, const std::vector<BoundingBox>& boxes) {
    mCandidates.clear();
    const std::uint32_t stamp = mover + 1;
    auto offer = [&](std::uint32_t b) {
        if (b > mover && mStamp[b] != stamp) {
            mStamp[b] = stamp;
            mCandidates.push_back(b);
        }
    };
    if (mWide[mover] != 0) {
        for (std::uint32_t b = mover + 1; b < boxes.size(); ++b)
            if (!boxes[b].Empty())
                offer(b);
        return;
    }
    const CellRange& range = mRanges[mover];
    for (std::int32_t x = range.x0; x <= range.x1; ++x) {
        for (std::int32_t y = range.y0; y <= range.y1; ++y) {
            const std::uint64_t cell = CellNumber(x, y);
            const std::uint32_t bucket = BucketOf(cell);
            const std::uint32_t tag = TagOf(cell);
            for (std::uint32_t k = mBucketStart[bucket]; k < mBucketStart[bucket + 1]; ++k)
                if (mBucketed[k].tag == tag)
                    offer(mBucketed[k].box);
        }
    }
    for (std::uint32_t b : mWideBoxes)
        offer(b);
}
