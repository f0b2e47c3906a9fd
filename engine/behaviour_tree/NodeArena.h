#pragma once
#include <cstddef>

// Where behaviour-tree nodes live. Each thread fills blocks of kBlock bytes with the nodes it makes,
// one after another, so a tree's nodes lie together in the order they were read (about the order a
// tick visits them) and the trees made one after another lie side by side: a pass over many trees
// walks memory forward instead of all over the heap. A block goes back to the system when its last
// node is gone and no thread fills it any more. Any thread may free a node.
namespace NodeArena {

inline constexpr std::size_t kBlock = 64 * 1024;

// Room for one node of `size` bytes, aligned for any ordinary type; throws std::bad_alloc when the
// system has none.
void* Allocate(std::size_t size);
// Gives back what Allocate handed out for `size` bytes.
void Release(void* place, std::size_t size) noexcept;

// The blocks alive (the ones being filled among them), for tests.
std::size_t BlocksAlive();

} // namespace NodeArena
