#pragma once
#include <cstdint>

// A cell of a Tiled tile layer: a global tile id whose top three bits say how the tile is mirrored.
// Tiled applies them in this order: the diagonal flip (x and y swapped), then the horizontal, then
// the vertical one; a rotated tile is a diagonal flip with one of the other two.
namespace TileGid {

constexpr std::uint32_t kFlipHorizontal = 0x80000000u;
constexpr std::uint32_t kFlipVertical = 0x40000000u;
constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
constexpr std::uint32_t kFlipBits = kFlipHorizontal | kFlipVertical | kFlipDiagonal;

// The tile's global id without its flip bits.
constexpr std::int32_t Tile(std::int32_t cell) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(cell) & ~kFlipBits);
}

// The flip bits of a cell.
constexpr std::uint32_t Flips(std::int32_t cell) { return static_cast<std::uint32_t>(cell) & kFlipBits; }

} // namespace TileGid
