/*
 * Tests a ring buffer that works on storage supplied by the caller. Single-threaded cases fix the
 * accepted sizes, the full and empty states and the split at the wrap; the last runs a writer
 * thread against a reader and checks that a counting sequence arrives unbroken.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio_device/ring_buffer.h"

namespace {

using audiodevice::RingBuffer;

TEST(RingBuffer, RefusesCountsThatAreNotPowersOfTwo) {
    std::vector<int16_t> storage(4096);
    for (size_t count : {0u, 3u, 2880u, 4095u}) {
        RingBuffer ring;
        EXPECT_EQ(ring.Initialize(2, count, storage.data()), -1) << count;
    }
    RingBuffer ring;
    EXPECT_EQ(ring.Initialize(2, 4096, storage.data()), 0);
    // The whole count is free, so no slot is kept back to tell full from empty.
    EXPECT_EQ(ring.WriteAvailable(), 4096u);
}

TEST(RingBuffer, FullAndEmptyDifferAndWritesStopAtCapacity) {
    std::vector<int32_t> storage(8);
    RingBuffer ring;
    ASSERT_EQ(ring.Initialize(4, 8, storage.data()), 0);
    int32_t in[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The ring holds 8 elements of 4 bytes, so the last two of the ten offered are not taken.
    EXPECT_EQ(ring.Write(in, 10), 8u);
    EXPECT_EQ(ring.ReadAvailable(), 8u);
    EXPECT_EQ(ring.WriteAvailable(), 0u);
    int32_t out[10] = {};
    EXPECT_EQ(ring.Read(out, 10), 8u);
    EXPECT_EQ(out[7], 8);
    EXPECT_EQ(ring.ReadAvailable(), 0u);
}

TEST(RingBuffer, ReadRegionsSplitAtTheWrapWithoutMoving) {
    std::vector<int32_t> storage(8);
    RingBuffer ring;
    ASSERT_EQ(ring.Initialize(4, 8, storage.data()), 0);
    int32_t in[6] = {1, 2, 3, 4, 5, 6};
    ring.Write(in, 6);
    int32_t out[6];
    ring.Read(out, 6);
    ring.Write(in, 5);  // starts at position 6: two elements to the end, three after the wrap
    void* first = nullptr;
    void* second = nullptr;
    size_t firstCount = 0, secondCount = 0;
    // 8 - 6 = 2 elements lie before the end and 5 - 2 = 3 after it, so the second region starts
    // with value 3 at the base of the storage.
    EXPECT_EQ(ring.GetReadRegions(5, &first, &firstCount, &second, &secondCount), 5u);
    EXPECT_EQ(firstCount, 2u);
    EXPECT_EQ(secondCount, 3u);
    EXPECT_EQ(static_cast<int32_t*>(first)[0], 1);
    EXPECT_EQ(static_cast<int32_t*>(second)[0], 3);
    EXPECT_EQ(second, static_cast<void*>(storage.data()));
    // Fetching the regions consumes nothing; the count drops to 5 - 2 = 3 once the read index is
    // advanced.
    EXPECT_EQ(ring.ReadAvailable(), 5u);
    ring.AdvanceReadIndex(2);
    EXPECT_EQ(ring.ReadAvailable(), 3u);
    ring.Flush();
    EXPECT_EQ(ring.ReadAvailable(), 0u);
}

// One writer and one reader on their own threads: every value arrives once, in order.
TEST(RingBuffer, TwoThreadsLoseAndDuplicateNothing) {
    constexpr int32_t kTotal = 400000;
    std::vector<int32_t> storage(1024);
    RingBuffer ring;
    ASSERT_EQ(ring.Initialize(4, 1024, storage.data()), 0);
    std::thread writer([&] {
        int32_t next = 0;
        int32_t chunk[97];
        while (next < kTotal) {
            int32_t n = std::min<int32_t>(97, kTotal - next);
            for (int32_t i = 0; i < n; ++i) chunk[i] = next + i;
            size_t written = ring.Write(chunk, n);
            // A nearly full ring may take part of the chunk, so the next round starts from the
            // first value not taken.
            next += static_cast<int32_t>(written);
            if (written == 0) std::this_thread::yield();
        }
    });
    int32_t expected = 0;
    bool inOrder = true;
    int32_t chunk[61];
    while (expected < kTotal) {
        size_t n = ring.Read(chunk, 61);
        for (size_t i = 0; i < n; ++i) inOrder = inOrder && chunk[i] == expected++;
        if (n == 0) std::this_thread::yield();
    }
    // The thread uses ring by reference, and destroying a std::thread that is still joinable
    // terminates the program.
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.ReadAvailable(), 0u);
}

}  // namespace
