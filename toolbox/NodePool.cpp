/*
 * Serves blocks of 1 to 512 bytes from thread-local free lists, one per multiple of 16 bytes, and
 * passes other sizes to the global heap. Allocate looks in the list for the rounded-up size, then
 * cuts from the current chunk; Free pushes the block back. Blocks carry no header, so Free must
 * get the same size as Allocate did.
 */
#include "toolbox/NodePool.h"

#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KALVORA_NODEPOOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALVORA_NODEPOOL_OFF 1
#endif
#endif

namespace kalvora::nodepool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxPooled = 512;
constexpr std::size_t kClasses = kMaxPooled / kGrain;
constexpr std::size_t kChunkBytes = 256 * 1024;

struct FreeNode {
  FreeNode* next;
};

struct Pool {
  FreeNode* free[kClasses] = {};
  Stats stats;
  char* cursor = nullptr;
  char* end = nullptr;
  std::vector<std::unique_ptr<char[]>> chunks;

  void* Take(std::size_t cls) {
    stats.inUse += (cls + 1) * kGrain;
    if (FreeNode* n = free[cls]) {
      free[cls] = n->next;
      return n;
    }
    std::size_t bytes = (cls + 1) * kGrain;
    // The unused tail of the old chunk is abandoned, not listed.
    if (static_cast<std::size_t>(end - cursor) < bytes) {
      chunks.push_back(std::make_unique<char[]>(kChunkBytes));
      stats.chunkBytes += kChunkBytes;
      cursor = chunks.back().get();
      end = cursor + kChunkBytes;
    }
    void* p = cursor;
    cursor += bytes;
    return p;
  }
};

Pool& ThePool() {
  thread_local Pool pool;
  return pool;
}

}  // namespace

void* Allocate(std::size_t size) {
#ifndef KALVORA_NODEPOOL_OFF
  // Size 40 gives (40 - 1) / 16 = 2, the class of 48-byte blocks; 49 gives 3.
  if (size && size <= kMaxPooled) return ThePool().Take((size - 1) / kGrain);
#endif
  return ::operator new(size);
}

void Free(void* p, std::size_t size) noexcept {
  (void)size;
  if (!p) return;
#ifndef KALVORA_NODEPOOL_OFF
  if (size && size <= kMaxPooled) {
    auto* n = static_cast<FreeNode*>(p);
    Pool& pool = ThePool();
    std::size_t cls = (size - 1) / kGrain;
    pool.stats.inUse -= (cls + 1) * kGrain;
    // The link overwrites the start of the freed block.
    n->next = pool.free[cls];
    pool.free[cls] = n;
    return;
  }
#endif
  ::operator delete(p);
}

Stats CurrentStats() { return ThePool().stats; }

}  // namespace kalvora::nodepool
