/*
 * Rewrites H.264 frames between start codes and 4-byte length prefixes. On the way out, the
 * prefixes are walked one by one and each unit is appended behind a start code while its payload
 * offset and length are noted for the fragmentation header. On the way in, one scan finds all
 * units, the first SPS and the PPS after it are set aside, and the rest are written into a block
 * sized beforehand. Malformed input is logged and returns false or null, whereas null arguments
 * and an unsuitable format description abort the process.
 */
#include "h264_rewrite/nalu_rewriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace DataPlaneWebrtc {
namespace {

// Guards gLogFunction, which one thread may replace while another is logging.
std::mutex gLogMutex;
RewriteLogFunction gLogFunction;

void logError(const std::string& text) {
    // The hook is copied under the lock and called after it is released, so a hook that itself
    // calls SetRewriteLogFunction does not deadlock.
    RewriteLogFunction function;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        function = gLogFunction;
    }
    if (function) {
        function(text);
    } else {
        std::fprintf(stderr, "(nalu_rewriter) %s\n", text.c_str());
    }
}

// A null pointer argument is a caller's programming error: stop, naming the argument.
void checkNotNull(const void* pointer, const char* name) {
    if (!pointer) {
        std::fprintf(stderr, "Check failed: %s\n", name);
        std::abort();
    }
}

// Each byte is widened before shifting, as a promoted int would overflow for a top byte of 0x80 or
// more. The bytes 00 00 03 E8 give 1000.
uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The SPS at the reader's position and the first PPS after it, by type. On success the reader
// stands just after the SPS, and spsIndex/ppsIndex name the two units.
bool readParameterSets(AnnexBNaluReader& reader, const uint8_t** sps, size_t* spsSize, const uint8_t** pps,
                       size_t* ppsSize, size_t* spsIndex, size_t* ppsIndex) {
    *spsIndex = reader.position();
    if (!reader.ReadNextNalu(sps, spsSize)) {
        logError("Failed to read SPS");
        return false;
    }
    const auto& units = reader.units();
    // Searches by index and leaves the reader where it is. Units between the SPS and the PPS, such
    // as an SEI, are passed over.
    for (size_t i = *spsIndex + 1; i < units.size(); ++i) {
        const auto& unit = units[i];
        if (unit.payload_size > 0 && H264::ParseNaluType(reader.data()[unit.payload_start_offset]) == H264::kPps) {
            *pps = reader.data() + unit.payload_start_offset;
            *ppsSize = unit.payload_size;
            *ppsIndex = i;
            return true;
        }
    }
    logError("Failed to read PPS");
    return false;
}

}  // namespace

namespace H264 {
// Scans for 00 00 01 by looking at the third byte of each window first, which often allows a jump
// of three. A unit's size is only known once the next start code is found, so each find completes
// the unit before it and the last one is closed after the loop. For 00 00 00 01 05 06 00 00 01 07
// the result is a unit with payload at 4, size 2, and one with payload at 9, size 1.
std::vector<NaluIndex> FindNaluIndices(const uint8_t* buffer, size_t size) {
    std::vector<NaluIndex> sequences;
    constexpr size_t kShortStartCode = 3;
    if (size < kShortStartCode) return sequences;
    // The early return keeps this from wrapping. Stopping before end leaves at least one payload
    // byte after any start code found.
    const size_t end = size - kShortStartCode;
    for (size_t i = 0; i < end;) {
        if (buffer[i + 2] > 1) {
            // A byte above 1 cannot belong to a start code, so no window containing it can match.
            i += 3;
        } else if (buffer[i + 2] == 1) {
            if (buffer[i + 1] == 0 && buffer[i] == 0) {
                NaluIndex index = {i, i + 3, 0};
                // Takes in the leading zero of a 4-byte start code. This cannot reach back into
                // the previous start code, because that one ends in 01, so the size computed below
                // never goes negative.
                if (index.start_offset > 0 && buffer[index.start_offset - 1] == 0) --index.start_offset;
                if (!sequences.empty())
                    sequences.back().payload_size = index.start_offset - sequences.back().payload_start_offset;
                sequences.push_back(index);
            }
            // A 01 can only be the last byte of a start code, so the next one begins after it at
            // the earliest, whether or not this window matched.
            i += 3;
        } else {
            ++i;
        }
    }
    if (!sequences.empty()) sequences.back().payload_size = size - sequences.back().payload_start_offset;
    return sequences;
}
}  // namespace H264

void SetRewriteLogFunction(RewriteLogFunction function) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogFunction = std::move(function);
}

bool AvccSampleBufferToAnnexB(const SampleBuffer* avccSampleBuffer, bool isKeyframe,
                              std::vector<uint8_t>* annexbBuffer,
                              std::unique_ptr<RTPFragmentationHeader>* outHeader) {
    checkNotNull(avccSampleBuffer, "avcc_sample_buffer");
    checkNotNull(annexbBuffer, "annexb_buffer");
    checkNotNull(outHeader, "out_header");
    outHeader->reset();

    const H264FormatDescription* description = avccSampleBuffer->formatDescription.get();
    if (!description) {
        logError("Failed to get sample buffer's description.");
        return false;
    }
    size_t paramSetCount = 0;
    int naluHeaderSize = 0;
    // With data and size null the index is not checked; this call only fetches the count and the
    // prefix width.
    if (description->GetH264ParameterSetAtIndex(0, nullptr, nullptr, &paramSetCount, &naluHeaderSize) !=
        kMediaNoErr) {
        logError("Failed to get parameter set.");
        return false;
    }
    if (naluHeaderSize != static_cast<int>(kAvccHeaderByteSize)) {
        std::fprintf(stderr, "Check failed: nalu_header_size == kAvccHeaderByteSize\n");
        std::abort();
    }
    if (paramSetCount != 2) {
        std::fprintf(stderr, "Check failed: param_set_count == 2\n");
        std::abort();
    }

    // Drops the previous frame's bytes but keeps the allocation, so a buffer reused from frame to
    // frame seldom has to grow.
    annexbBuffer->clear();
    std::vector<size_t> fragOffsets;
    std::vector<size_t> fragLengths;
    size_t offset = 0;
    // Keeps offset equal to the size of annexbBuffer, and records where the payload starts, not
    // its start code. An SPS of 10 bytes, a PPS of 4 and a picture of 1000 yield (4, 10), (18, 4)
    // and (26, 1000).
    auto appendUnit = [&](const uint8_t* data, size_t size) {
        annexbBuffer->insert(annexbBuffer->end(), std::begin(kAnnexBStartCode), std::end(kAnnexBStartCode));
        annexbBuffer->insert(annexbBuffer->end(), data, data + size);
        fragOffsets.push_back(offset + sizeof(kAnnexBStartCode));
        fragLengths.push_back(size);
        offset += sizeof(kAnnexBStartCode) + size;
    };

    // The parameter sets must precede the picture that needs them, so they are appended before any
    // sample data, in the description's order.
    if (isKeyframe) {
        for (size_t i = 0; i < paramSetCount; ++i) {
            const uint8_t* set = nullptr;
            size_t setSize = 0;
            if (description->GetH264ParameterSetAtIndex(i, &set, &setSize, nullptr, nullptr) != kMediaNoErr) {
                logError("Failed to get parameter set.");
                return false;
            }
            appendUnit(set, setSize);
        }
    }

    if (!avccSampleBuffer->dataBuffer) {
        logError("Failed to get sample buffer's block buffer.");
        return false;
    }
    std::shared_ptr<BlockBuffer> block = avccSampleBuffer->dataBuffer;
    // (0, 0) asks about the whole block. The loop below steps through it with one pointer, so a
    // block in several chunks is copied into one first; a unit or even a prefix may straddle two
    // chunks.
    if (!block->IsRangeContiguous(0, 0)) block = block->CreateContiguous();

    size_t totalLength = 0;
    uint8_t* data = nullptr;
    // An empty block passes here with length 0. The loop is then skipped and the call succeeds,
    // with no units for a delta frame.
    if (block->GetDataPointer(0, nullptr, &totalLength, &data) != kMediaNoErr) {
        logError("Failed to get block buffer data.");
        return false;
    }

    // The prefixes come from our own encoder session, but a wrong one must never make us read past
    // the sample: every length is checked against what is left.
    size_t remaining = totalLength;
    const uint8_t* position = data;
    while (remaining > 0) {
        if (remaining < kAvccHeaderByteSize) {
            logError("Truncated NAL unit length prefix in encoded sample.");
            return false;
        }
        uint32_t length = readBigEndian32(position);
        // Subtracting from remaining, known to be at least 4, avoids the sum 4 + length, which
        // could wrap with a 32-bit size_t for a prefix such as FF FF FF FF.
        if (length > remaining - kAvccHeaderByteSize) {
            logError("NAL unit length prefix larger than the encoded sample.");
            return false;
        }
        // A zero length is accepted and produces a bare start code with an entry of length 0.
        appendUnit(position + kAvccHeaderByteSize, length);
        remaining -= kAvccHeaderByteSize + length;
        position += kAvccHeaderByteSize + length;
    }

    auto header = std::make_unique<RTPFragmentationHeader>();
    // The parameter sets of a key frame count towards the limit too.
    if (!header->VerifyAndAllocateFragmentationHeader(fragOffsets.size())) {
        logError("Too many NAL units in encoded sample.");
        return false;
    }
    for (size_t i = 0; i < fragOffsets.size(); ++i) {
        header->fragmentationOffset[i] = fragOffsets[i];
        header->fragmentationLength[i] = fragLengths[i];
        header->fragmentationPlType[i] = 0;
        header->fragmentationTimeDiff[i] = 0;
    }
    *outHeader = std::move(header);
    return true;
}

bool AnnexBBufferToSampleBuffer(const uint8_t* annexbBuffer, size_t annexbBufferSize,
                                std::shared_ptr<const H264FormatDescription> videoFormat,
                                std::shared_ptr<SampleBuffer>* outSampleBuffer) {
    checkNotNull(annexbBuffer, "annexb_buffer");
    checkNotNull(outSampleBuffer, "out_sample_buffer");
    checkNotNull(videoFormat.get(), "video_format");
    outSampleBuffer->reset();

    AnnexBNaluReader reader(annexbBuffer, annexbBufferSize);
    const auto& units = reader.units();
    size_t first = 0;
    // units.size() stands for "none": the loops below never reach it, so no unit is skipped when
    // the frame has no SPS.
    size_t spsIndex = units.size();
    size_t ppsIndex = units.size();
    if (reader.SeekToNaluOfType(H264::kSps)) {
        const uint8_t* sps;
        const uint8_t* pps;
        size_t spsSize, ppsSize;
        // The sets found here only decide which units are left out. They are not compared with
        // videoFormat, so the caller has to pass a description that fits the frame.
        if (!readParameterSets(reader, &sps, &spsSize, &pps, &ppsSize, &spsIndex, &ppsIndex)) return false;
        first = spsIndex + 1;
    } else {
        reader.Rewind();
    }

    // Size the block from the units it will hold: a 3-byte start code in the input must not cost
    // the last unit its room.
    size_t blockSize = 0;
    for (size_t i = first; i < units.size(); ++i) {
        // Must match the skip in the writing loop, or the block size and the bytes written
        // disagree. Only this one PPS is left out; later parameter sets stay in the sample.
        if (i == ppsIndex) continue;
        blockSize += kAvccHeaderByteSize + units[i].payload_size;
    }
    // Zero means no unit is left, since even an empty unit costs its 4-byte prefix.
    if (blockSize == 0) {
        logError("Failed to create block buffer.");
        return false;
    }
    auto block = BlockBuffer::CreateWithLength(blockSize);
    uint8_t* blockData = nullptr;
    size_t blockLength = 0;
    if (block->GetDataPointer(0, nullptr, &blockLength, &blockData) != kMediaNoErr) {
        logError("Failed to get block buffer data pointer.");
        return false;
    }
    AvccNaluWriter writer(blockData, blockLength);
    for (size_t i = first; i < units.size(); ++i) {
        if (i == ppsIndex) continue;
        if (!writer.AppendNalu(annexbBuffer + units[i].payload_start_offset, units[i].payload_size)) {
            logError("Failed to write NAL unit into block buffer.");
            return false;
        }
    }

    auto sample = std::make_shared<SampleBuffer>();
    sample->formatDescription = std::move(videoFormat);
    sample->dataBuffer = std::move(block);
    sample->dataReady = true;
    sample->numSamples = 1;
    *outSampleBuffer = std::move(sample);
    return true;
}

std::shared_ptr<const H264FormatDescription> CreateH264VideoFormat(const uint8_t* annexbBuffer,
                                                                   size_t annexbBufferSize) {
    checkNotNull(annexbBuffer, "annexb_buffer");
    AnnexBNaluReader reader(annexbBuffer, annexbBufferSize);
    // A frame without an SPS is ordinary, so nothing is logged, unlike an SPS whose PPS is absent.
    if (!reader.SeekToNaluOfType(H264::kSps)) return nullptr;
    const uint8_t* sps;
    const uint8_t* pps;
    size_t spsSize, ppsSize, spsIndex, ppsIndex;
    if (!readParameterSets(reader, &sps, &spsSize, &pps, &ppsSize, &spsIndex, &ppsIndex)) return nullptr;
    // Copies both sets, so the description does not depend on the frame's memory. Neither can be
    // empty, because both searches skip units without payload.
    auto description = H264FormatDescription::CreateFromH264ParameterSets(
        {std::vector<uint8_t>(sps, sps + spsSize), std::vector<uint8_t>(pps, pps + ppsSize)},
        static_cast<int>(kAvccHeaderByteSize));
    if (!description) logError("Failed to create video format description.");
    return description;
}

AnnexBNaluReader::AnnexBNaluReader(const uint8_t* annexbBuffer, size_t length)
    : mStart(annexbBuffer), mLength(length) {
    checkNotNull(annexbBuffer, "annexb_buffer");
    mOffsets = H264::FindNaluIndices(annexbBuffer, length);
}

// Hands out a pointer into the input, not a copy. An empty unit returns true with length 0, so
// loops must test the result and not the length.
bool AnnexBNaluReader::ReadNextNalu(const uint8_t** outNalu, size_t* outLength) {
    checkNotNull(outNalu, "out_nalu");
    checkNotNull(outLength, "out_length");
    *outNalu = nullptr;
    *outLength = 0;
    if (mPosition >= mOffsets.size()) return false;
    *outNalu = mStart + mOffsets[mPosition].payload_start_offset;
    *outLength = mOffsets[mPosition].payload_size;
    ++mPosition;
    return true;
}

bool AnnexBNaluReader::SeekToNaluOfType(uint8_t type) {
    for (; mPosition < mOffsets.size(); ++mPosition) {
        const auto& unit = mOffsets[mPosition];
        // An empty unit has no header byte; reading one would hit the next start code or run past
        // the input.
        if (unit.payload_size < 1) continue;
        if (H264::ParseNaluType(mStart[unit.payload_start_offset]) == type) return true;
    }
    return false;
}

void AnnexBNaluReader::Rewind() { mPosition = 0; }

size_t AnnexBNaluReader::BytesRemaining() const {
    if (mPosition >= mOffsets.size()) return 0;
    return mLength - mOffsets[mPosition].start_offset;
}

AvccNaluWriter::AvccNaluWriter(uint8_t* avccBuffer, size_t length) : mStart(avccBuffer), mLength(length) {
    checkNotNull(avccBuffer, "avcc_buffer");
}

bool AvccNaluWriter::AppendNalu(const uint8_t* data, size_t size) {
    // Written as two subtractions because size + 4 could wrap. With 10 bytes free, a 6-byte unit
    // leaves exactly 4 for the prefix and fits, while 7 leaves 3 and is refused.
    if (size > SpaceRemaining() || SpaceRemaining() - size < kAvccHeaderByteSize) return false;
    // The prefix has 32 bits, so a larger size would be cut off silently.
    if (size > 0xFFFFFFFFu) return false;
    uint8_t* out = mStart + mOffset;
    out[0] = uint8_t(size >> 24);
    out[1] = uint8_t(size >> 16);
    out[2] = uint8_t(size >> 8);
    out[3] = uint8_t(size);
    // memcpy must not be given a null pointer even for zero bytes, and an empty unit may come with
    // one.
    if (size) std::memcpy(out + kAvccHeaderByteSize, data, size);
    mOffset += kAvccHeaderByteSize + size;
    return true;
}

}  // namespace DataPlaneWebrtc
