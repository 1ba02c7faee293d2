// Small-object pool for tree nodes. A big LV has millions of nodes; taking them from
// per-size free lists in large chunks keeps reading linear in the size of the file and
// keeps neighbouring nodes together in memory. Freed nodes go back to their list and are
// reused by the next tree; chunks are kept for the life of the thread. Under the address
// sanitizer every node comes from the ordinary heap, so use-after-free is still caught.
#pragma once

#include <cstddef>

namespace kalvora::nodepool {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;

// Bytes of pooled nodes in use, and bytes of chunks the pool took from the heap so far
// (this thread). Memory measurements add the first and leave out the second.
struct Stats {
  std::size_t inUse = 0;
  std::size_t chunkBytes = 0;
};
Stats CurrentStats();

}  // namespace kalvora::nodepool
