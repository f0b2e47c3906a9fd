#pragma once
#include <cstddef>

// Memory for the component managers' pages, shared by every store of the process. A page given back
// is kept (up to a limit) for the next page of the same size, so that a store made after another one
// is gone, a layer loaded again or a type filling up after a churn, writes into memory the process
// already holds instead of asking the system for fresh pages.
namespace ComponentPages {

// Every page is aligned to this many bytes.
constexpr std::size_t kAlignment = 64;
// The most bytes kept for reuse; pages given back beyond it are freed.
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

// A page of `bytes` bytes, not cleared.
void* Take(std::size_t bytes);
// Gives back a page that Take(bytes) returned.
void Give(void* page, std::size_t bytes);
// The bytes kept for reuse right now.
std::size_t KeptBytes();

} // namespace ComponentPages
