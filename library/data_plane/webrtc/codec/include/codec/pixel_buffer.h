// Pixel buffers and pools: plain memory stand-ins for the platform's pixel buffers, which the codec
// layer was written against. A buffer holds NV12 (two planes) or a 32-bit packed picture (one
// plane); its memory is reachable only between LockBaseAddress and UnlockBaseAddress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace DataPlaneWebrtc {

// Four-character codes, as the platform spells them.
inline constexpr uint32_t kCVPixelFormatType_420YpCbCr8BiPlanarFullRange = 0x34323066;   // '420f'
inline constexpr uint32_t kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange = 0x34323076;  // '420v'
inline constexpr uint32_t kCVPixelFormatType_32BGRA = 0x42475241;  // 'BGRA': bytes B, G, R, A
inline constexpr uint32_t kCVPixelFormatType_32ARGB = 0x20;        // bytes A, R, G, B

inline constexpr uint32_t kCVPixelBufferLock_ReadOnly = 1;

inline constexpr int kCVReturnSuccess = 0;
inline constexpr int kCVReturnError = -6660;
inline constexpr int kCVReturnInvalidArgument = -6661;
inline constexpr int kCVReturnAllocationFailed = -6662;
inline constexpr int kCVReturnUnsupported = -6663;
inline constexpr int kCVReturnWouldExceedAllocationThreshold = -6689;

inline bool IsNV12Format(uint32_t format) {
    return format == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange ||
           format == kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange;
}
inline bool IsPacked32Format(uint32_t format) {
    return format == kCVPixelFormatType_32BGRA || format == kCVPixelFormatType_32ARGB;
}

class PixelBuffer;
using PixelBufferRef = std::shared_ptr<PixelBuffer>;

class PixelBuffer {
public:
    // Rows start on 64-byte boundaries, so a row is often longer than its pixels.
    static int Create(int width, int height, uint32_t pixelFormat, PixelBufferRef* out);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    uint32_t pixelFormat() const { return mFormat; }
    size_t planeCount() const { return mPlanes.size(); }

    // Locks nest; a read-only lock must be undone with a read-only unlock.
    int LockBaseAddress(uint32_t flags);
    int UnlockBaseAddress(uint32_t flags);

    // Null unless locked. For NV12, plane 0 is Y and plane 1 interleaved UV; the plain forms name
    // plane 0.
    uint8_t* baseAddress() { return baseAddressOfPlane(0); }
    uint8_t* baseAddressOfPlane(size_t plane);
    size_t bytesPerRow() const { return bytesPerRowOfPlane(0); }
    size_t bytesPerRowOfPlane(size_t plane) const;
    int widthOfPlane(size_t plane) const;
    int heightOfPlane(size_t plane) const;

    // Makes every following lock fail, as a buffer whose memory went away would.
    void failLocksForTesting(bool fail) { mFailLocks = fail; }

private:
    struct Plane {
        int width, height;
        size_t bytesPerRow;
        size_t offset;
    };
    PixelBuffer() = default;
    int mWidth = 0, mHeight = 0;
    uint32_t mFormat = 0;
    std::vector<Plane> mPlanes;
    std::vector<uint8_t> mMemory;
    std::mutex mLockMutex;
    int mLocks = 0;
    int mReadOnlyLocks = 0;
    bool mFailLocks = false;
};

// Hands out buffers of one size and format, reusing those nobody else holds any more, and never
// more than maxBuffers of them: while all are held, CreatePixelBuffer answers
// kCVReturnWouldExceedAllocationThreshold instead of growing.
class PixelBufferPool {
public:
    static constexpr size_t kDefaultMaxBuffers = 8;
    static std::shared_ptr<PixelBufferPool> Create(int width, int height, uint32_t pixelFormat,
                                                   size_t maxBuffers = kDefaultMaxBuffers);
    int CreatePixelBuffer(PixelBufferRef* out);
    size_t maxBuffers() const { return mMaxBuffers; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    uint32_t pixelFormat() const { return mFormat; }
    size_t allocatedCount();

private:
    PixelBufferPool(int width, int height, uint32_t format, size_t maxBuffers)
        : mWidth(width), mHeight(height), mFormat(format), mMaxBuffers(maxBuffers) {}
    int mWidth, mHeight;
    uint32_t mFormat;
    size_t mMaxBuffers;
    std::mutex mMutex;
    std::vector<PixelBufferRef> mBuffers;
};

}  // namespace DataPlaneWebrtc
