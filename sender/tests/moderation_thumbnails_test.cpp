// The moderator's thumbnails into the preview places: which places get which picture, what a list
// that does not match the playing list does, and that every buffer goes back exactly once (the
// sanitizer builds run this).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "bridge/moderation_thumbnails.h"

using DataPlaneWebrtc::ThumbnailData;

namespace {

// A buffer as the data plane hands it over: new[] of size + 1 bytes.
ThumbnailData thumbnail(const QByteArray& bytes) {
    ThumbnailData data{static_cast<int32_t>(bytes.size()), new char[bytes.size() + 1]};
    std::memcpy(data.data, bytes.constData(), bytes.size());
    data.data[bytes.size()] = 0;
    return data;
}

QByteArray jpeg(QColor colour, int width = 64, int height = 36) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The places as the preview provider would hold them; the calls come from any thread.
struct Places {
    Sender::PreviewPictureSink sink() {
        return [this](int place, const QImage& picture) {
            std::lock_guard<std::mutex> lock(mutex);
            pictures[place] = picture;
            ++updates;
        };
    }
    std::mutex mutex;
    std::map<int, QImage> pictures;
    int updates = 0;
};

bool blank(const QImage& image) {
    return image.size() == QSize(200, 200) && image.hasAlphaChannel() && qAlpha(image.pixel(0, 0)) == 0 &&
           qAlpha(image.pixel(199, 199)) == 0;
}

bool near(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) < 16 && std::abs(qGreen(a) - b.green()) < 16 && std::abs(qBlue(a) - b.blue()) < 16;
}

}  // namespace

TEST(ModerationThumbnails, TheBlankPictureIsTransparent200By200) {
    QImage picture = Sender::blankPreviewPicture();
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(blank(picture));
}

TEST(ModerationThumbnails, AMatchingListFillsItsPlacesAndBlanksTheRestUpToFour) {
    Places places;
    std::vector<ThumbnailData> list = {thumbnail(jpeg(Qt::red)), thumbnail(jpeg(Qt::green)), thumbnail(jpeg(Qt::blue))};
    // On a thread of its own, as the data plane delivers them.
    bool placed = false;
    std::thread([&] { placed = Sender::placeModerationThumbnails(list, 3, places.sink()); }).join();
    ASSERT_TRUE(placed);
    ASSERT_EQ(places.pictures.size(), 4u);
    EXPECT_TRUE(near(places.pictures[0].pixel(10, 10), Qt::red));
    EXPECT_TRUE(near(places.pictures[1].pixel(10, 10), Qt::green));
    EXPECT_TRUE(near(places.pictures[2].pixel(10, 10), Qt::blue));
    EXPECT_EQ(places.pictures[0].size(), QSize(64, 36));
    EXPECT_TRUE(blank(places.pictures[3]));
    for (const auto& t : list) EXPECT_EQ(t.data, nullptr);
}

TEST(ModerationThumbnails, PlacesAboveThreeAreFilledTooAndNoneIsBlanked) {
    Places places;
    std::vector<ThumbnailData> list;
    for (int i = 0; i < 5; ++i) list.push_back(thumbnail(jpeg(Qt::gray)));
    ASSERT_TRUE(Sender::placeModerationThumbnails(list, 5, places.sink()));
    EXPECT_EQ(places.updates, 5);
    EXPECT_EQ(places.pictures.count(4), 1u);
    EXPECT_FALSE(blank(places.pictures[3]));
}

TEST(ModerationThumbnails, AListOfAnotherLengthIsDroppedWithItsBuffers) {
    struct Case {
        int thumbnails;
        int playing;
    };
    for (Case c : {Case{2, 3}, Case{3, 2}, Case{1, 0}, Case{1, -1}}) {
        SCOPED_TRACE(std::to_string(c.thumbnails) + " for " + std::to_string(c.playing));
        Places places;
        std::vector<ThumbnailData> list;
        for (int i = 0; i < c.thumbnails; ++i) list.push_back(thumbnail(jpeg(Qt::red)));
        EXPECT_FALSE(Sender::placeModerationThumbnails(list, c.playing, places.sink()));
        EXPECT_EQ(places.updates, 0);
        for (const auto& t : list) EXPECT_EQ(t.data, nullptr);
    }
    // No thumbnails with nobody playing: the four places are blanked.
    Places places;
    std::vector<ThumbnailData> none;
    EXPECT_TRUE(Sender::placeModerationThumbnails(none, 0, places.sink()));
    EXPECT_EQ(places.updates, 4);
}

TEST(ModerationThumbnails, APictureThatDoesNotDecodeKeepsItsPlace) {
    Places places;
    QByteArray good = jpeg(Qt::green);
    QByteArray cut = good.left(good.size() / 3);
    std::vector<ThumbnailData> list = {thumbnail("not a picture at all"), thumbnail(good), thumbnail(cut),
                                       ThumbnailData{0, new char[1]{}}, ThumbnailData{0, nullptr}};
    ASSERT_TRUE(Sender::placeModerationThumbnails(list, 5, places.sink()));
    EXPECT_EQ(places.pictures.count(0), 0u);
    EXPECT_TRUE(near(places.pictures[1].pixel(5, 5), Qt::green));
    EXPECT_EQ(places.pictures.count(3), 0u);
    EXPECT_EQ(places.pictures.count(4), 0u);
    for (const auto& t : list) EXPECT_EQ(t.data, nullptr);
}

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

uint32_t crc32Of(const QByteArray& bytes) {
    uint32_t crc = 0xffffffffu;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header (with its checksum made right) claims width x height: a decoder that
// believed it would allocate the whole picture.
QByteArray pngClaiming(int width, int height) {
    QByteArray bytes = png(8, 8);
    // Signature (8 bytes), IHDR's length (4) and type (4), then its width and height.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xff);
        bytes[20 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xff);
    }
    const uint32_t crc = crc32Of(bytes.mid(12, 4 + 13));
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    return bytes;
}

// The receiver's bytes are read for their size first: a picture up to the capture fit (1920 x
// 1080, either way round) is shown, a larger one is refused before it is decoded and its place
// keeps what it had.
TEST(ModerationThumbnails, APictureLargerThanThePlacesTakeIsRefusedUndecoded) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool shown;
        const char* why;  // in the log line of a refused one
    };
    const Case cases[] = {
        {"the capture fit", png(1920, 1080), true, ""},
        {"upright", png(1080, 1920), true, ""},
        {"a pixel wider", png(1921, 1080), false, "1921 x 1080 is larger than 1920 x 1080"},
        {"a square beyond", png(2000, 2000), false, "2000 x 2000 is larger than 1920 x 1080"},
        {"20000 x 20000 claimed", pngClaiming(20000, 20000), false, "20000 x 20000 is larger than 1920 x 1080"},
        {"no size to read", QByteArray("GIF89a"), false, "its size cannot be read before decoding"},
    };
    static QStringList log;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { log << line; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Places places;
        std::vector<ThumbnailData> list = {thumbnail(c.bytes)};
        ASSERT_TRUE(Sender::placeModerationThumbnails(list, 1, places.sink()));
        EXPECT_EQ(places.pictures.count(0), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_TRUE(near(places.pictures[0].pixel(3, 3), Qt::blue));
        } else {
            EXPECT_TRUE(log.contains(QString("thumbnail 0 not shown: ") + c.why)) << log.join("|").toStdString();
        }
        EXPECT_EQ(list[0].data, nullptr);
    }
    qInstallMessageHandler(nullptr);
}

TEST(ModerationThumbnails, WithoutAProviderOnlyTheBuffersGo) {
    std::vector<ThumbnailData> list = {thumbnail(jpeg(Qt::red))};
    EXPECT_TRUE(Sender::placeModerationThumbnails(list, 1, Sender::PreviewPictureSink()));
    EXPECT_EQ(list[0].data, nullptr);
}

int main(int argc, char** argv) {
    // Decoding needs the image format plugins, which an application finds.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
