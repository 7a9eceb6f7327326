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
