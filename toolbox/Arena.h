// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of one tree: nodes, member tables and values come from large aligned pages
// that the tree owns and gives back as a whole. Blocks freed while the tree lives (removed
// children, replaced values) are kept in free lists and reused by the same tree. Nothing is
// shared between arenas, so a tree built on one thread can be used and destroyed on another.
#pragma once

#include <cstddef>
#include <cstdint>

// Under the address sanitizer every block goes the checked way, which poisons free memory.
#if defined(__SANITIZE_ADDRESS__)
#define KALVORA_ARENA_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALVORA_ARENA_CHECKED 1
#endif
#endif

namespace kalvora {

class Arena {
 public:
  // Pages are aligned to their size, so the owner of any block inside one is found from the
  // block's address alone (OwnerOf).
  static constexpr std::size_t kPageSize = std::size_t{1} << 20;

  // owner is what OwnerOf answers for blocks of this arena. An arena without pages serves
  // every request from the heap; it suits a single free-standing node and its value.
  Arena(void* owner, bool paged);
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // A block of at least bytes (rounded up to 8), aligned to 8; null when memory runs out.
  // With pages, every block of up to kLargeBlock bytes lies inside a page. The common case,
  // a small block from its free list or from the current page, takes a few instructions.
  void* Allocate(std::size_t bytes) noexcept {
#ifndef KALVORA_ARENA_CHECKED
    bytes = bytes ? (bytes + kGrain - 1) & ~(kGrain - 1) : kGrain;
    if (paged_ && bytes <= kSmallMax) {
      if (FreeBlock* free = small_[bytes / kGrain]) {
        small_[bytes / kGrain] = free->next;
        return free;
      }
      if (static_cast<std::size_t>(end_ - cursor_) >= bytes) {
        void* block = cursor_;
        cursor_ += bytes;
        return block;
      }
    }
#endif
    return AllocateSlowly(bytes);
  }
  // Gives back a block from Allocate with the same byte count.
  void Free(void* block, std::size_t bytes) noexcept;
  // Gives back every block at once.
  void Release() noexcept;

  // The owner of the arena a paged block came from.
  static void* OwnerOf(const void* block) noexcept {
    return *reinterpret_cast<void* const*>(reinterpret_cast<std::uintptr_t>(block) & ~(kPageSize - 1));
  }

  // Bytes taken from the system: pages and the blocks of large values.
  std::size_t BytesHeld() const { return pagesHeld_ * kPageSize + largeBytes_; }
  // How often a request found no memory: a long operation compares it before and after.
  std::size_t Failures() const { return failures_; }

  static constexpr std::size_t kLargeBlock = 64 * 1024;

 private:
  static constexpr std::size_t kGrain = 8;
  static constexpr std::size_t kSmallMax = 512;
  static constexpr int kSmallClasses = kSmallMax / kGrain + 1;
  static constexpr int kLastBin = 16;  // bins of free medium blocks, by their power of two

  struct Page;
  struct Large;
  struct FreeBlock {
    FreeBlock* next;
    std::size_t bytes;
  };

  void* AllocateSlowly(std::size_t bytes) noexcept;
  void* Bump(std::size_t bytes) noexcept;
  void* TakeMedium(std::size_t bytes) noexcept;
  void Recycle(void* block, std::size_t bytes) noexcept;
  void* AllocateLarge(std::size_t bytes) noexcept;
  void FreeLarge(void* block) noexcept;
  bool NewPage() noexcept;

  void* owner_;
  bool paged_;
  Page* pages_ = nullptr;
  Large* large_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  std::size_t pagesHeld_ = 0;
  std::size_t largeBytes_ = 0;
  std::size_t failures_ = 0;
  FreeBlock* small_[kSmallClasses] = {};
  FreeBlock* bins_[kLastBin + 1] = {};
};

}  // namespace kalvora
