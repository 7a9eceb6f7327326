/*
 * Implements the containers that carry length-prefixed H.264 between the sessions and the
 * rewriter. The block buffer's methods treat its chunks as one run of bytes and walk them with a
 * running chunk start to turn a block offset into a place in a chunk. Arguments out of range are
 * reported through the return value.
 */
#include "h264_rewrite/media_types.h"

#include <cstring>

namespace DataPlaneWebrtc {

std::shared_ptr<const H264FormatDescription> H264FormatDescription::CreateFromH264ParameterSets(
    const std::vector<std::vector<uint8_t>>& parameterSets, int naluHeaderLength) {
    if (parameterSets.empty()) return nullptr;
    for (const auto& set : parameterSets) {
        if (set.empty()) return nullptr;
    }
    if (naluHeaderLength != 1 && naluHeaderLength != 2 && naluHeaderLength != 4) return nullptr;
    return std::shared_ptr<const H264FormatDescription>(
        new H264FormatDescription(parameterSets, naluHeaderLength));
}

int H264FormatDescription::GetH264ParameterSetAtIndex(size_t index, const uint8_t** data, size_t* size,
                                                      size_t* count, int* naluHeaderLength) const {
    if (count) *count = mParameterSets.size();
    if (naluHeaderLength) *naluHeaderLength = mNaluHeaderLength;
    // The count and prefix width are already filled in here, so a caller can learn them with any
    // index, even one out of range.
    if (data || size) {
        if (index >= mParameterSets.size()) return kMediaOutOfRangeErr;
        if (data) *data = mParameterSets[index].data();
        if (size) *size = mParameterSets[index].size();
    }
    return kMediaNoErr;
}

std::shared_ptr<BlockBuffer> BlockBuffer::CreateWithLength(size_t length) {
    return std::make_shared<BlockBuffer>(std::vector<uint8_t>(length, 0));
}

size_t BlockBuffer::GetDataLength() const {
    size_t total = 0;
    for (const auto& chunk : mChunks) total += chunk.size();
    return total;
}

bool BlockBuffer::IsRangeContiguous(size_t offset, size_t length) const {
    size_t total = GetDataLength();
    if (offset > total) return false;
    if (length == 0) length = total - offset;
    if (length == 0) return true;
    // Compared by subtraction because offset + length could wrap; offset <= total is known by now.
    if (length > total - offset) return false;
    size_t chunkStart = 0;
    for (const auto& chunk : mChunks) {
        // The first chunk that ends beyond offset holds it, and it alone decides. With chunks of 3
        // and 2 bytes, range (2, 2) starts in the first but needs to reach 4, past its end at 3.
        if (offset < chunkStart + chunk.size()) return offset + length <= chunkStart + chunk.size();
        chunkStart += chunk.size();
    }
    return false;
}

std::shared_ptr<BlockBuffer> BlockBuffer::CreateContiguous() const {
    std::vector<uint8_t> all;
    all.reserve(GetDataLength());
    for (const auto& chunk : mChunks) all.insert(all.end(), chunk.begin(), chunk.end());
    return std::make_shared<BlockBuffer>(std::move(all));
}

int BlockBuffer::GetDataPointer(size_t offset, size_t* lengthAtOffset, size_t* totalLength, uint8_t** data) {
    size_t total = GetDataLength();
    if (totalLength) *totalLength = total;
    if (lengthAtOffset) *lengthAtOffset = 0;
    if (data) *data = nullptr;
    if (offset > total) return kMediaOutOfRangeErr;
    size_t chunkStart = 0;
    for (auto& chunk : mChunks) {
        // Empty chunks never match. For chunks of 3 and 2 bytes, offset 4 lands in the second: one
        // byte is available, at index 1.
        if (offset < chunkStart + chunk.size()) {
            if (lengthAtOffset) *lengthAtOffset = chunkStart + chunk.size() - offset;
            if (data) *data = chunk.data() + (offset - chunkStart);
            return kMediaNoErr;
        }
        chunkStart += chunk.size();
    }
    // offset == total: an empty range at the end. Hand out a valid (non-null) pointer to nothing.
    static uint8_t empty;
    // An empty vector's data() may be null, hence the static byte.
    if (data) *data = mChunks.empty() || mChunks.back().empty() ? &empty : mChunks.back().data() + mChunks.back().size();
    return kMediaNoErr;
}

bool RTPFragmentationHeader::VerifyAndAllocateFragmentationHeader(size_t size) {
    // Checked before the lists change and before the cast below, which would turn 65536 into 0.
    if (size > kMaxFragments) return false;
    fragmentationOffset.resize(size, 0);
    fragmentationLength.resize(size, 0);
    fragmentationTimeDiff.resize(size, 0);
    fragmentationPlType.resize(size, 0);
    fragmentationVectorSize = static_cast<uint16_t>(size);
    return true;
}

}  // namespace DataPlaneWebrtc
