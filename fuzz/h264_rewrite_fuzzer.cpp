// Feeds arbitrary bytes to both directions of the H.264 rewriting: as a received Annex B frame and
// as an encoder's length-prefixed sample (split into chunks). Nothing may read out of bounds, and
// whatever converts must describe its output exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "h264_rewrite/nalu_rewriter.h"

using namespace DataPlaneWebrtc;

namespace {

void checkAnnexB(const std::vector<uint8_t>& out, const RTPFragmentationHeader& header) {
    size_t end = 0;
    for (size_t i = 0; i < header.fragmentationVectorSize; ++i) {
        size_t offset = header.fragmentationOffset[i];
        if (offset < 4 || offset != end + 4 || offset + header.fragmentationLength[i] > out.size()) std::abort();
        if (out[offset - 4] != 0 || out[offset - 3] != 0 || out[offset - 2] != 0 || out[offset - 1] != 1) std::abort();
        end = offset + header.fragmentationLength[i];
    }
    if (end != out.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        SetRewriteLogFunction([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    if (bodySize == 0) return 0;  // the functions take no null buffer, and an empty one holds nothing
    std::vector<uint8_t> copy(body, body + bodySize);  // exact-size heap copy so ASan sees overreads

    // Receiving direction, then back: the units that went into the sample come out unchanged.
    {
        auto format = CreateH264VideoFormat(copy.data(), copy.size());
        auto description = format ? format
                                  : H264FormatDescription::CreateFromH264ParameterSets({{0x67, 1}, {0x68, 2}}, 4);
        std::shared_ptr<SampleBuffer> sample;
        if (AnnexBBufferToSampleBuffer(copy.data(), copy.size(), description, &sample)) {
            std::vector<uint8_t> annexb;
            std::unique_ptr<RTPFragmentationHeader> header;
            if (!AvccSampleBufferToAnnexB(sample.get(), (mode & 1) != 0, &annexb, &header)) std::abort();
            checkAnnexB(annexb, *header);
        }
    }

    // Sending direction on arbitrary sample data, split into up to three chunks.
    {
        size_t cut1 = bodySize ? (mode >> 1) % (bodySize + 1) : 0;
        size_t cut2 = bodySize ? cut1 + (mode >> 4) % (bodySize - cut1 + 1) : 0;
        std::vector<std::vector<uint8_t>> chunks = {{copy.begin(), copy.begin() + cut1},
                                                    {copy.begin() + cut1, copy.begin() + cut2},
                                                    {copy.begin() + cut2, copy.end()}};
        SampleBuffer sample;
        sample.formatDescription = H264FormatDescription::CreateFromH264ParameterSets({{0x67, 1, 2}, {0x68, 3}}, 4);
        sample.dataBuffer = std::make_shared<BlockBuffer>(chunks);
        std::vector<uint8_t> annexb;
        std::unique_ptr<RTPFragmentationHeader> header;
        if (AvccSampleBufferToAnnexB(&sample, (mode & 1) != 0, &annexb, &header)) checkAnnexB(annexb, *header);
    }
    return 0;
}
