// Containers of length-prefixed H.264 as our encoder and decoder sessions exchange them: a format
// description that keeps the parameter sets apart, a block of sample bytes that may arrive in several
// chunks, and a sample that ties the two together. Plus the fragmentation header that tells the RTP
// packetiser where each NAL unit lies in Annex B output. No WebRTC here, so the bitstream code can be
// fuzzed in the core-only build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace DataPlaneWebrtc {

// Status codes of the containers below: 0 is success, anything else a failure (as the platform
// media framework the codec layer was written against reports them).
constexpr int kMediaNoErr = 0;
constexpr int kMediaParamErr = -12710;
constexpr int kMediaOutOfRangeErr = -12711;

// H.264 decoder configuration: the parameter sets (SPS first, then PPS) and the width of the length
// prefix in the sample data.
class H264FormatDescription {
public:
    // Fails (null) without parameter sets, with an empty one, or with a prefix width other than 1, 2 or 4.
    static std::shared_ptr<const H264FormatDescription> CreateFromH264ParameterSets(
        const std::vector<std::vector<uint8_t>>& parameterSets, int naluHeaderLength);

    // Like the platform call: any out pointer may be null; index is only checked when data or size is
    // asked for. Returns kMediaNoErr or kMediaOutOfRangeErr.
    int GetH264ParameterSetAtIndex(size_t index, const uint8_t** data, size_t* size, size_t* count,
                                   int* naluHeaderLength) const;

    const std::vector<std::vector<uint8_t>>& parameterSets() const { return mParameterSets; }
    int naluHeaderLength() const { return mNaluHeaderLength; }
    bool operator==(const H264FormatDescription& other) const {
        return mParameterSets == other.mParameterSets && mNaluHeaderLength == other.mNaluHeaderLength;
    }

private:
    H264FormatDescription(std::vector<std::vector<uint8_t>> sets, int length)
        : mParameterSets(std::move(sets)), mNaluHeaderLength(length) {}
    std::vector<std::vector<uint8_t>> mParameterSets;
    int mNaluHeaderLength;
};

// Sample bytes, held as one or more chunks. An encoder may hand its output over in pieces; readers
// that need one span ask for a contiguous copy first.
class BlockBuffer {
public:
    BlockBuffer() = default;
    explicit BlockBuffer(std::vector<uint8_t> bytes) { mChunks.push_back(std::move(bytes)); }
    explicit BlockBuffer(std::vector<std::vector<uint8_t>> chunks) : mChunks(std::move(chunks)) {}

    // A block of length bytes, zero-filled, in one chunk.
    static std::shared_ptr<BlockBuffer> CreateWithLength(size_t length);

    size_t GetDataLength() const;
    // True when [offset, offset + length) lies in one chunk; length 0 means "to the end".
    bool IsRangeContiguous(size_t offset, size_t length) const;
    // A new block with the same bytes in one chunk.
    std::shared_ptr<BlockBuffer> CreateContiguous() const;
    // Pointer to the byte at offset and the bytes available from there in its chunk, and the block's
    // total length. Returns kMediaNoErr or kMediaOutOfRangeErr (offset beyond the data).
    int GetDataPointer(size_t offset, size_t* lengthAtOffset, size_t* totalLength, uint8_t** data);

    const std::vector<std::vector<uint8_t>>& chunks() const { return mChunks; }

private:
    std::vector<std::vector<uint8_t>> mChunks;
};

// Per-sample attachments an encoder sets: a sample that is not a sync sample is no key frame.
struct SampleAttachments {
    bool notSync = false;
};

// One encoded picture in length-prefixed form, with the description that decodes it.
struct SampleBuffer {
    std::shared_ptr<const H264FormatDescription> formatDescription;
    std::shared_ptr<BlockBuffer> dataBuffer;
    bool dataReady = true;
    size_t numSamples = 1;
    // Empty: no attachments at all.
    std::vector<SampleAttachments> sampleAttachments;
    // Presentation time in milliseconds, when the sample carries one.
    std::optional<int64_t> presentationTimeMs;
};

// Where each NAL unit of an Annex B frame lies: entry i describes unit i.
class RTPFragmentationHeader {
public:
    static constexpr size_t kMaxFragments = 65535;

    // Sizes the four lists to size entries (new entries zero). Refuses more than 65535 entries.
    bool VerifyAndAllocateFragmentationHeader(size_t size);
    uint16_t fragmentationVectorSize = 0;
    std::vector<size_t> fragmentationOffset;
    std::vector<size_t> fragmentationLength;
    std::vector<uint16_t> fragmentationTimeDiff;
    std::vector<uint8_t> fragmentationPlType;
};

}  // namespace DataPlaneWebrtc
