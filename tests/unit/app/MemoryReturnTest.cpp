// Memory a screen frees while it shows goes back to the system within a look of the main loop,
// not only at the next scene change: blocks below the size that gets pages of its own are carved
// out of the heap, and once freed behind a block still in use they stay resident.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/MemoryReturn.h"

namespace {

using app::MemoryReturn;

#if defined(__GLIBC__)
TEST(MemoryReturn, WhatAScreenFreesAsItGoesIsGivenBackAtTheNextLook) {
    MemoryReturn::Configure();
    const auto start = MemoryReturn::Clock::now() + std::chrono::hours(1);
    // A first look, from which the growth is measured.
    MemoryReturn::Tick(start);
    MemoryReturn::Release();

    // Forty megabytes in blocks a texture's rows or a subtitle's pixels might take, each written
    // (so resident); one in sixteen stays in use, so the heap cannot shrink at its end.
    constexpr size_t kBlock = 64 * 1024, kBlocks = 640;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[kBlock]);
        std::memset(blocks.back().get(), 1, kBlock);
    }
    const size_t before = MemoryReturn::ResidentBytes();
    for (size_t i = 0; i < kBlocks; ++i)
        if (i % 16 != 0) blocks[i].reset();
    const size_t freed = MemoryReturn::ResidentBytes();
    ASSERT_GT(freed + (8u << 20), before) << "the allocator gave the blocks back by itself: nothing to test";

    // Sooner than a look is due nothing happens.
    MemoryReturn::Tick(start + MemoryReturn::kTickEvery / 2);
    EXPECT_GT(MemoryReturn::ResidentBytes() + (8u << 20), freed);

    MemoryReturn::Tick(start + MemoryReturn::kTickEvery * 2);
    const size_t after = MemoryReturn::ResidentBytes();
    EXPECT_LT(after + (30u << 20), freed) << "resident " << (before >> 20) << " MB with the blocks, "
                                          << (freed >> 20) << " MB once freed, " << (after >> 20)
                                          << " MB after the look";
}
#endif

}  // namespace
