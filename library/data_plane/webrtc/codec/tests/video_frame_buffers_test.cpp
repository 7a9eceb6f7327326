/*
 * Checks pixel buffers and their pools, then the wrappers that crop, scale and convert them to
 * I420, and finally the video frames that carry them. Buffers are filled with a position-dependent
 * pattern, and results are compared with the source bytes or with a reference made by calling
 * libyuv or WebRTC directly. Plane addresses are read between a lock and its matching unlock.
 * Where input must be refused, the tests look for a null or false result, and in several cases for
 * the logged error too.
 */
#include <gtest/gtest.h>

#include "codec/video_frame_buffers.h"
#include "libyuv/convert.h"
#include "libyuv/convert_from_argb.h"
#include "libyuv/scale.h"
#include "libyuv/scale_argb.h"
#include "log_lines.h"

using namespace DataPlaneWebrtc;

namespace {

// EXPECT is used because gtest's ASSERT cannot leave a function that returns a value; after a
// failed creation the test goes on with whatever the reference holds.
PixelBufferRef makeBuffer(int w, int h, uint32_t format) {
    PixelBufferRef buffer;
    EXPECT_EQ(PixelBuffer::Create(w, h, format, &buffer), kCVReturnSuccess);
    return buffer;
}

// Fills a buffer with a pattern that differs in every row and column, so crop offsets and strides show.
void fillPattern(PixelBuffer& b) {
    b.LockBaseAddress(0);
    for (size_t p = 0; p < b.planeCount(); ++p) {
        // Bytes per horizontal position: one for NV12 luma, two for its interleaved chroma pair,
        // four for a packed pixel. The bytes between the end of a row and its stride are not
        // written.
        const int bytes = IsNV12Format(b.pixelFormat()) ? (p == 0 ? 1 : 2) : 4;
        for (int y = 0; y < b.heightOfPlane(p); ++y)
            for (int x = 0; x < b.widthOfPlane(p) * bytes; ++x)
                b.baseAddressOfPlane(p)[y * b.bytesPerRowOfPlane(p) + x] = uint8_t(x * 7 + y * 13 + p * 50);
    }
    b.UnlockBaseAddress(0);
}

// w counts bytes, not pixels, so an interleaved chroma plane is passed its full byte width. A
// mismatch ends only this helper, at the first differing byte, and the calling test continues.
void expectPlanesEqual(const uint8_t* a, int strideA, const uint8_t* b, int strideB, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(a[y * strideA + x], b[y * strideB + x]) << x << "," << y;
}

}  // namespace

TEST(PixelBuffer, LayoutLocksAndPools) {
    auto bgra = makeBuffer(100, 10, kCVPixelFormatType_32BGRA);
    EXPECT_EQ(bgra->bytesPerRow(), 448u);  // 400 rounded up to 64
    EXPECT_EQ(bgra->baseAddress(), nullptr) << "memory is reachable only while locked";
    ASSERT_EQ(bgra->LockBaseAddress(kCVPixelBufferLock_ReadOnly), kCVReturnSuccess);
    EXPECT_NE(bgra->baseAddress(), nullptr);
    EXPECT_NE(bgra->UnlockBaseAddress(0), kCVReturnSuccess) << "a read-only lock is undone read-only";
    EXPECT_EQ(bgra->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly), kCVReturnSuccess);
    // The matching unlock above has already released the only lock, so one more must fail.
    EXPECT_NE(bgra->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly), kCVReturnSuccess);

    // Odd sizes round up for chroma: (5 + 1) / 2 = 3 in both directions.
    auto nv12 = makeBuffer(5, 5, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange);
    EXPECT_EQ(nv12->planeCount(), 2u);
    EXPECT_EQ(nv12->widthOfPlane(1), 3);
    EXPECT_EQ(nv12->heightOfPlane(1), 3);

    PixelBufferRef out;
    // A bad size and an unsupported format give different error codes.
    EXPECT_EQ(PixelBuffer::Create(0, 10, kCVPixelFormatType_32BGRA, &out), kCVReturnInvalidArgument);
    EXPECT_EQ(PixelBuffer::Create(10, 10, 0x79757679, &out), kCVReturnUnsupported);

    auto pool = PixelBufferPool::Create(64, 64, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
    PixelBufferRef a, b;
    ASSERT_EQ(pool->CreatePixelBuffer(&a), kCVReturnSuccess);
    ASSERT_EQ(pool->CreatePixelBuffer(&b), kCVReturnSuccess);
    EXPECT_NE(a, b) << "a buffer still held is not handed out again";
    // The raw pointer is kept only for comparison. Resetting a drops the last reference, which
    // returns the buffer to the pool; the next request gets that same buffer, so the count stays
    // at 2.
    PixelBuffer* first = a.get();
    a.reset();
    ASSERT_EQ(pool->CreatePixelBuffer(&a), kCVReturnSuccess);
    EXPECT_EQ(a.get(), first);
    EXPECT_EQ(pool->allocatedCount(), 2u);

    // A bounded pool: while all its buffers are held it refuses instead of growing.
    auto bounded = PixelBufferPool::Create(64, 64, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, 2);
    PixelBufferRef c, d, e;
    ASSERT_EQ(bounded->CreatePixelBuffer(&c), kCVReturnSuccess);
    ASSERT_EQ(bounded->CreatePixelBuffer(&d), kCVReturnSuccess);
    EXPECT_EQ(bounded->CreatePixelBuffer(&e), kCVReturnWouldExceedAllocationThreshold);
    EXPECT_EQ(e, nullptr);
    // Releasing one buffer makes room again: the request that was just refused succeeds, without a
    // third allocation.
    d.reset();
    ASSERT_EQ(bounded->CreatePixelBuffer(&e), kCVReturnSuccess);
    EXPECT_EQ(bounded->allocatedCount(), 2u);
    // A limit of zero gives no pool at all.
    EXPECT_EQ(PixelBufferPool::Create(64, 64, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, 0), nullptr);
}

TEST(RTCCVPixelBuffer, CropRectangleAndSizes) {
    auto nv12 = makeBuffer(1920, 1080, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange);
    // The arguments after the buffer are the output size, the crop size and the crop corner. An
    // odd corner is rounded down to even, 5 to 4 and 3 to 2, because one NV12 chroma pair covers
    // two columns and two rows.
    auto evened = RTCCVPixelBuffer::Create(nv12, 100, 100, 100, 100, 5, 3);
    ASSERT_NE(evened, nullptr);
    EXPECT_EQ(evened->cropX(), 4);
    EXPECT_EQ(evened->cropY(), 2);

    // The fields list the crop size first, while Create takes the output size first. The rows
    // cover crops beyond the right edge (1900 + 100 > 1920) and the bottom (1000 + 100 > 1080), a
    // negative size, a negative corner, and empty crop and output sizes.
    struct Invalid {
        int cw, ch, cx, cy, aw, ah;
    } invalid[] = {
        {1920, 1080, 2, 0, 10, 10},  // one column past the right edge
        {100, 100, 1900, 0, 10, 10}, {100, 100, 0, 1000, 10, 10}, {-2, 100, 0, 0, 10, 10},
        {100, 100, -4, 0, 10, 10},   {0, 100, 0, 0, 10, 10},      {100, 100, 0, 0, 0, 10},
    };
    for (const auto& c : invalid) {
        codectest::LogLines log;
        EXPECT_EQ(RTCCVPixelBuffer::Create(nv12, c.aw, c.ah, c.cw, c.ch, c.cx, c.cy), nullptr)
            << c.cw << "x" << c.ch << "@" << c.cx << "," << c.cy;
        // Each refusal logs exactly one error.
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(RTCCVPixelBuffer::Create(nullptr), nullptr);

    auto whole = RTCCVPixelBuffer::Create(nv12);
    EXPECT_FALSE(whole->requiresCropping());
    EXPECT_FALSE(whole->requiresScalingToWidth(1920, 1080));
    EXPECT_TRUE(whole->requiresScalingToWidth(1280, 720));
    // The expected size equals two bytes per chroma position of the source crop plus the same for
    // the target: 960 * 540 * 2 + 640 * 360 * 2 = 1036800 + 460800 = 1497600. Luma adds nothing.
    EXPECT_EQ(whole->bufferSizeForCroppingAndScalingToWidth(1280, 720), 1497600);
    auto small = RTCCVPixelBuffer::Create(makeBuffer(5, 5, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange), 5, 5, 5, 5,
                                          0, 0);
    // The same sum with odd sizes rounded up: 3 * 3 * 2 for the 5x5 source and 2 * 2 * 2 for the
    // 3x3 target, 18 + 8 = 26.
    EXPECT_EQ(small->bufferSizeForCroppingAndScalingToWidth(3, 3), 26);
    auto bgra = RTCCVPixelBuffer::Create(makeBuffer(64, 64, kCVPixelFormatType_32BGRA));
    // A packed format needs no temporary buffer, whatever the target size.
    EXPECT_EQ(bgra->bufferSizeForCroppingAndScalingToWidth(1920, 1080), 0);
    auto cropped = RTCCVPixelBuffer::Create(nv12, 1920, 1080, 1280, 720, 0, 0);
    EXPECT_TRUE(cropped->requiresCropping());
    EXPECT_EQ(RTCCVPixelBuffer::supportedPixelFormats().size(), 4u);
}

TEST(RTCCVPixelBuffer, CropAndScaleNV12) {
    auto source = makeBuffer(1280, 720, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange);
    fillPattern(*source);
    // A crop without scaling: the output rows are the source rows from the (evened) corner on.
    auto view = RTCCVPixelBuffer::Create(source, 640, 360, 640, 360, 101, 51);
    auto out = makeBuffer(640, 360, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
    ASSERT_TRUE(view->cropAndScaleTo(out, nullptr));
    // Both buffers must be locked again here, since the plane addresses are null outside a lock.
    source->LockBaseAddress(kCVPixelBufferLock_ReadOnly);
    out->LockBaseAddress(kCVPixelBufferLock_ReadOnly);
    expectPlanesEqual(source->baseAddressOfPlane(0) + 50 * source->bytesPerRowOfPlane(0) + 100,
                      int(source->bytesPerRowOfPlane(0)), out->baseAddressOfPlane(0), int(out->bytesPerRowOfPlane(0)),
                      640, 360);
    // Chroma has half the rows, so the crop starts at row 25. Column 100 is pair 50 at two bytes
    // each, again byte 100; a row of 320 pairs is 640 bytes, and there are 180 rows.
    expectPlanesEqual(source->baseAddressOfPlane(1) + 25 * source->bytesPerRowOfPlane(1) + 100,
                      int(source->bytesPerRowOfPlane(1)), out->baseAddressOfPlane(1), int(out->bytesPerRowOfPlane(1)),
                      640, 180);
    out->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    source->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);

    // Scaling needs the temporary buffer, sized by the wrapper.
    auto whole = RTCCVPixelBuffer::Create(source);
    auto scaled = makeBuffer(320, 180, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
    std::vector<uint8_t> tmp(whole->bufferSizeForCroppingAndScalingToWidth(320, 180));
    EXPECT_TRUE(whole->cropAndScaleTo(scaled, tmp.data()));

    // A destination that cannot be locked is not written, and the call says so.
    codectest::LogLines log;
    // Only the destination refuses locks at this point, which accounts for the single log line.
    // The setting stays on for the rest of the test.
    scaled->failLocksForTesting(true);
    EXPECT_FALSE(whole->cropAndScaleTo(scaled, tmp.data()));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Failed to lock base address: -6660"});
    // view and whole share this source, so making it unlockable fails both the crop through view
    // and its conversion, which returns null.
    source->failLocksForTesting(true);
    EXPECT_FALSE(view->cropAndScaleTo(out, nullptr));
    EXPECT_EQ(view->toI420(), nullptr);
}

TEST(RTCCVPixelBuffer, ToI420AgainstLibyuv) {
    // NV12 scaled from the whole picture.
    auto nv12 = makeBuffer(1280, 720, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange);
    fillPattern(*nv12);
    auto i420 = RTCCVPixelBuffer::Create(nv12, 640, 360, 1280, 720, 0, 0)->toI420();
    ASSERT_NE(i420, nullptr);
    EXPECT_EQ(i420->width(), 640);
    EXPECT_EQ(i420->height(), 360);
    // The reference converts the whole picture to I420 first and scales afterwards. toI420 must
    // give the same bytes in all three planes, so its order of steps and its filter have to agree
    // with this path.
    auto full = webrtc::I420Buffer::Create(1280, 720);
    auto reference = webrtc::I420Buffer::Create(640, 360);
    nv12->LockBaseAddress(kCVPixelBufferLock_ReadOnly);
    libyuv::NV12ToI420(nv12->baseAddressOfPlane(0), int(nv12->bytesPerRowOfPlane(0)), nv12->baseAddressOfPlane(1),
                       int(nv12->bytesPerRowOfPlane(1)), full->MutableDataY(), full->StrideY(), full->MutableDataU(),
                       full->StrideU(), full->MutableDataV(), full->StrideV(), 1280, 720);
    nv12->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    reference->ScaleFrom(*full);
    expectPlanesEqual(i420->dataY(), i420->strideY(), reference->DataY(), reference->StrideY(), 640, 360);
    expectPlanesEqual(i420->dataU(), i420->strideU(), reference->DataU(), reference->StrideU(), 320, 180);
    expectPlanesEqual(i420->dataV(), i420->strideV(), reference->DataV(), reference->StrideV(), 320, 180);

    // Packed formats: 'BGRA' is libyuv's ARGB, 32-bit ARGB is libyuv's BGRA; with and without a crop.
    for (uint32_t format : {kCVPixelFormatType_32BGRA, kCVPixelFormatType_32ARGB}) {
        for (bool crop : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << format << (crop ? " cropped" : ""));
            auto packed = makeBuffer(320, 240, format);
            fillPattern(*packed);
            // The crop case takes 200x160 pixels at (40, 20) and halves them to 100x80; the other
            // keeps the full 320x240.
            auto wrapper = crop ? RTCCVPixelBuffer::Create(packed, 100, 80, 200, 160, 40, 20)
                                : RTCCVPixelBuffer::Create(packed);
            auto converted = wrapper->toI420();
            ASSERT_NE(converted, nullptr);
            const int w = wrapper->width(), h = wrapper->height();
            std::vector<uint8_t> argb(size_t(w) * h * 4);
            packed->LockBaseAddress(kCVPixelBufferLock_ReadOnly);
            // The first byte of the crop: whole rows are skipped by stride and columns at four
            // bytes a pixel, so 20 rows and 160 bytes in the cropped case.
            const uint8_t* src = packed->baseAddress() + wrapper->cropY() * packed->bytesPerRow() + wrapper->cropX() * 4;
            // Scaling comes before the conversion here, unlike the NV12 reference. The box filter
            // matters, as another one would give different bytes for the halved picture.
            libyuv::ARGBScale(src, int(packed->bytesPerRow()), wrapper->cropWidth(), wrapper->cropHeight(),
                              argb.data(), w * 4, w, h, libyuv::kFilterBox);
            packed->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
            auto expected = webrtc::I420Buffer::Create(w, h);
            // libyuv names a format by its 32-bit word, so on a little-endian machine its ARGB
            // lies in memory as B, G, R, A. That is why the names cross over.
            auto convert = format == kCVPixelFormatType_32BGRA ? libyuv::ARGBToI420 : libyuv::BGRAToI420;
            convert(argb.data(), w * 4, expected->MutableDataY(), expected->StrideY(), expected->MutableDataU(),
                    expected->StrideU(), expected->MutableDataV(), expected->StrideV(), w, h);
            expectPlanesEqual(converted->dataY(), converted->strideY(), expected->DataY(), expected->StrideY(), w, h);
            expectPlanesEqual(converted->dataU(), converted->strideU(), expected->DataU(), expected->StrideU(),
                              (w + 1) / 2, (h + 1) / 2);
        }
    }
}

TEST(RTCI420Buffer, ConstructionSharingAndCopies) {
    // Width 5: chroma rows of 3 bytes, packed tightly in the source.
    const uint8_t y[5 * 2] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const uint8_t u[3] = {20, 21, 22};
    const uint8_t v[3] = {30, 31, 32};
    RTCI420Buffer copy(5, 2, y, u, v);
    // Chroma sizes round up: (5 + 1) / 2 = 3 columns and (2 + 1) / 2 = 1 row.
    EXPECT_EQ(copy.chromaWidth(), 3);
    EXPECT_EQ(copy.chromaHeight(), 1);
    // The last pixel of the second row is reached through the copy's own stride, which need not be
    // the source's 5.
    EXPECT_EQ(copy.dataY()[copy.strideY() + 4], 10);
    EXPECT_EQ(copy.dataU()[2], 22);
    EXPECT_EQ(copy.dataV()[0], 30);
    // This constructor copies the planes, so the arrays need not outlive the buffer.
    EXPECT_NE(copy.dataY(), y);

    auto native = webrtc::I420Buffer::Create(16, 16);
    // Wrapping a native buffer shares its memory instead: the plane pointer and the native object
    // are the same.
    RTCI420Buffer shared(native);
    EXPECT_EQ(shared.dataY(), native->DataY());
    EXPECT_EQ(shared.nativeI420Buffer().get(), native.get());

    RTCI420Buffer strided(10, 10, 32, 16, 16);
    EXPECT_EQ(strided.strideY(), 32);
    RTCMutableI420Buffer mutableBuffer(4, 4);
    mutableBuffer.mutableDataU()[0] = 99;
    EXPECT_EQ(mutableBuffer.dataU()[0], 99);
}

TEST(RTCVideoFrame, TimesRotationAndI420Copies) {
    auto frame = RTCVideoFrame::Create(makeBuffer(64, 32, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange), 90,
                                       123456789);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->timeStamp(), 0);
    frame->setTimeStamp(1234);
    EXPECT_EQ(frame->width(), 64);
    auto i420 = frame->newI420VideoFrame();
    ASSERT_NE(i420, nullptr);
    // The I420 copy keeps rotation and capture time but not the timestamp: the 1234 set above is
    // back to 0.
    EXPECT_EQ(i420->timeStamp(), 0);
    EXPECT_EQ(i420->rotation(), 90);
    EXPECT_EQ(i420->timeStampNs(), 123456789);
    EXPECT_NE(dynamic_cast<RTCI420Buffer*>(i420->buffer().get()), nullptr);

    auto scaled = RTCVideoFrame::Create(makeBuffer(64, 32, kCVPixelFormatType_32BGRA), 32, 16, 64, 32, 0, 0, 0, 5);
    EXPECT_EQ(scaled->width(), 32);
    // A crop corner of 2 with a width of 64 passes the edge of a 64-pixel buffer. The wrapper
    // cannot be made, so there is no frame either.
    EXPECT_EQ(RTCVideoFrame::Create(makeBuffer(64, 32, kCVPixelFormatType_32BGRA), 32, 16, 64, 32, 2, 0, 0, 5),
              nullptr);
}
