/*
 * Provides pixel buffers in ordinary memory with CoreVideo-style status codes, and a bounded pool
 * that recycles them. Each buffer keeps its planes in a single allocation, and plane addresses are
 * handed out only while a lock is held. The pool keeps a reference to every buffer it creates and
 * judges from the reference count whether one is free.
 */
#include "codec/pixel_buffer.h"

namespace DataPlaneWebrtc {
namespace {

// Rounds up to a multiple of 64: 100 becomes 128, while 64 stays 64.
size_t alignRow(size_t bytes) { return (bytes + 63) & ~size_t(63); }

}  // namespace

int PixelBuffer::Create(int width, int height, uint32_t pixelFormat, PixelBufferRef* out) {
    if (!out) return kCVReturnInvalidArgument;
    // Cleared first, so any later failure leaves the caller with null.
    out->reset();
    // The cap bounds the allocation: 16384 by 16384 at 4 bytes a pixel is 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return kCVReturnInvalidArgument;
    PixelBufferRef buffer(new PixelBuffer);
    buffer->mWidth = width;
    buffer->mHeight = height;
    buffer->mFormat = pixelFormat;
    if (IsNV12Format(pixelFormat)) {
        // Odd sizes round the chroma plane up. For 101 by 51, luma rows take 128 bytes and chroma
        // is 51 by 26 pairs, also in 128-byte rows, so chroma starts at 6528 and the total is
        // 9856.
        const size_t yRow = alignRow(size_t(width));
        const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
        const size_t uvRow = alignRow(size_t(chromaWidth) * 2);
        buffer->mPlanes.push_back({width, height, yRow, 0});
        buffer->mPlanes.push_back({chromaWidth, chromaHeight, uvRow, yRow * height});
        buffer->mMemory.assign(yRow * height + uvRow * chromaHeight, 0);
    } else if (IsPacked32Format(pixelFormat)) {
        const size_t row = alignRow(size_t(width) * 4);
        buffer->mPlanes.push_back({width, height, row, 0});
        buffer->mMemory.assign(row * height, 0);
    } else {
        return kCVReturnUnsupported;
    }
    *out = std::move(buffer);
    return kCVReturnSuccess;
}

int PixelBuffer::LockBaseAddress(uint32_t flags) {
    std::lock_guard<std::mutex> lock(mLockMutex);
    if (mFailLocks) return kCVReturnError;
    ++mLocks;
    // mLocks counts both kinds of lock, and mReadOnlyLocks is the part of it that is read-only.
    if (flags & kCVPixelBufferLock_ReadOnly) ++mReadOnlyLocks;
    return kCVReturnSuccess;
}

int PixelBuffer::UnlockBaseAddress(uint32_t flags) {
    std::lock_guard<std::mutex> lock(mLockMutex);
    const bool readOnly = (flags & kCVPixelBufferLock_ReadOnly) != 0;
    // An unlock must carry the same flag as its lock. With one lock of each kind held, a second
    // read-only unlock fails and leaves the counts alone.
    if (readOnly ? mReadOnlyLocks == 0 : mLocks - mReadOnlyLocks == 0) return kCVReturnInvalidArgument;
    --mLocks;
    if (readOnly) --mReadOnlyLocks;
    return kCVReturnSuccess;
}

uint8_t* PixelBuffer::baseAddressOfPlane(size_t plane) {
    std::lock_guard<std::mutex> lock(mLockMutex);
    // A lock of either kind will do. The caller must hold it for as long as it uses the pointer.
    if (mLocks == 0 || plane >= mPlanes.size()) return nullptr;
    return mMemory.data() + mPlanes[plane].offset;
}

size_t PixelBuffer::bytesPerRowOfPlane(size_t plane) const {
    return plane < mPlanes.size() ? mPlanes[plane].bytesPerRow : 0;
}

int PixelBuffer::widthOfPlane(size_t plane) const { return plane < mPlanes.size() ? mPlanes[plane].width : 0; }

int PixelBuffer::heightOfPlane(size_t plane) const { return plane < mPlanes.size() ? mPlanes[plane].height : 0; }

std::shared_ptr<PixelBufferPool> PixelBufferPool::Create(int width, int height, uint32_t pixelFormat,
                                                         size_t maxBuffers) {
    PixelBufferRef probe;
    // The probe checks size and format up front, then becomes the pool's first buffer.
    if (maxBuffers == 0 || PixelBuffer::Create(width, height, pixelFormat, &probe) != kCVReturnSuccess) return nullptr;
    auto pool = std::shared_ptr<PixelBufferPool>(new PixelBufferPool(width, height, pixelFormat, maxBuffers));
    pool->mBuffers.push_back(std::move(probe));
    return pool;
}

int PixelBufferPool::CreatePixelBuffer(PixelBufferRef* out) {
    if (!out) return kCVReturnInvalidArgument;
    std::lock_guard<std::mutex> lock(mMutex);
    // Only the pool can hand out new references, under this lock: a count of 1 means unused.
    for (const auto& buffer : mBuffers) {
        // A recycled buffer keeps its old pixels, unlike a new one, which is zeroed. A reference
        // still held in *out counts as use.
        if (buffer.use_count() == 1) {
            *out = buffer;
            return kCVReturnSuccess;
        }
    }
    // Fails at once instead of waiting, leaving *out untouched; a retry can succeed after a buffer
    // is released.
    if (mBuffers.size() >= mMaxBuffers) return kCVReturnWouldExceedAllocationThreshold;
    PixelBufferRef buffer;
    const int status = PixelBuffer::Create(mWidth, mHeight, mFormat, &buffer);
    if (status != kCVReturnSuccess) return status;
    mBuffers.push_back(buffer);
    *out = std::move(buffer);
    return kCVReturnSuccess;
}

// Counts idle buffers as well as those in use.
size_t PixelBufferPool::allocatedCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mBuffers.size();
}

}  // namespace DataPlaneWebrtc
