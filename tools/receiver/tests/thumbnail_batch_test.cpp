// The receiver's thumbnail batches, read back by the sender's own reassembly: the pictures arrive
// whole and in order, and the messages have the shape the channel expects.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "thumbnail_batch.h"
#include "thumbnail_testing/thumbnail_recorder.h"

namespace {

using testreceiver::presenterPicture;
using testreceiver::thumbnailBatchMessages;
using testreceiver::ThumbnailMessage;
using testreceiver::ThumbnailPicture;

// Gives the expected pictures in the form in which the recorder hands them over, a list of byte
// strings without extensions.
std::vector<std::string> bytesOf(const std::vector<ThumbnailPicture>& pictures) {
    std::vector<std::string> bytes;
    for (const ThumbnailPicture& picture : pictures) bytes.push_back(picture.bytes);
    return bytes;
}

TEST(ThumbnailBatch, ReassemblesAtTheSender) {
    const ThumbnailPicture first = presenterPicture(0), second = presenterPicture(1), third = presenterPicture(2);
    struct Case {
        const char* name;
        std::vector<ThumbnailPicture> pictures;
        size_t chunkSize;
    };
    // The sizes aim at the edges: a chunk far larger than needed, many small ones, single bytes,
    // an exact fit and no bytes at all. In the exact fit, 64 bytes in chunks of 16 make four
    // chunks, and the message after them must already be the next text, not an empty chunk.
    const std::vector<Case> cases = {
        {"one picture in one chunk", {first}, 1 << 20},
        {"three pictures in small chunks", {first, second, third}, 100},
        {"chunks of one byte", {second, first}, 1},
        {"a chunk size that divides a picture exactly", {{std::string(64, 'p'), "jpg"}}, 16},
        {"an empty picture between two others", {first, {"", "png"}, third}, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ThumbnailMessage> messages = thumbnailBatchMessages(c.pictures, c.chunkSize);
        DataPlaneWebrtc::testing::ThumbnailRecorder recorder;
        for (const ThumbnailMessage& message : messages) recorder.feed({message.bytes, message.binary});
        // One hand-over for the whole batch, however many pictures it has. The assertion also
        // guards the index in the next line.
        ASSERT_EQ(recorder.handOvers().size(), 1u);
        EXPECT_EQ(recorder.handOvers()[0], bytesOf(c.pictures));
        // The notification comes last, after the hand-over.
        ASSERT_GE(recorder.lines().size(), 2u);
        EXPECT_EQ(recorder.lines()[recorder.lines().size() - 2], "V OnMessage rx receives files done");
        for (const std::string& line : recorder.lines()) EXPECT_FALSE(line.starts_with("E ")) << line;

        // Shape: a text header per picture, binary chunks no larger than the chunk size.
        size_t at = 0;
        // The position runs on through all pictures, so a missing or surplus message in one of
        // them shows up at the next header or at the end.
        for (size_t index = 0; index < c.pictures.size(); ++index) {
            ASSERT_LT(at, messages.size());
            EXPECT_FALSE(messages[at].binary);
            const nlohmann::json header = nlohmann::json::parse(messages[at++].bytes);
            // Compared as parsed JSON, so the order of the keys doesn't matter. With three
            // pictures, isLast is true at index 2 only.
            EXPECT_EQ(header, (nlohmann::json{{"messageType", 3},
                                              {"index", index},
                                              {"size", c.pictures[index].bytes.size()},
                                              {"extension", c.pictures[index].extension},
                                              {"isLast", index + 1 == c.pictures.size()}}));
            size_t received = 0;
            // The body runs before the size is tested, so an empty picture must still be followed
            // by one binary message.
            do {
                ASSERT_LT(at, messages.size());
                EXPECT_TRUE(messages[at].binary);
                EXPECT_LE(messages[at].bytes.size(), c.chunkSize);
                received += messages[at++].bytes.size();
            } while (received < c.pictures[index].bytes.size());
        }
        // Exactly one message may be left after the last picture.
        ASSERT_EQ(at + 1, messages.size());
        EXPECT_FALSE(messages[at].binary);
        // Compared as text, unlike the headers, so key order and spacing count here.
        EXPECT_EQ(messages[at].bytes, R"({"messageType":2,"notification":1})");
    }
}

TEST(ThumbnailBatch, NoPicturesIsOnlyTheNotification) {
    // With no picture there is no header either, and so no isLast for the sender to see.
    const std::vector<ThumbnailMessage> messages = thumbnailBatchMessages({}, 16);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].bytes, R"({"messageType":2,"notification":1})");
}

TEST(ThumbnailBatch, RefusesAChunkSizeOfZero) {
    // Chunks of 0 bytes could never carry a picture, so an exception is expected instead of a
    // batch.
    EXPECT_THROW(thumbnailBatchMessages({presenterPicture(0)}, 0), std::invalid_argument);
}

TEST(ThumbnailBatch, PresenterPicturesDecodeAndDiffer) {
    // A set drops duplicates, so four entries at the end prove four different colours.
    std::set<QRgb> colours;
    for (int presenter = 0; presenter < 4; ++presenter) {
        SCOPED_TRACE(presenter);
        const ThumbnailPicture picture = presenterPicture(presenter);
        EXPECT_EQ(picture.extension, "png");
        QImage image;
        // Decodes the bytes as an image, so a correct extension on broken data doesn't pass.
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(picture.bytes.data()),
                                       static_cast<int>(picture.bytes.size())));
        EXPECT_EQ(image.size(), QSize(160, 90));
        // The top row is the presenter's own colour, the bars are light.
        colours.insert(image.pixel(0, 0));
        int lightRows = 0;
        // Walks down column 80, the middle of the 160 pixels, and adds 1 for each row with exactly
        // the light colour.
        for (int y = 0; y < image.height(); ++y) lightRows += image.pixel(80, y) == qRgb(240, 240, 240);
        EXPECT_GT(lightRows, 0);
    }
    EXPECT_EQ(colours.size(), 4u);
    // The same presenter and size must give the same bytes each time, so tests can build a picture
    // twice and compare.
    EXPECT_EQ(presenterPicture(2, QSize(32, 24)).bytes, presenterPicture(2, QSize(32, 24)).bytes);
}

}  // namespace
