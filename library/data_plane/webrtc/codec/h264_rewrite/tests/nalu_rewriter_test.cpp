/*
 * Tests the rewriter in both directions, then its reader, writer and containers. Small helpers
 * build units, prefix them or put start codes before them, so expected bytes are assembled
 * independently of the code under test. Two tables drive the conversions: each row gives an input
 * and either the exact output or the one line that must be logged. A capture object installs
 * itself as the global log hook for as long as it lives, so only one should exist at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "h264_rewrite/nalu_rewriter.h"

using namespace DataPlaneWebrtc;
using Bytes = std::vector<uint8_t>;

namespace {

// A unit of the given type: the header byte, then filler up to size bytes in all.
Bytes unit(uint8_t type, size_t size, uint8_t fill = 0xAB) {
    // The size includes the header byte, and size 0 gives an empty unit. The default filler 0xAB
    // is above 1, so a payload cannot imitate a start code.
    Bytes b(size, fill);
    if (size) b[0] = type;
    return b;
}

Bytes prefixed(const Bytes& payload) {
    Bytes out = {uint8_t(payload.size() >> 24), uint8_t(payload.size() >> 16), uint8_t(payload.size() >> 8),
                 uint8_t(payload.size())};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Any length other than 4 gives 3-byte start codes, the form that makes a length-prefixed unit one
// byte longer than its source.
Bytes annexB(const std::vector<Bytes>& units, size_t startCodeLength = 4) {
    Bytes out;
    for (const auto& u : units) {
        if (startCodeLength == 4) out.push_back(0);
        out.insert(out.end(), {0, 0, 1});
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

Bytes concat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class LogCapture {
public:
    LogCapture() {
        // The hook holds a pointer to this object, so the destructor has to remove it before lines
        // goes away.
        SetRewriteLogFunction([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { SetRewriteLogFunction(nullptr); }
    std::vector<std::string> lines;
};

const Bytes kSps = unit(7, 10);
const Bytes kPps = unit(8, 4);

// Two sets and a width of 4 are what AvccSampleBufferToAnnexB insists on; anything else would
// abort the test program.
std::shared_ptr<const H264FormatDescription> description() {
    return H264FormatDescription::CreateFromH264ParameterSets({kSps, kPps}, 4);
}

SampleBuffer sampleOf(std::shared_ptr<const H264FormatDescription> format, std::shared_ptr<BlockBuffer> data) {
    SampleBuffer sample;
    sample.formatDescription = std::move(format);
    sample.dataBuffer = std::move(data);
    return sample;
}

}  // namespace

struct AvccCase {
    const char* name;
    bool keyframe;
    std::vector<Bytes> chunks;  // the sample data, possibly split
    bool ok;
    Bytes expected;  // Annex B output when ok
    std::vector<std::pair<size_t, size_t>> fragments;
    const char* error;  // logged line when not ok
};

TEST(AvccToAnnexB, TableOfSamples) {
    const Bytes slice = unit(1, 1000);
    const Bytes idr = unit(5, 1000);
    // 35 bytes: prefix 0-3, payload 4-10, prefix 11-14, payload 15-34. The multi-chunk row cuts at
    // 6, inside the first payload, and at 13, inside the second prefix.
    const Bytes twoUnits = concat({prefixed(unit(1, 7)), prefixed(unit(1, 20))});
    // Fragment offsets point past the start codes: two units of 7 and 20 bytes begin at 4 and at 4
    // + 7 + 4 = 15. In the truncated row the first unit is converted before the two stray bytes
    // are met, and the call must still fail as a whole.
    const std::vector<AvccCase> cases = {
        {"delta frame, one slice", false, {prefixed(slice)}, true, annexB({slice}), {{4, 1000}}, nullptr},
        {"key frame gets SPS and PPS in front", true, {prefixed(idr)}, true, annexB({kSps, kPps, idr}),
         {{4, 10}, {18, 4}, {26, 1000}}, nullptr},
        {"zero-length unit", false, {Bytes{0, 0, 0, 0}}, true, Bytes{0, 0, 0, 1}, {{4, 0}}, nullptr},
        {"two units", false, {twoUnits}, true, annexB({unit(1, 7), unit(1, 20)}), {{4, 7}, {15, 20}}, nullptr},
        {"multi-chunk block, split inside a unit and a prefix", false,
         {Bytes(twoUnits.begin(), twoUnits.begin() + 6), Bytes(twoUnits.begin() + 6, twoUnits.begin() + 13),
          Bytes(twoUnits.begin() + 13, twoUnits.end())},
         true, annexB({unit(1, 7), unit(1, 20)}), {{4, 7}, {15, 20}}, nullptr},
        {"empty sample of a delta frame", false, {Bytes{}}, true, Bytes{}, {}, nullptr},
        {"length prefix larger than the data", false, {Bytes{0, 0, 0, 9, 1, 2, 3}}, false, {}, {},
         "NAL unit length prefix larger than the encoded sample."},
        {"huge prefix must not wrap", false, {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1}}, false, {}, {},
         "NAL unit length prefix larger than the encoded sample."},
        {"truncated prefix after a unit", false, {concat({prefixed(unit(1, 3)), Bytes{0, 0}})}, false, {}, {},
         "Truncated NAL unit length prefix in encoded sample."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SampleBuffer sample = sampleOf(description(), std::make_shared<BlockBuffer>(c.chunks));
        std::vector<uint8_t> out = {9, 9, 9};  // stale bytes of the previous frame
        // Starts non-null, so finding null after a failure proves that the call cleared it.
        std::unique_ptr<RTPFragmentationHeader> header = std::make_unique<RTPFragmentationHeader>();
        ASSERT_EQ(AvccSampleBufferToAnnexB(&sample, c.keyframe, &out, &header), c.ok);
        if (!c.ok) {
            EXPECT_EQ(header, nullptr);
            // Asserted, not merely expected, because lines[0] is read next.
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0], c.error);
            continue;
        }
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(out, c.expected);
        ASSERT_NE(header, nullptr);
        // Stops here on a mismatch, since the loop indexes the header's lists by the expected
        // count.
        ASSERT_EQ(header->fragmentationVectorSize, c.fragments.size());
        for (size_t i = 0; i < c.fragments.size(); ++i) {
            EXPECT_EQ(header->fragmentationOffset[i], c.fragments[i].first) << i;
            EXPECT_EQ(header->fragmentationLength[i], c.fragments[i].second) << i;
            EXPECT_EQ(header->fragmentationTimeDiff[i], 0);
            EXPECT_EQ(header->fragmentationPlType[i], 0);
        }
    }
}

TEST(AvccToAnnexB, MissingPartsOfTheSampleFail) {
    LogCapture log;
    std::vector<uint8_t> out;
    std::unique_ptr<RTPFragmentationHeader> header;
    SampleBuffer noDescription = sampleOf(nullptr, std::make_shared<BlockBuffer>(prefixed(unit(1, 5))));
    EXPECT_FALSE(AvccSampleBufferToAnnexB(&noDescription, false, &out, &header));
    // Run as a key frame, so SPS and PPS are already in out when the absent data is noticed; the
    // header must stay null all the same.
    SampleBuffer noData = sampleOf(description(), nullptr);
    EXPECT_FALSE(AvccSampleBufferToAnnexB(&noData, true, &out, &header));
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Failed to get sample buffer's description.",
                                                   "Failed to get sample buffer's block buffer."}));
}

TEST(AvccToAnnexB, OutputBufferKeepsItsCapacity) {
    SampleBuffer sample = sampleOf(description(), std::make_shared<BlockBuffer>(prefixed(unit(1, 5000))));
    std::vector<uint8_t> out;
    std::unique_ptr<RTPFragmentationHeader> header;
    ASSERT_TRUE(AvccSampleBufferToAnnexB(&sample, false, &out, &header));
    // The first frame takes 5004 bytes and the second 104. An unchanged address shows that the
    // buffer was cleared and refilled without a new allocation.
    const uint8_t* storage = out.data();
    SampleBuffer smaller = sampleOf(description(), std::make_shared<BlockBuffer>(prefixed(unit(1, 100))));
    ASSERT_TRUE(AvccSampleBufferToAnnexB(&smaller, false, &out, &header));
    EXPECT_EQ(out.size(), 104u);
    EXPECT_EQ(out.data(), storage);
}

struct AnnexBCase {
    const char* name;
    Bytes input;
    bool ok;
    std::vector<Bytes> sampleUnits;  // what the sample must hold, in order
    const char* error;
};

TEST(AnnexBToSample, TableOfFrames) {
    const Bytes aud = unit(9, 2);
    const Bytes sei = unit(6, 5);
    const Bytes idr = unit(5, 300);
    const Bytes slice = unit(1, 40);
    // Units ahead of the SPS are dropped, while an SEI between SPS and PPS is kept. Rows with no
    // unit left to write, whether only parameter sets or no start code at all, end in the same
    // block buffer error because the computed size is 0.
    const std::vector<AnnexBCase> cases = {
        {"AUD, SPS, PPS, IDR: only the IDR", annexB({aud, kSps, kPps, idr}), true, {idr}, nullptr},
        {"SPS, SEI, PPS, IDR: the PPS is found by its type", annexB({kSps, sei, kPps, idr}), true, {sei, idr},
         nullptr},
        {"no SPS: every unit", annexB({slice, slice}), true, {slice, slice}, nullptr},
        {"3-byte start codes still fit", annexB({kSps, kPps, idr, slice}, 3), true, {idr, slice}, nullptr},
        {"mixed start codes", concat({annexB({slice}, 3), annexB({idr}, 4), annexB({slice}, 3)}), true,
         {slice, idr, slice}, nullptr},
        {"only SPS and PPS", annexB({kSps, kPps}), false, {}, "Failed to create block buffer."},
        {"SPS without a PPS", annexB({kSps, idr}), false, {}, "Failed to read PPS"},
        {"no start code", Bytes{1, 2, 3, 4, 5, 6}, false, {}, "Failed to create block buffer."},
        {"shorter than 4 bytes", Bytes{0, 0, 1}, false, {}, "Failed to create block buffer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto format = description();
        // Starts out set, so that the failing rows can show it being reset.
        std::shared_ptr<SampleBuffer> sample = std::make_shared<SampleBuffer>();
        ASSERT_EQ(AnnexBBufferToSampleBuffer(c.input.data(), c.input.size(), format, &sample), c.ok);
        if (!c.ok) {
            EXPECT_EQ(sample, nullptr);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0], c.error);
            continue;
        }
        ASSERT_NE(sample, nullptr);
        // Compares pointers: the sample must share the caller's description, not hold an equal
        // copy.
        EXPECT_EQ(sample->formatDescription, format);
        EXPECT_EQ(sample->numSamples, 1u);
        // Ensures that chunks()[0], compared below, is the whole data.
        ASSERT_TRUE(sample->dataBuffer->IsRangeContiguous(0, 0));
        Bytes expected;
        for (const auto& u : c.sampleUnits) expected = concat({expected, prefixed(u)});
        EXPECT_EQ(sample->dataBuffer->chunks()[0], expected);
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST(AnnexBToSample, FormatDescriptionFromTheFrame) {
    const Bytes sei = unit(6, 5);
    const Bytes idr = unit(5, 30);
    LogCapture log;
    // The SEI between the sets shows that the PPS is found by type, not by being next to the SPS.
    Bytes frame = annexB({unit(9, 2), kSps, sei, kPps, idr});
    auto format = CreateH264VideoFormat(frame.data(), frame.size());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->parameterSets(), (std::vector<Bytes>{kSps, kPps}));
    EXPECT_EQ(format->naluHeaderLength(), 4);

    Bytes noSps = annexB({idr});
    EXPECT_EQ(CreateH264VideoFormat(noSps.data(), noSps.size()), nullptr);
    Bytes garbage = {7, 7, 7};
    EXPECT_EQ(CreateH264VideoFormat(garbage.data(), garbage.size()), nullptr);
    EXPECT_TRUE(log.lines.empty());  // no SPS is not a failure

    Bytes noPps = annexB({kSps, idr});
    EXPECT_EQ(CreateH264VideoFormat(noPps.data(), noPps.size()), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Failed to read PPS"});
}

TEST(AnnexBNaluReader, WalksSeeksAndCounts) {
    const Bytes empty;  // a start code directly followed by another
    // Takes 9 + 4 + 10 + 7 = 30 bytes, each unit counted with its 4-byte start code.
    Bytes input = annexB({unit(1, 5), empty, unit(7, 6), unit(8, 3)});
    AnnexBNaluReader reader(input.data(), input.size());
    EXPECT_EQ(reader.BytesRemaining(), input.size());
    ASSERT_TRUE(reader.SeekToNaluOfType(7));
    // From the type 7 unit on: its start code and 6 bytes, then the last start code and 3 bytes.
    EXPECT_EQ(reader.BytesRemaining(), 4u + 6 + 4 + 3);
    EXPECT_TRUE(reader.SeekToNaluOfType(7));  // stays on the unit found
    const uint8_t* nalu;
    size_t length;
    ASSERT_TRUE(reader.ReadNextNalu(&nalu, &length));
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(nalu[0], 7);
    // The read moved past the only unit of type 7, so this search runs to the end and leaves the
    // reader there.
    EXPECT_FALSE(reader.SeekToNaluOfType(7));
    EXPECT_EQ(reader.BytesRemaining(), 0u);
    EXPECT_FALSE(reader.ReadNextNalu(&nalu, &length));
    EXPECT_EQ(nalu, nullptr);
    EXPECT_EQ(length, 0u);
    reader.Rewind();
    ASSERT_TRUE(reader.ReadNextNalu(&nalu, &length));
    EXPECT_EQ(length, 5u);
    ASSERT_TRUE(reader.ReadNextNalu(&nalu, &length));
    EXPECT_EQ(length, 0u);  // the empty unit is read, but never matched by type
}

TEST(AnnexBNaluReader, StartCodeRules) {
    struct Case {
        Bytes input;
        size_t units;
    } cases[] = {
        {{0, 0, 1}, 0},              // fewer than 4 bytes
        {{0, 0, 1, 5}, 1},           // the shortest unit
        {{5, 5, 0, 0, 1}, 0},        // a start code that ends the input
        {{0, 0, 0, 1, 5, 0, 0, 1, 6}, 2},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(H264::FindNaluIndices(c.input.data(), c.input.size()).size(), c.units);
    }
    // The first start code has four bytes and the second three, because the byte before it is 6,
    // not 0. The first payload is therefore the two bytes at 4 and 5.
    Bytes mixed = {0, 0, 0, 1, 5, 6, 0, 0, 1, 7};
    auto units = H264::FindNaluIndices(mixed.data(), mixed.size());
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].start_offset, 0u);
    EXPECT_EQ(units[0].payload_start_offset, 4u);
    EXPECT_EQ(units[0].payload_size, 2u);
    EXPECT_EQ(units[1].start_offset, 6u);
    EXPECT_EQ(units[1].payload_size, 1u);
}

TEST(AvccNaluWriter, RefusesWhatDoesNotFit) {
    Bytes block(10, 0xEE);
    AvccNaluWriter writer(block.data(), block.size());
    const uint8_t payload[] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(writer.AppendNalu(payload, 7));  // needs 11
    EXPECT_EQ(writer.SpaceRemaining(), 10u);
    // The refused unit left neither a prefix nor part of its payload behind.
    EXPECT_EQ(block, Bytes(10, 0xEE));
    EXPECT_TRUE(writer.AppendNalu(payload, 6));
    EXPECT_EQ(writer.SpaceRemaining(), 0u);
    EXPECT_EQ(block, (Bytes{0, 0, 0, 6, 1, 2, 3, 4, 5, 6}));
    // Even an empty unit needs 4 bytes for its prefix, and the block is full.
    EXPECT_FALSE(writer.AppendNalu(payload, 0));
}

TEST(MediaTypes, BlockBufferRangesAndDescriptions) {
    // Offsets 0 to 2 lie in the first chunk, 3 and 4 in the second.
    BlockBuffer block(std::vector<Bytes>{{1, 2, 3}, {4, 5}});
    EXPECT_EQ(block.GetDataLength(), 5u);
    EXPECT_TRUE(block.IsRangeContiguous(0, 3));
    EXPECT_FALSE(block.IsRangeContiguous(2, 2));
    // Length 0 means the rest of the block, here exactly the second chunk; from offset 0 the rest
    // spans both.
    EXPECT_TRUE(block.IsRangeContiguous(3, 0));
    EXPECT_FALSE(block.IsRangeContiguous(0, 0));
    EXPECT_EQ(block.CreateContiguous()->chunks(), std::vector<Bytes>{(Bytes{1, 2, 3, 4, 5})});
    uint8_t* data;
    size_t atOffset, total;
    ASSERT_EQ(block.GetDataPointer(4, &atOffset, &total, &data), kMediaNoErr);
    EXPECT_EQ(*data, 5);
    EXPECT_EQ(atOffset, 1u);
    EXPECT_EQ(total, 5u);
    // Offset 5, the end of the data, would still be accepted; 6 is the first one beyond it.
    EXPECT_EQ(block.GetDataPointer(6, &atOffset, &total, &data), kMediaOutOfRangeErr);

    EXPECT_EQ(H264FormatDescription::CreateFromH264ParameterSets({}, 4), nullptr);
    EXPECT_EQ(H264FormatDescription::CreateFromH264ParameterSets({kSps, {}}, 4), nullptr);
    EXPECT_EQ(H264FormatDescription::CreateFromH264ParameterSets({kSps, kPps}, 3), nullptr);
    auto format = description();
    size_t count;
    int headerLength;
    const uint8_t* set;
    size_t size;
    EXPECT_EQ(format->GetH264ParameterSetAtIndex(0, nullptr, nullptr, &count, &headerLength), kMediaNoErr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(headerLength, 4);
    EXPECT_EQ(format->GetH264ParameterSetAtIndex(1, &set, &size, nullptr, nullptr), kMediaNoErr);
    EXPECT_EQ(Bytes(set, set + size), kPps);
    EXPECT_EQ(format->GetH264ParameterSetAtIndex(2, &set, &size, nullptr, nullptr), kMediaOutOfRangeErr);

    RTPFragmentationHeader header;
    // 65535 is the largest count the 16-bit size field can hold.
    EXPECT_TRUE(header.VerifyAndAllocateFragmentationHeader(65535));
    EXPECT_EQ(header.fragmentationVectorSize, 65535);
    EXPECT_FALSE(header.VerifyAndAllocateFragmentationHeader(65536));
}
