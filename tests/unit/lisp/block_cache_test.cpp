// The cache of freed blocks behind conses and result-buffer nodes: blocks come back, the
// cache stays bounded, a block may go back on another thread, and under AddressSanitizer a
// use of a freed cons is still reported. The leak checker of the sanitizer build watches
// that every block is freed in the end: beyond the bound, and when a thread ends.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "block_cache.h"
#include "value.h"

namespace {

// A size that nothing else caches, so that the counts are this test's alone.
using Blocks = ovhost::lisp::BlockCache<72>;

TEST(BlockCache, BlocksComeBackAndTheCacheKeepsItsBound) {
  void* a = Blocks::take();
  void* b = Blocks::take();
  ASSERT_TRUE(a && b);
  Blocks::give(a);
  Blocks::give(b);
  Blocks::give(nullptr);
  EXPECT_EQ(Blocks::cached(), 2u);
  EXPECT_EQ(Blocks::take(), b);  // the last one given comes back first
  EXPECT_EQ(Blocks::take(), a);
  EXPECT_EQ(Blocks::cached(), 0u);

  std::vector<void*> many;
  for (std::size_t i = 0; i < Blocks::kKept + 100; ++i)
    many.push_back(Blocks::take());
  for (void* block : many)
    Blocks::give(block);
  EXPECT_EQ(Blocks::cached(), Blocks::kKept);  // the rest went back to free
  many.clear();
  while (Blocks::cached() > 0)
    many.push_back(Blocks::take());
  for (void* block : many)
    std::free(block);
  Blocks::give(a);
  Blocks::give(b);
}

TEST(BlockCache, ABlockMayGoBackOnAnotherThread) {
  void* block = Blocks::take();
  const std::size_t here = Blocks::cached();
  std::size_t there = 0;
  std::thread([&] {
    Blocks::give(block);
    there = Blocks::cached();
  }).join();  // the thread's cache is freed as it ends
  EXPECT_EQ(there, 1u);
  EXPECT_EQ(Blocks::cached(), here);
}

#ifdef OV_BLOCK_CACHE_POISONS
TEST(BlockCacheDeathTest, AUseOfAFreedConsIsStillReported) {
  EXPECT_DEATH(
      {
        const ovhost::lisp::ConsObj* freed = nullptr;
        {
          const ovhost::lisp::Value v = ovhost::lisp::cons(ovhost::lisp::Value::integer(1), {});
          freed = v.as<ovhost::lisp::ConsObj>();
        }
        volatile auto type = freed->car.type();
        (void)type;
      },
      "use-after-poison");
}
#endif

}  // namespace
