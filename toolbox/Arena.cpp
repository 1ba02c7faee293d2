// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Arena.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__unix__)
#include <sys/mman.h>
#endif

#ifdef KALVORA_ARENA_CHECKED
#include <sanitizer/asan_interface.h>
#define KALVORA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KALVORA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KALVORA_POISON(p, n) ((void)(p), (void)(n))
#define KALVORA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kalvora {

struct Arena::Page {
  void* owner;
  Page* next;
};

struct Arena::Large {
  Large* prev;
  Large* next;
  std::size_t bytes;
  std::size_t spare;
};

namespace {

constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A page aligned to its own size. mmap gives page-aligned memory only, so twice the size is
// mapped and the unaligned ends are given back at once. A tree that needs more than one page
// is a big one: its further pages are faulted in as a whole, in one call instead of one
// fault per 4 kB.
void* MapPage(bool populate) noexcept {
#if defined(__unix__)
  constexpr std::size_t size = Arena::kPageSize;
  void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(raw);
  std::uintptr_t aligned = (start + size - 1) & ~(size - 1);
  if (aligned > start) munmap(raw, aligned - start);
  std::uintptr_t tail = aligned + size;
  if (start + 2 * size > tail) munmap(reinterpret_cast<void*>(tail), start + 2 * size - tail);
#if defined(MADV_POPULATE_WRITE)
  if (populate) madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
#else
  (void)populate;
#endif
  return reinterpret_cast<void*>(aligned);
#else
  (void)populate;
  return std::aligned_alloc(Arena::kPageSize, Arena::kPageSize);
#endif
}

void UnmapPage(void* page) noexcept {
#if defined(__unix__)
  munmap(page, Arena::kPageSize);
#else
  std::free(page);
#endif
}

}  // namespace

Arena::Arena(void* owner, bool paged) : owner_(owner), paged_(paged) {}

Arena::~Arena() { Release(); }

bool Arena::NewPage() noexcept {
  void* memory = MapPage(pagesHeld_ > 0);
  if (!memory) return false;
  auto* page = static_cast<Page*>(memory);
  page->owner = owner_;
  page->next = pages_;
  pages_ = page;
  ++pagesHeld_;
  cursor_ = static_cast<char*>(memory) + sizeof(Page);
  end_ = static_cast<char*>(memory) + kPageSize;
  KALVORA_POISON(cursor_, end_ - cursor_);
  return true;
}

void* Arena::Bump(std::size_t bytes) noexcept {
  if (static_cast<std::size_t>(end_ - cursor_) < bytes) {
    // The rest of the page is not lost: it serves smaller requests later.
    if (end_ - cursor_ >= static_cast<std::ptrdiff_t>(kGrain)) Recycle(cursor_, end_ - cursor_);
    cursor_ = end_ = nullptr;
    if (!NewPage()) return nullptr;
  }
  void* block = cursor_;
  cursor_ += bytes;
  return block;
}

void* Arena::TakeMedium(std::size_t bytes) noexcept {
  int bin = std::bit_width(bytes - 1);  // the first bin whose every block holds bytes
  for (; bin <= kLastBin; ++bin) {
    FreeBlock* block = bins_[bin];
    if (!block) continue;
    KALVORA_UNPOISON(block, sizeof(FreeBlock));
    bins_[bin] = block->next;
    std::size_t have = block->bytes;
    if (have - bytes >= kGrain) Recycle(reinterpret_cast<char*>(block) + bytes, have - bytes);
    return block;
  }
  return nullptr;
}

// Puts a block that lies inside a page into the free list of its size.
// Under the address sanitizer a free block stays poisoned until it is handed out again, so a
// node or value used after it was freed is reported.
void Arena::Recycle(void* block, std::size_t bytes) noexcept {
  KALVORA_UNPOISON(block, sizeof(FreeBlock));
  auto* free = static_cast<FreeBlock*>(block);
  if (bytes <= kSmallMax) {
    free->next = small_[bytes / kGrain];
    small_[bytes / kGrain] = free;
  } else {
    int bin = std::bit_width(bytes) - 1;
    if (bin > kLastBin) bin = kLastBin;
    free->next = bins_[bin];
    free->bytes = bytes;
    bins_[bin] = free;
  }
  KALVORA_POISON(block, bytes);
}

void* Arena::AllocateLarge(std::size_t bytes) noexcept {
  auto* large = static_cast<Large*>(std::malloc(sizeof(Large) + bytes));
  if (!large) return nullptr;
  large->prev = nullptr;
  large->next = large_;
  large->bytes = bytes;
  if (large_) large_->prev = large;
  large_ = large;
  largeBytes_ += sizeof(Large) + bytes;
  return large + 1;
}

void Arena::FreeLarge(void* block) noexcept {
  Large* large = static_cast<Large*>(block) - 1;
  if (large->prev)
    large->prev->next = large->next;
  else
    large_ = large->next;
  if (large->next) large->next->prev = large->prev;
  largeBytes_ -= sizeof(Large) + large->bytes;
  std::free(large);
}

void* Arena::AllocateSlowly(std::size_t bytes) noexcept {
  bytes = RoundUp(bytes ? bytes : 1, kGrain);
  void* block = nullptr;
  if (!paged_ || bytes > kLargeBlock) {
    block = AllocateLarge(bytes);
  } else if (bytes <= kSmallMax && small_[bytes / kGrain]) {
    FreeBlock* free = small_[bytes / kGrain];
    KALVORA_UNPOISON(free, sizeof(FreeBlock));
    small_[bytes / kGrain] = free->next;
    block = free;
  } else {
    if (bytes > kSmallMax) block = TakeMedium(bytes);
    if (!block) block = Bump(bytes);
  }
  if (!block) {
    ++failures_;
    return nullptr;
  }
  KALVORA_UNPOISON(block, bytes);
  return block;
}

void Arena::Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  bytes = RoundUp(bytes ? bytes : 1, kGrain);
  if (!paged_ || bytes > kLargeBlock)
    FreeLarge(block);
  else
    Recycle(block, bytes);
}

void Arena::Release() noexcept {
  while (large_) FreeLarge(large_ + 1);
  while (pages_) {
    Page* next = pages_->next;
    KALVORA_UNPOISON(pages_, kPageSize);
    UnmapPage(pages_);
    pages_ = next;
  }
  pagesHeld_ = 0;
  cursor_ = end_ = nullptr;
  std::memset(small_, 0, sizeof small_);
  std::memset(bins_, 0, sizeof bins_);
}

}  // namespace kalvora
