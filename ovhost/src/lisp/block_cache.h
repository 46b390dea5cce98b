// A cache, per thread, of the freed blocks of one size, for the small objects that LISP
// and module calls make and free by the hundred thousand: conses, and result-buffer nodes
// (a curve's points are one node and four conses each). Once the allocator's own small
// caches are full, each malloc and free of these costs tens of nanoseconds; taking a block
// from this cache and putting it back costs a few instructions.
//
// Every block is a malloc block of its own and the cache keeps at most kKept of them (a
// block freed beyond that goes back to free, and a thread's cache is emptied when the
// thread ends), so a thread keeps a bounded amount of memory, a block that is never given
// back stays a leak that the leak checker reports, and a block may be given back on
// another thread than the one that took it. Under AddressSanitizer a cached block is
// poisoned until it is taken again, so that a use after free is still reported.
#pragma once

#include <cstddef>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_BLOCK_CACHE_POISONS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(OV_BLOCK_CACHE_POISONS)
#define OV_BLOCK_CACHE_POISONS 1
#endif
#ifdef OV_BLOCK_CACHE_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace ovhost::lisp {

template <std::size_t Size>
class BlockCache {
 public:
  // At most this many blocks wait in a thread's cache: 65536 blocks of 48 bytes are 3 MiB,
  // and their slots half a MiB.
  static constexpr std::size_t kKept = 65536;

  // A block of Size bytes, aligned as malloc aligns; null when there is no memory.
  static void* take() noexcept {
    Cache& c = cache;
    if (c.count == 0) return std::malloc(Size);
    void* block = c.slots[--c.count];
    unpoison(block);
    return block;
  }

  // Gives back a block that take answered (null is ignored).
  static void give(void* block) noexcept {
    if (!block) return;
    Cache& c = cache;
    if (c.count == kKept || !c.ready()) {
      std::free(block);
      return;
    }
    poison(block);
    c.slots[c.count++] = block;
  }

  // The blocks waiting in this thread's cache.
  static std::size_t cached() noexcept { return cache.count; }

 private:
  static void poison([[maybe_unused]] void* block) noexcept {
#ifdef OV_BLOCK_CACHE_POISONS
    ASAN_POISON_MEMORY_REGION(block, Size);
#endif
  }
  static void unpoison([[maybe_unused]] void* block) noexcept {
#ifdef OV_BLOCK_CACHE_POISONS
    ASAN_UNPOISON_MEMORY_REGION(block, Size);
#endif
  }

  // Frees the blocks and their slots when the thread ends. Blocks may still be given back
  // after that (by other thread-local objects that go later); they are freed at once.
  struct Owner {
    ~Owner() {
      Cache& c = cache;
      while (c.count > 0) {
        void* block = c.slots[--c.count];
        unpoison(block);
        std::free(block);
      }
      std::free(c.slots);
      c.slots = nullptr;
      c.gone = true;
    }
  };

  // Plain data, so that reaching it costs no check of its construction. The slots are an
  // array rather than a chain through the blocks, so that taking a block never waits for
  // the block's memory; they and the owner are made on the first block given back.
  struct Cache {
    void** slots;
    std::size_t count;
    bool started;
    bool gone;

    bool ready() noexcept {
      if (started) return slots != nullptr;
      started = true;
      slots = static_cast<void**>(std::malloc(kKept * sizeof(void*)));
      if (!slots) return false;
      thread_local Owner owner;
      (void)owner;
      return true;
    }
  };

  [[gnu::tls_model("initial-exec")]] static thread_local inline Cache cache{};
};

}  // namespace ovhost::lisp
