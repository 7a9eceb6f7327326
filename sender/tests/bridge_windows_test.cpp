// The bridge's window list and its image providers: Xvfb with openbox managing windows this test
// makes, the platform's X11 window controller behind the bridge, and a QQmlEngine asking the
// providers as the window picker does.
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/image_provider.h"
#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "testing/processes.h"
#include "x_test_support.h"

#include <unistd.h>

#include <X11/Xlib.h>

using namespace std::chrono_literals;
using Sender::NativeUiManager;
using platformtest::TestWindow;
using platformtest::TestWindowOptions;

namespace {

int loggedCount(const std::string& line) { return bridgetest::LogCapture::count(line); }

// The window signals as text, kept apart by the thread that emitted them.
class WindowSignals {
public:
    explicit WindowSignals(NativeUiManager& bridge) {
        auto on = [&](auto signal, auto describe) { QObject::connect(&bridge, signal, &bridge, describe, Qt::DirectConnection); };
        on(&NativeUiManager::windowListUpdate, [this] { record("list"); });
        on(&NativeUiManager::windowListIconUpdate, [this](int i) { record("icon " + std::to_string(i)); });
        on(&NativeUiManager::windowListImageUpdate, [this](int i) { record("image " + std::to_string(i)); });
        on(&NativeUiManager::windowBoundUpdate, [this](QRect r) {
            record("bound " + std::to_string(r.width()) + "x" + std::to_string(r.height()));
        });
    }
    std::vector<std::string> main() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMain;
    }
    int workerLists() {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<int>(std::count(mWorker.begin(), mWorker.end(), "list"));
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mMutex);
        mMain.clear();
    }

private:
    void record(std::string what) {
        std::lock_guard<std::mutex> lock(mMutex);
        (QThread::currentThread() == qApp->thread() ? mMain : mWorker).push_back(std::move(what));
    }
    std::mutex mMutex;
    std::vector<std::string> mMain;
    std::vector<std::string> mWorker;
};

QPixmap solid(int width, int height, QColor color) {
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

class BridgeWindows : public testing::Test {
protected:
    void SetUp() override {
        mDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(mDisplay, nullptr);
        ASSERT_TRUE(mWm.start());
    }
    void TearDown() override {
        mWindows.clear();
        mWm.stop();
        if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    }
    bool managed(unsigned long window) {
        auto clients = platformtest::clientList(mDisplay);
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    }
    TestWindow& open(const std::string& title, int iconSide = 16) {
        TestWindowOptions o;
        o.title = title;
        o.x = 40 + 60 * static_cast<int>(mWindows.size());
        o.iconSide = iconSide;
        mWindows.push_back(std::make_unique<TestWindow>(mDisplay, o));
        TestWindow& window = *mWindows.back();
        window.map();
        EXPECT_TRUE(platformtest::waitFor([&] { return managed(window.id()); })) << title;
        return window;
    }
    void close(TestWindow& window) {
        unsigned long id = window.id();
        window.destroy();
        XSync(mDisplay, False);
        EXPECT_TRUE(platformtest::waitFor([&] { return !managed(id); }));
    }
    QStringList entry(int index, const TestWindow& window, const std::string& title) {
        return {QString::number(index), QString::number(window.id()), QString::fromStdString(title)};
    }

    Display* mDisplay = nullptr;
    platformtest::WindowManager mWm;
    std::vector<std::unique_ptr<TestWindow>> mWindows;
};

TEST_F(BridgeWindows, AListingStoresIconsThenPicturesThenAnnouncesTheList) {
    std::vector<TestWindow*> windows;
    for (const char* title : {"First", "Second", "Third"}) windows.push_back(&open(title));
    NativeUiManager bridge;
    WindowSignals seen(bridge);
    bridge.getPlatformWindowListInfo();
    EXPECT_EQ(seen.main(), (std::vector<std::string>{"icon 0", "icon 1", "icon 2", "image 0", "image 1", "image 2", "list"}));

    ASSERT_EQ(bridge.countWindowList(), 3);
    const char* titles[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bridge.getWindowList(i), entry(i, *windows[i], titles[i])) << i;
    for (int outside : {-1, 3, 1000}) EXPECT_TRUE(bridge.getWindowList(outside).isEmpty()) << outside;

    // The pictures are in the providers by the list's indexes.
    QSize size;
    QPixmap picture = bridge.imageProvider()->requestPixmap("2#1700000000000", &size, QSize(200, 146));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(200, 146));
    EXPECT_FALSE(bridge.iconProvider()->requestPixmap("0", &size, QSize(20, 20)).isNull());
}

TEST_F(BridgeWindows, QmlReadsASnapshotThatOnlyCountingRenews) {
    TestWindow& window = open("Lonely");
    NativeUiManager bridge;
    WindowSignals seen(bridge);
    bridge.getPlatformWindowListInfo();
    ASSERT_EQ(bridge.countWindowList(), 1);
    const QStringList lonely = entry(0, window, "Lonely");
    EXPECT_EQ(bridge.getWindowList(0), lonely);

    // No windows left: the list is empty, still announced, and QML's copy holds until it counts.
    close(window);
    seen.clear();
    bridge.getPlatformWindowListInfo();
    EXPECT_EQ(seen.main(), std::vector<std::string>{"list"});
    EXPECT_EQ(bridge.getWindowList(0), lonely);
    EXPECT_EQ(bridge.countWindowList(), 0);
    EXPECT_TRUE(bridge.getWindowList(0).isEmpty());

    // forceCleanWindowList empties the delivered list without a signal.
    open("Back");
    bridge.getPlatformWindowListInfo();
    seen.clear();
    bridge.forceCleanWindowList();
    EXPECT_EQ(bridge.countWindowList(), 0);
    EXPECT_TRUE(seen.main().empty());
}

TEST_F(BridgeWindows, AWindowClosedAfterTheListingIsNoWindowAndHasNoBounds) {
    TestWindow& kept = open("Kept");
    TestWindow& gone = open("Gone");
    NativeUiManager bridge;
    WindowSignals seen(bridge);
    bridge.getPlatformWindowListInfo();
    ASSERT_EQ(bridge.countWindowList(), 2);

    bridge.getWindowBound(static_cast<int>(kept.id()));
    EXPECT_EQ(seen.main().back(), "bound 320x240");
    const QRect before = bridge.windowRect();
    EXPECT_EQ(before.size(), QSize(320, 240));

    const int goneId = static_cast<int>(gone.id());
    close(gone);
    EXPECT_TRUE(bridge.isWindow(static_cast<int>(kept.id())));
    EXPECT_FALSE(bridge.isWindow(goneId));
    seen.clear();
    bridge.getWindowBound(goneId);
    EXPECT_TRUE(seen.main().empty());
    EXPECT_EQ(bridge.windowRect(), before);
}

const std::string kRefreshed = "NativeUiManager::windowUpdateTask refreshed";
const std::string kWake = "NativeUiManager::windowUpdateTask wake";

TEST_F(BridgeWindows, TwoRefreshRequestsInOnePeriodRefreshOnceInTheBackground) {
    open("Background");
    const int before = loggedCount(kRefreshed);
    NativeUiManager bridge;
    WindowSignals seen(bridge);
    // The worker's first refresh comes at once after construction.
    ASSERT_TRUE(bridgetest::eventually([&] { return loggedCount(kRefreshed) == before + 1; }, 5s));
    const int lists = seen.workerLists();

    bridge.startUpdateWindow();
    bridge.startUpdateWindow();
    // When the period ends the worker refreshes once, on its own thread, and at the wake-up after that
    // not again.
    ASSERT_TRUE(bridgetest::eventually([&] { return loggedCount(kRefreshed) == before + 2; }, 15s));
    EXPECT_EQ(seen.workerLists(), lists + 1);
    EXPECT_TRUE(seen.main().empty());
    const int wakes = loggedCount(kWake);
    ASSERT_TRUE(bridgetest::eventually([&] { return loggedCount(kWake) > wakes; }, 15s));
    EXPECT_EQ(loggedCount(kRefreshed), before + 2);
    EXPECT_EQ(seen.workerLists(), lists + 1);
}

TEST_F(BridgeWindows, DestroyingTheBridgeDoesNotWaitForTheWorkersPeriod) {
    for (int i = 0; i < 3; ++i) {
        const int before = loggedCount(kRefreshed);
        auto bridge = std::make_unique<NativeUiManager>();
        // The worker has made its first refresh and is in its long wait when the bridge goes.
        ASSERT_TRUE(bridgetest::eventually([&] { return loggedCount(kRefreshed) == before + 1; }, 5s));
        auto start = std::chrono::steady_clock::now();
        bridge.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << i;
    }
}

// ---- The providers, asked through a QML engine as the window picker asks them ----

class Providers : public testing::Test {
protected:
    void SetUp() override {
        mIcons = new ImageProvider("white");
        mPreviews = new ImageProvider("black");
        mEngine.addImageProvider("windowIconProvider", mIcons);
        mEngine.addImageProvider("windowImageProvider", mPreviews);
        mEngine.addImageProvider("screenImageProvider", new ScreenImageProvider());
    }
    QPixmap ask(const char* provider, const QString& id, QSize requested) {
        auto* p = static_cast<QQuickImageProvider*>(mEngine.imageProvider(provider));
        QSize size;
        return p->requestPixmap(id, &size, requested);
    }
    // Loads an Image element the way QML pages do; returns its status and width.
    std::pair<int, int> load(const QString& source, QSize sourceSize) {
        QQmlComponent component(&mEngine);
        component.setData(QString("import QtQuick 2.0\nImage { source: \"%1\"; sourceSize.width: %2; sourceSize.height: %3 }")
                              .arg(source).arg(sourceSize.width()).arg(sourceSize.height()).toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> image(component.create());
        if (image == nullptr) return {-1, -1};
        bridgetest::eventually([&] { return image->property("status").toInt() != 2; }, 5s);  // 2: Loading
        return {image->property("status").toInt(), image->property("implicitWidth").toInt()};
    }
    QQmlEngine mEngine;
    ImageProvider* mIcons = nullptr;
    ImageProvider* mPreviews = nullptr;
};

TEST_F(Providers, APictureIsFittedAndCentredOnTheBackground) {
    struct Case {
        const char* what;
        QSize picture;
        QSize requested;
        QRect drawn;  // where the picture lands; outside it the background
    };
    const Case cases[] = {
        {"wide", {1200, 800}, {200, 146}, {0, 6, 200, 133}},
        {"tall", {100, 400}, {200, 146}, {82, 0, 36, 146}},
        {"same aspect", {400, 292}, {200, 146}, {0, 0, 200, 146}},
    };
    const QColor red(200, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mPreviews->updateView(1, solid(c.picture.width(), c.picture.height(), red));
        QImage image = ask("windowImageProvider", "1#1700000000000", c.requested).toImage();
        ASSERT_EQ(image.size(), c.requested);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QRgb expected = c.drawn.contains(x, y) ? red.rgb() : QColor(Qt::black).rgb();
                ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
    // Icons sit on white; a square icon in a square fills it.
    mIcons->updateView(0, solid(512, 512, red));
    mIcons->updateView(1, solid(10, 40, red));
    EXPECT_EQ(ask("windowIconProvider", "0#5", {20, 20}).toImage().pixel(0, 0), red.rgb());
    EXPECT_EQ(ask("windowIconProvider", "1#5", {20, 20}).toImage().pixel(0, 0), QColor(Qt::white).rgb());
}

// A picture of the resources in one colour, at the asked size, through its own shape; ids that
// name no colour or no picture of the resources give nothing.
TEST_F(Providers, ATintedIconIsTheResourcesPictureInOneColour) {
    TintedIconProvider provider;
    QSize size;
    const QImage white = provider.requestImage("ffffff/icon_mute.svg", &size, {38, 38});
    ASSERT_FALSE(white.isNull());
    EXPECT_EQ(size, QSize(38, 38));
    EXPECT_EQ(white.size(), QSize(38, 38));
    int opaque = 0;
    for (int y = 0; y < white.height(); ++y) {
        for (int x = 0; x < white.width(); ++x) {
            const QColor pixel = white.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                ++opaque;
                ASSERT_EQ(pixel.rgb(), QColor(Qt::white).rgb()) << x << "," << y;
            }
        }
    }
    EXPECT_GT(opaque, 100) << "the speaker drawn";
    // The same shape in another colour; its natural size where none is asked.
    const QImage grey = provider.requestImage("646464/icon_mute.svg", &size, QSize());
    EXPECT_EQ(size, QSize(24, 24));
    EXPECT_EQ(QColor(grey.pixel(6, 12)).rgb(), QColor("#646464").rgb());
    EXPECT_EQ(qAlpha(grey.pixel(6, 12)), 255);
    EXPECT_EQ(qAlpha(grey.pixel(0, 0)), 0);

    for (const char* id : {"icon_mute.svg", "fffff/icon_mute.svg", "gggggg/icon_mute.svg", "ffffff/",
                           "ffffff/../icon_mute.svg", "ffffff/no_such_picture.svg", "ffffff//etc/passwd"}) {
        EXPECT_TRUE(provider.requestImage(id, &size, {38, 38}).isNull()) << id;
    }
}

TEST_F(Providers, TheIdBeforeTheHashNamesTheIndex) {
    mPreviews->updateView(0, solid(40, 40, Qt::green));
    mPreviews->updateView(3, solid(40, 40, Qt::blue));
    mPreviews->updateView(4, QPixmap());
    struct Case {
        const char* id;
        QRgb centre;  // 0: a null pixmap
    };
    const Case cases[] = {
        {"3#1700000000000", QColor(Qt::blue).rgb()}, {"3", QColor(Qt::blue).rgb()}, {"#t", QColor(Qt::green).rgb()},
        {"abc", QColor(Qt::green).rgb()},           {"9#1", 0},                    {"4#1", 0},
    };
    for (const auto& c : cases) {
        QPixmap pixmap = ask("windowImageProvider", c.id, {20, 20});
        if (c.centre == 0) {
            EXPECT_TRUE(pixmap.isNull()) << c.id;
        } else {
            ASSERT_FALSE(pixmap.isNull()) << c.id;
            EXPECT_EQ(pixmap.toImage().pixel(10, 10), c.centre) << c.id;
        }
    }
    // A newer picture replaces the older one under the same index.
    mPreviews->updateView(3, solid(40, 40, Qt::yellow));
    EXPECT_EQ(ask("windowImageProvider", "3#2", {20, 20}).toImage().pixel(10, 10), QColor(Qt::yellow).rgb());
    // What a QML Image element gets: the picture at the asked size, or an error for nothing stored.
    EXPECT_EQ(load("image://windowImageProvider/3#7", {200, 146}), std::make_pair(1, 200));  // 1: Ready
    EXPECT_EQ(load("image://windowImageProvider/9#7", {200, 146}).first, 3);                   // 3: Error
}

TEST_F(Providers, TheScreenProviderGrabsTheFirstScreenAndRefusesAMissingSecond) {
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    QSize size;
    auto* screens = static_cast<QQuickImageProvider*>(mEngine.imageProvider("screenImageProvider"));
    QPixmap first = screens->requestPixmap("01", &size, QSize(200, 146));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QGuiApplication::primaryScreen()->size());
    EXPECT_EQ(size, QSize(200, 146));
    for (const char* id : {"02", "1", ""}) EXPECT_TRUE(screens->requestPixmap(id, &size, QSize(200, 146)).isNull()) << id;
    EXPECT_EQ(loggedCount("ScreenImageProvider:: screen_number = 1 is invalid"), 3);
}

// Where the screens are XWayland's (a Wayland desktop), a preview of nothing but black is no picture
// of the screen (XWayland draws none of the native windows, sway's nothing at all): none is given,
// and the picker shows its own. A grab with anything in it is given as it is, and so is one asked
// for at its own size (the annotation's save composes on it); on an X11 desktop a black screen is a
// black picture.
TEST_F(Providers, AnXWaylandPreviewOfNothingButBlackIsNoPicture) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    struct Case {
        unsigned long root;
        bool xwaylandScreens;
        QSize requested;
        bool picture;
    };
    const QSize preview(200, 146), ownSize;
    for (const Case& c : {Case{0x000000, true, preview, false}, Case{0x203040, true, preview, true},
                          Case{0x000000, true, ownSize, true}, Case{0x000000, false, preview, true}}) {
        XSetWindowBackground(display, DefaultRootWindow(display), c.root);
        XClearWindow(display, DefaultRootWindow(display));
        XSync(display, False);
        ScreenImageProvider provider(c.xwaylandScreens);
        QSize size;
        const QPixmap grab = provider.requestPixmap("01", &size, c.requested);
        EXPECT_EQ(!grab.isNull(), c.picture) << std::hex << c.root << " " << c.xwaylandScreens << " " << c.requested.isValid();
        if (c.picture) EXPECT_EQ(grab.toImage().pixel(10, 10) & 0xffffff, c.root) << std::hex << c.root;
    }
    EXPECT_EQ(loggedCount("ScreenImageProvider:: XWayland holds no picture of screen 0: none given"), 1);
    XCloseDisplay(display);
}

// Qt binds to one X server per process: the two-screen case runs this binary again on a server of its
// own with two X screens, each root painted in a colour of its own.
const char* const kTwoScreens = "BRIDGE_WINDOWS_TWO_SCREENS";

TEST(TwoScreens, EachIdServesItsScreen) {
    if (std::getenv(kTwoScreens) == nullptr) {
        EXPECT_TRUE(bridgetest::runAgainWith(kTwoScreens, "TwoScreens.*")) << "the two-screen run failed: see its output";
        return;
    }
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(ScreenCount(display), 2);
    const unsigned long colours[] = {0x203040, 0xc08010};
    for (int screen = 0; screen < 2; ++screen) {
        XSetWindowBackground(display, RootWindow(display, screen), colours[screen]);
        XClearWindow(display, RootWindow(display, screen));
    }
    XSync(display, False);
    ScreenImageProvider provider;
    struct Case {
        const char* id;
        unsigned long colour;
    };
    // The pages add "#" and the time to defeat the image cache: the id is what comes before it.
    for (const Case& c : {Case{"01", colours[0]}, Case{"02", colours[1]}, Case{"2", colours[1]},
                          Case{"01#1712000000000", colours[0]}, Case{"02#1712000000000", colours[1]}}) {
        QSize size;
        QImage grab = provider.requestPixmap(c.id, &size, QSize(200, 146)).toImage();
        ASSERT_FALSE(grab.isNull()) << c.id;
        EXPECT_EQ(grab.size(), QSize(640, 480)) << c.id;
        EXPECT_EQ(size, QSize(200, 146)) << c.id;
        EXPECT_EQ(grab.pixel(320, 240) & 0xffffff, c.colour) << c.id;
    }
    // A requested size beyond the screen is cut to it.
    QSize size;
    provider.requestPixmap("02", &size, QSize(1000, 100));
    EXPECT_EQ(size, QSize(640, 100));
    XCloseDisplay(display);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv(kTwoScreens) != nullptr) {
        return bridgetest::runUnderXvfb(argc, argv, {.home = "bridge-windows-home", .width = 640, .height = 480, .screens = 2});
    }
    return bridgetest::runUnderXvfb(argc, argv, {.home = "bridge-windows-home", .width = 1280, .height = 1024});
}
