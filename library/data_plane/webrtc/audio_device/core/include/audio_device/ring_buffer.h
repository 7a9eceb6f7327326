// A single-reader, single-writer ring of fixed-size elements over storage the owner provides.
// One thread writes and one reads, without a lock: the read and write indices run modulo twice the
// capacity (so a full ring and an empty ring differ) and each is published with a full barrier
// after the data it covers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>

namespace audiodevice {

class RingBuffer {
public:
    // 0, or -1 when the element count is not a power of two (or storage is missing).
    int Initialize(size_t elementBytes, size_t elementCount, void* storage) {
        if (elementCount == 0 || (elementCount & (elementCount - 1)) != 0 || storage == nullptr || elementBytes == 0)
            return -1;
        mElementBytes = elementBytes;
        mCapacity = elementCount;
        mSmallMask = elementCount - 1;
        mBigMask = 2 * elementCount - 1;
        mData = static_cast<char*>(storage);
        Flush();
        return 0;
    }

    size_t Capacity() const { return mCapacity; }
    const void* Storage() const { return mData; }

    // Resets both indices; only while neither side is running.
    void Flush() {
        mWriteIndex.store(0, std::memory_order_seq_cst);
        mReadIndex.store(0, std::memory_order_seq_cst);
    }

    size_t ReadAvailable() const {
        return (mWriteIndex.load(std::memory_order_seq_cst) - mReadIndex.load(std::memory_order_seq_cst)) & mBigMask;
    }
    size_t WriteAvailable() const { return mCapacity - ReadAvailable(); }

    // Writer side: copies min(count, room) elements, returns that count.
    size_t Write(const void* data, size_t count) {
        size_t room = WriteAvailable();
        if (count > room) count = room;
        size_t index = mWriteIndex.load(std::memory_order_relaxed) & mSmallMask;
        size_t first = count < mCapacity - index ? count : mCapacity - index;
        const char* source = static_cast<const char*>(data);
        std::memcpy(mData + index * mElementBytes, source, first * mElementBytes);
        if (count > first) std::memcpy(mData, source + first * mElementBytes, (count - first) * mElementBytes);
        mWriteIndex.store((mWriteIndex.load(std::memory_order_relaxed) + count) & mBigMask, std::memory_order_seq_cst);
        return count;
    }

    // Reader side: up to count readable elements as two contiguous pieces (the second starts at the
    // beginning of the storage and may be empty); the read index does not move.
    size_t GetReadRegions(size_t count, void** first, size_t* firstCount, void** second, size_t* secondCount) const {
        size_t available = ReadAvailable();
        if (count > available) count = available;
        size_t index = mReadIndex.load(std::memory_order_relaxed) & mSmallMask;
        size_t head = count < mCapacity - index ? count : mCapacity - index;
        *first = mData + index * mElementBytes;
        *firstCount = head;
        *second = mData;
        *secondCount = count - head;
        return count;
    }

    size_t AdvanceReadIndex(size_t count) {
        size_t next = (mReadIndex.load(std::memory_order_relaxed) + count) & mBigMask;
        mReadIndex.store(next, std::memory_order_seq_cst);
        return next;
    }

    // Reader side: copies min(count, available) elements, returns that count.
    size_t Read(void* data, size_t count) {
        void* first = nullptr;
        void* second = nullptr;
        size_t firstCount = 0, secondCount = 0;
        count = GetReadRegions(count, &first, &firstCount, &second, &secondCount);
        char* target = static_cast<char*>(data);
        std::memcpy(target, first, firstCount * mElementBytes);
        if (secondCount) std::memcpy(target + firstCount * mElementBytes, second, secondCount * mElementBytes);
        AdvanceReadIndex(count);
        return count;
    }

private:
    size_t mElementBytes = 0;
    size_t mCapacity = 0;
    size_t mSmallMask = 0;
    size_t mBigMask = 0;
    char* mData = nullptr;
    std::atomic<size_t> mWriteIndex{0};
    std::atomic<size_t> mReadIndex{0};
};

}  // namespace audiodevice
