// Conversion between Annex B H.264 (start codes, parameter sets in-band: what WebRTC sends and
// receives) and length-prefixed H.264 (4-byte big-endian lengths, parameter sets in the format
// description: what our encoder and decoder sessions speak). Stateless; safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "h264_rewrite/media_types.h"

namespace DataPlaneWebrtc {

constexpr uint8_t kAnnexBStartCode[] = {0, 0, 0, 1};
constexpr size_t kAvccHeaderByteSize = 4;

namespace H264 {
enum NaluType : uint8_t { kSlice = 1, kIdr = 5, kSei = 6, kSps = 7, kPps = 8, kAud = 9 };

struct NaluIndex {
    size_t start_offset;          // first byte of the start code
    size_t payload_start_offset;  // first byte after the start code
    size_t payload_size;          // up to the next start code or the end
};

// Start codes are 00 00 01, with one 00 before them counted in (00 00 00 01). Input shorter than
// 4 bytes holds no unit; a start code that ends the input is not one.
std::vector<NaluIndex> FindNaluIndices(const uint8_t* buffer, size_t size);
inline uint8_t ParseNaluType(uint8_t firstPayloadByte) { return firstPayloadByte & 0x1F; }
}  // namespace H264

// Failures are logged through this hook (error level); the WebRTC side installs one that forwards to
// its logging. Without one, lines go to standard error.
using RewriteLogFunction = std::function<void(const std::string&)>;
void SetRewriteLogFunction(RewriteLogFunction function);

// One encoded sample -> Annex B bytes (overwritten; capacity kept) and a header describing every
// unit. Key frames get the description's SPS and PPS in front. False on any failure; outHeader is
// then empty and annexbBuffer meaningless.
bool AvccSampleBufferToAnnexB(const SampleBuffer* avccSampleBuffer, bool isKeyframe,
                              std::vector<uint8_t>* annexbBuffer,
                              std::unique_ptr<RTPFragmentationHeader>* outHeader);

// One received Annex B frame -> a one-sample buffer carrying videoFormat. The SPS, its PPS and what
// comes before the SPS stay out of the sample (they live in the description).
bool AnnexBBufferToSampleBuffer(const uint8_t* annexbBuffer, size_t annexbBufferSize,
                                std::shared_ptr<const H264FormatDescription> videoFormat,
                                std::shared_ptr<SampleBuffer>* outSampleBuffer);

// The description for the first SPS of the frame and the first PPS after it; null (nothing
// logged) when the frame has no SPS.
std::shared_ptr<const H264FormatDescription> CreateH264VideoFormat(const uint8_t* annexbBuffer,
                                                                   size_t annexbBufferSize);

// Walks the units of an Annex B buffer that outlives it.
class AnnexBNaluReader {
public:
    AnnexBNaluReader(const uint8_t* annexbBuffer, size_t length);
    // The next unit's payload (start code excluded); false at the end.
    bool ReadNextNalu(const uint8_t** outNalu, size_t* outLength);
    // Moves to the first non-empty unit of that type from here on, staying on it; false at the end.
    bool SeekToNaluOfType(uint8_t type);
    void Rewind();
    // Bytes from the current unit's start code to the end of the input; 0 at the end.
    size_t BytesRemaining() const;

    // Index of the current unit in units(); units().size() at the end.
    size_t position() const { return mPosition; }
    const std::vector<H264::NaluIndex>& units() const { return mOffsets; }
    const uint8_t* data() const { return mStart; }

private:
    const uint8_t* mStart;
    size_t mLength;
    std::vector<H264::NaluIndex> mOffsets;
    size_t mPosition = 0;
};

// Writes length-prefixed units into a block it does not own.
class AvccNaluWriter {
public:
    AvccNaluWriter(uint8_t* avccBuffer, size_t length);
    // False, writing nothing, when the unit and its prefix do not fit.
    bool AppendNalu(const uint8_t* data, size_t size);
    size_t SpaceRemaining() const { return mLength - mOffset; }

private:
    uint8_t* mStart;
    size_t mOffset = 0;
    size_t mLength;
};

}  // namespace DataPlaneWebrtc
