#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// Axis-aligned bounds of a shape, edges included. A box whose min exceeds its max meets nothing;
// an unbounded one (infinite edges) meets everything.
struct BoundingBox {
    float minX = 1.0f;
    float minY = 1.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    bool Empty() const { return !(minX <= maxX && minY <= maxY); }
    bool Overlaps(const BoundingBox& other) const {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
};

// Finds the pairs of overlapping boxes in which the lower index is a mover: two passive boxes are
// never paired. The boxes are binned into a uniform grid sized from their mean extent, and the
// grid's cells, numbered over the boxes' span, go into buckets filled by counting (a bucket a cell
// where the span has few enough cells, several to a bucket otherwise), so the work grows with the
// number of boxes and of their neighbours, not with their square nor with a sort of every cell; a
// box that covers too many cells (or is unbounded) is tried against every other. Buffers are kept between
// calls, and kept small: a layer of many colliders does not fit the caches, so every byte a box
// costs here is read from memory.
class BroadPhase {
public:
    using Pair = std::pair<std::uint32_t, std::uint32_t>;

    // Replaces `pairs` with the overlapping pairs (a, b), a < b and movers[a] set, sorted by a, then b.
    void FindPairs(const std::vector<BoundingBox>& boxes, const std::vector<char>& movers, std::vector<Pair>& pairs);

private:
    // A box's entry in one cell: the cell's tag (its number, folded to 32 bits) and the box. Two
    // cells of one bucket may share a tag only in a level of more than 2^32 cells; their boxes are
    // then only offered to the overlap test in vain.
    struct CellEntry {
        std::uint32_t tag;
        std::uint32_t box;
    };
    struct CellRange {
        std::int32_t x0, y0, x1, y1;
    };
    // The cells the box covers; false when it covers too many to bin.
    bool CellsOf(const BoundingBox& box, CellRange& range) const;
    void SizeCells(const std::vector<BoundingBox>& boxes);
    void BinBoxes(const std::vector<BoundingBox>& boxes);
    // Cells are numbered column by column over the span of the bounded boxes.
    std::uint64_t CellNumber(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(x) - mFirstColumn) * mRows +
               static_cast<std::uint64_t>(static_cast<std::int64_t>(y) - mFirstRow);
    }
    std::uint32_t BucketOf(std::uint64_t cell) const { return static_cast<std::uint32_t>(cell) & mBucketMask; }
    static std::uint32_t TagOf(std::uint64_t cell) { return static_cast<std::uint32_t>(cell ^ (cell >> 32)); }
    void Candidates(std::uint32_t mover, const std::vector<BoundingBox>& boxes);

    float mCellSize = 1.0f;
    std::uint32_t mBucketMask = 0;
    std::int64_t mFirstColumn = 0;
    std::int64_t mFirstRow = 0;
    std::uint64_t mRows = 1;
    std::uint64_t mColumns = 1;
    std::vector<CellEntry> mBucketed;        // every (cell, box) grouped by bucket, each group in box order
    std::vector<std::uint32_t> mBucketStart; // where each bucket's group starts; one past the end last
    std::vector<CellRange> mRanges;
    std::vector<char> mWide;
    std::vector<std::uint32_t> mWideBoxes;
    std::vector<std::uint32_t> mStamp;
    std::vector<std::uint32_t> mCandidates;
};
