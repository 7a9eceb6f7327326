// The window list against a real X server with openbox managing windows this test creates.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../linux/x11_window_controller.h"
#include "platform/factories.h"
#include "x_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>

using namespace SenderPlatform;
using platformtest::TestWindow;
using platformtest::TestWindowOptions;
using platformtest::patternPixel;
using platformtest::waitFor;

namespace {

// Keeps a copy of whatever the controller delivers, so a test can look at it after the call
// returns, and logs the callbacks' order in mCalls. The icon callback counts a listing in and the
// list callback counts it out, which makes an overlap of two listings measurable.
class Recorder : public WindowControlCallback {
public:
    void windowListData(void* data) override {
        // The callbacks take untyped pointers, so the cast has to name exactly the vector type the
        // controller passes; the compiler cannot check it.
        auto* list = static_cast<std::vector<windowList>*>(data);
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back("list");
        mList = *list;
        // The list is the last of a listing's three callbacks, so the span from enter() to here
        // covers the whole delivery.
        leave();
    }
    void windowIconData(void* data) override {
        // Called before the lock is taken because it may sleep: with mMutex held, a second listing
        // would queue at the lock instead of being counted as inside.
        enter();
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back("icons");
        mIcons = *static_cast<std::vector<QPixmap>*>(data);
    }
    void windowImageData(void* data) override {
        auto* images = static_cast<std::vector<QPixmap>*>(data);
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back("images");
        // The copy has to come before the clear below. Copied pixmaps do not depend on the vector
        // they came from, so emptying the controller's vector leaves mImages whole.
        mImages = *images;
        images->clear();  // as the UI bridge does
    }
    void windowBoundData(int windowId, int x, int y, int width, int height) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back("bounds");
        // Stays empty until a bounds callback arrives, so a size of five also tells a test that
        // there was one.
        mBounds = {windowId, x, y, width, height};
    }

    std::vector<std::string> mCalls;
    std::vector<windowList> mList;
    std::vector<QPixmap> mIcons;
    std::vector<QPixmap> mImages;
    std::vector<int> mBounds;
    // Listings now between their icon and list callbacks, and below it the highest such number
    // seen. A highest value of 1 means that no two deliveries overlapped.
    std::atomic<int> mInside{0};
    std::atomic<int> mMostInside{0};
    // How long the icon callback holds a listing open. It is a plain int, so it must be set before
    // a second thread starts listing.
    int mDwellMs = 0;

private:
    void enter() {
        int now = ++mInside;
        int seen = mMostInside.load();
        // Raises the maximum without ever lowering it. A failed exchange reloads seen: if one
        // thread holds now = 1 while another has just stored 2, the first reloads 2, finds 1 > 2
        // false and stops.
        while (now > seen && !mMostInside.compare_exchange_weak(seen, now)) {
        }
        if (mDwellMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(mDwellMs));
    }
    void leave() { --mInside; }
    std::mutex mMutex;
};

// Gives each test its own X server, openbox and controller. mDisplay is the test's own connection,
// used to create windows and to ask the server for the truth that the controller's answers are
// compared with.
class WindowList : public testing::Test {
protected:
    void SetUp() override {
        // The server comes first because XOpenDisplay(nullptr) and mWm.start() both find it
        // through DISPLAY. A failed assertion here skips the test body but still runs TearDown,
        // which is why TearDown checks mDisplay for null.
        ASSERT_TRUE(mX.start(1280, 1024));
        mDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(mDisplay, nullptr);
        ASSERT_TRUE(mWm.start());
        mController = WindowControllerFactory().CreateWindowController();
        mController->setwindowcallback(&mRecorder);
    }
    void TearDown() override {
        // The windows are destroyed over mDisplay, so they have to go while that connection is
        // still open.
        mWindows.clear();
        mController.reset();
        mWm.stop();
        if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    }
    bool managed(unsigned long window) {
        // Reads the list openbox publishes on the root window. A minimised window can still be in
        // it, so being managed does not mean being visible.
        auto clients = platformtest::clientList(mDisplay);
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    }
    bool viewable(unsigned long window) {
        XWindowAttributes attributes;
        // IsViewable needs the window and all its ancestors mapped, so a mapped window inside an
        // unmapped frame does not count. The position plays no part: a window wholly off the
        // screen is viewable too.
        return XGetWindowAttributes(mDisplay, window, &attributes) && attributes.map_state == IsViewable;
    }
    // Maps a window and waits until the window manager lists and shows it.
    TestWindow& open(const TestWindowOptions& options) {
        // Held by pointer so that the returned reference stays valid when a later open() makes the
        // vector grow.
        mWindows.push_back(std::make_unique<TestWindow>(mDisplay, options));
        TestWindow& window = *mWindows.back();
        window.map();
        // Both conditions are waited for because listing the window and mapping its frame are
        // separate steps of another process. The check is an EXPECT since a function that returns
        // a value cannot use ASSERT; the reference is returned even after a timeout.
        EXPECT_TRUE(waitFor([&] { return managed(window.id()) && viewable(window.id()); })) << options.title;
        return window;
    }
    // A window that shows patternPixel, asked for at (x, y).
    static TestWindowOptions patterned(const char* title, int x, int y, QSize size) {
        TestWindowOptions o;
        o.title = title;
        o.x = x;
        o.y = y;
        o.width = size.width();
        o.height = size.height();
        o.patterned = true;
        return o;
    }
    // Where the window's top left is on the root window, and the root window's size, as the server
    // has them now.
    QPoint rootPosition(unsigned long window) {
        int x = 0, y = 0;
        Window child = 0;
        // Translating the window's own (0, 0) gives root coordinates even after openbox has put
        // the window into a frame, where its x and y attributes would be relative to that frame.
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
        return QPoint(x, y);
    }
    QRect screen() {
        Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(mDisplay, DefaultRootWindow(mDisplay), &root, &x, &y, &width, &height, &border, &depth);
        return QRect(0, 0, static_cast<int>(width), static_cast<int>(height));
    }
    // The picture of a patterned window against the pattern, pixel by pixel: the pattern where the
    // window lies on the screen (everywhere when the picture can hold all of it), transparent
    // elsewhere; no picture at all when nothing of it is on the screen.
    testing::AssertionResult showsPattern(const QPixmap& pixmap, const TestWindow& window, QSize size, bool whole) {
        const QRect all(QPoint(0, 0), size);
        // The screen moved into the window's coordinates and cut to its size. With a 320 x 240
        // window at (-100, 100), the 1280 x 1024 screen becomes (100, -100) and the cut leaves 220
        // x 240 at (100, 0): columns 0 to 99 must be transparent.
        const QRect known = whole ? all : screen().translated(-rootPosition(window.id())).intersected(all);
        if (known.isEmpty()) {
            if (pixmap.isNull()) return testing::AssertionSuccess();
            return testing::AssertionFailure() << "a picture of a window wholly off the screen";
        }
        if (pixmap.isNull()) {
            return testing::AssertionFailure() << "no picture, where " << known.width() << "x" << known.height()
                                               << " of the window can be read";
        }
        const QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // A partly readable window still has to give a picture of its full size, with the readable
        // part at its own place, or the coordinates below would not match the pattern.
        if (picture.size() != size) {
            return testing::AssertionFailure() << "a picture of " << picture.width() << "x" << picture.height()
                                               << " for a window of " << size.width() << "x" << size.height();
        }
        int wrong = 0;
        // Starts as a failure so that mismatches can be streamed into it; it is returned only if
        // at least one pixel was wrong.
        testing::AssertionResult result = testing::AssertionFailure();
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb got = picture.pixel(x, y);
                const bool shown = known.contains(x, y);
                // A readable pixel must match in colour and be fully opaque. For the others only
                // the alpha counts, whatever colour lies beneath it.
                if (shown ? got == (0xff000000u | patternPixel(x, y)) : qAlpha(got) == 0) continue;
                // Three pixels are spelled out and the rest merely counted, which keeps the
                // message short when a whole picture is wrong.
                if (++wrong <= 3) {
                    result << "(" << x << "," << y << ") is " << QString::number(got, 16).toStdString() << ", not "
                           << (shown ? QString::number(0xff000000u | patternPixel(x, y), 16).toStdString()
                                     : std::string("transparent"))
                           << "; ";
                }
            }
        }
        if (wrong == 0) return testing::AssertionSuccess();
        return result << wrong << " pixels differ; the part that can be read is " << known.width() << "x"
                      << known.height() << " at " << known.x() << "," << known.y();
    }
    // Titles from the last delivery the recorder got, in the order of the list; it does not ask
    // the controller for a new one.
    std::vector<std::string> listedTitles() {
        std::vector<std::string> titles;
        for (const auto& entry : mRecorder.mList) titles.push_back(entry.name.toStdString());
        return titles;
    }

    // Members are destroyed in reverse order, so the controller goes before the recorder it points
    // to, and the server goes last.
    sendertest::XvfbServer mX;
    platformtest::WindowManager mWm;
    Display* mDisplay = nullptr;
    std::vector<std::unique_ptr<TestWindow>> mWindows;
    Recorder mRecorder;
    std::unique_ptr<WindowController> mController;
};

// Opens one window for each rule of the filter and compares the complete list of titles, so an
// extra window, a missing one or a changed order all fail.
TEST_F(WindowList, OnlyShareableWindowsAreListed) {
    struct Case {
        const char* what;
        TestWindowOptions options;
        bool listed;
    };
    // Starts from the default options and lets each row change just the property it is about, so a
    // rejected row differs from an accepted one in that property alone.
    auto with = [](std::string title, auto change) {
        TestWindowOptions o;
        o.title = std::move(title);
        change(o);
        return o;
    };
    // The owner name is looked for in the window's class as a case-sensitive substring: inside a
    // longer word it rejects the window, in lower case it does not, and in the title it has no
    // effect.
    const Case cases[] = {
        {"normal", with("Editor", [](auto&) {}), true},
        {"no type at all", with("Old client", [](auto& o) { o.type = ""; }), true},
        {"empty title", with("", [](auto&) {}), false},
        {"utility window", with("Palette", [](auto& o) { o.type = "_NET_WM_WINDOW_TYPE_UTILITY"; }), false},
        {"dialog", with("Confirm", [](auto& o) { o.type = "_NET_WM_WINDOW_TYPE_DIALOG"; }), false},
        {"own app by class", with("Sharing", [](auto& o) { o.wmClass = "Orbisane"; }), false},
        {"owner name inside other words", with("Helper", [](auto& o) { o.wmClass = "myHollisdeHelper"; }), false},
        {"owner name in other case", with("Lowercase", [](auto& o) { o.wmClass = "orbisane"; }), true},
        {"a title with the owner name", with("Orbisane notes", [](auto&) {}), true},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        open(c.options);
        if (c.listed) expected.push_back(c.options.title);
    }
    TestWindowOptions iconified;
    iconified.title = "Minimised";
    open(iconified).iconify();
    // Minimising is a request that openbox carries out later; a listing taken before that could
    // still find the window on the screen. This window is left out of expected.
    ASSERT_TRUE(waitFor([&] { return !viewable(mWindows.back()->id()); }));

    mController->getWindowListInfo();
    EXPECT_EQ(listedTitles(), expected);
}

// The three vectors belong together by position only. Each window has its own size, colour and
// icon, so an entry shifted in one vector shows as a mismatch.
TEST_F(WindowList, IndexesIconsAndPicturesLineUpInCallbackOrder) {
    const unsigned long backgrounds[] = {0x336699, 0x993366, 0x669933};
    const int iconSides[] = {16, 32, 48};
    const uint32_t iconColors[] = {0xffcc0000, 0xff00cc00, 0xff0000cc};
    for (int i = 0; i < 3; ++i) {
        TestWindowOptions o;
        o.title = "Window " + std::to_string(i);
        // Places the windows at x = 40, 340 and 640 with widths 200, 240 and 280, so none covers
        // another. Without a compositor, a covered part would not show the window's own colour.
        o.x = 40 + 300 * i;
        o.width = 200 + 40 * i;
        o.height = 150 + 10 * i;
        o.background = backgrounds[i];
        o.iconSide = iconSides[i];
        o.iconColor = iconColors[i];
        open(o);
    }
    mController->getWindowListInfo();
    EXPECT_EQ(mRecorder.mCalls, (std::vector<std::string>{"icons", "images", "list"}));
    // The sizes are asserted before the loop indexes the vectors, since a short one would be read
    // past its end.
    ASSERT_EQ(mRecorder.mList.size(), 3u);
    ASSERT_EQ(mRecorder.mIcons.size(), 3u);
    ASSERT_EQ(mRecorder.mImages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const windowList& entry = mRecorder.mList[i];
        EXPECT_EQ(entry.index, i);
        EXPECT_EQ(entry.windowID, mWindows[i]->id());
        EXPECT_EQ(entry.pid, getpid());
        EXPECT_EQ(entry.name.toStdString(), "Window " + std::to_string(i));

        const QPixmap& icon = mRecorder.mIcons[i];
        EXPECT_EQ(icon.width(), iconSides[i]);
        // Icon colours carry alpha and are compared whole, while the window backgrounds below have
        // none, so the picture's alpha is masked off there.
        EXPECT_EQ(icon.toImage().pixel(iconSides[i] / 2, iconSides[i] / 2), iconColors[i]);
        QImage picture = mRecorder.mImages[i].toImage();
        EXPECT_EQ(picture.width(), 200 + 40 * i);
        EXPECT_EQ(picture.height(), 150 + 10 * i);
        EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2) & 0xffffff, backgrounds[i]);
    }
}

TEST_F(WindowList, UnderACompositorThePictureHoldsTheWindowEvenWhereAnotherCoversIt) {
    // What a compositing manager does first: every top-level window gets off-screen storage.
    XCompositeRedirectSubwindows(mDisplay, DefaultRootWindow(mDisplay), CompositeRedirectAutomatic);
    // Makes sure the server has carried out the redirection before other clients act on windows.
    // It lasts as long as this connection does, so it ends with the test.
    XSync(mDisplay, False);
    TestWindowOptions below;
    below.title = "Below";
    below.x = 100;
    below.y = 100;
    below.background = 0x112233;
    open(below);
    // Copying the options keeps the position, so the second window asks for the same place and
    // lies over the first.
    TestWindowOptions above = below;
    above.title = "Above";
    above.background = 0xddeeff;
    open(above);
    mController->getWindowListInfo();
    ASSERT_EQ(listedTitles(), (std::vector<std::string>{"Below", "Above"}));
    QImage picture = mRecorder.mImages[0].toImage();
    ASSERT_FALSE(picture.isNull());
    // The centre is covered on the screen, so a picture read from there would give 0xddeeff;
    // 0x112233 can only come from the lower window's own storage.
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2) & 0xffffff, 0x112233u);
}

// Without a compositing manager X reads a window only where it lies on the screen: the picture
// holds that part, in its place, and the rest is left transparent.
TEST_F(WindowList, AWindowPartlyOffTheScreenIsPicturedAsTheScreenShowsIt) {
    struct Case {
        const char* title;
        int x, y;                         // the frame's top left asked of the window manager
        bool left, right, top, bottom;    // the screen's edges the window runs past
    };
    // 320 x 240 windows on the 1280 x 1024 screen, none over another.
    const Case cases[] = {
        {"Wholly on the screen", 100, 100, false, false, false, false},
        {"Past the left edge", -150, 420, true, false, false, false},
        {"Past the right edge", 1180, 100, false, true, false, false},
        {"Past the bottom edge", 500, 924, false, false, false, true},
        {"Past the top edge", 500, -150, false, false, true, false},
        {"Past the right and bottom edges", 1180, 924, false, true, false, true},
    };
    const QSize size(320, 240);
    for (const Case& c : cases) open(patterned(c.title, c.x, c.y, size));
    mController->getWindowListInfo();
    ASSERT_EQ(mRecorder.mImages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        ASSERT_EQ(mRecorder.mList[i].name.toStdString(), c.title);
        const QRect placed(rootPosition(mWindows[i]->id()), size);
        const QRect on = screen();
        // Checks that openbox really left the window past the intended edges; had it moved the
        // window back, the picture would be complete and the case would prove nothing.
        // QRect::right() is the last column inside, 1279 for this screen, hence the strict
        // comparison.
        ASSERT_EQ((std::vector<bool>{placed.left() < 0, placed.right() > on.right(), placed.top() < 0,
                                     placed.bottom() > on.bottom()}),
                  (std::vector<bool>{c.left, c.right, c.top, c.bottom}))
            << "the window manager placed the window at " << placed.x() << "," << placed.y();
        EXPECT_TRUE(showsPattern(mRecorder.mImages[i], *mWindows[i], size, false));
    }
}

// Where no window manager keeps part of each window on the screen, a window can be wholly off it:
// it has no picture. Under a compositing manager every picture holds the whole window, wherever it
// is.
TEST_F(WindowList, AWindowWhollyOffTheScreenHasNoPictureButUnderACompositorEveryPictureIsWhole) {
    // Without a window manager the server places windows exactly where they ask to be and adds no
    // frame, so the exact positions can be asserted further down.
    mWm.stop();
    struct Case {
        const char* title;
        int x, y;
    };
    // 320 x 240 windows on the 1280 x 1024 screen, none over another.
    const Case cases[] = {
        {"Wholly on the screen", 400, 400},
        {"Past the left edge", -100, 100},
        {"Right of the screen", 1300, 100},
        {"Above the screen", 400, -300},
        {"Left of and below the screen", -400, 1100},
    };
    const QSize size(320, 240);
    // Xlib takes 32-bit property items as an array of long, also where long has 64 bits, so the
    // ids are collected in that type.
    std::vector<long> clients;
    for (const Case& c : cases) {
        // open() would time out here: it waits for the window to appear in the client list, which
        // is written only after this loop.
        mWindows.push_back(std::make_unique<TestWindow>(mDisplay, patterned(c.title, c.x, c.y, size)));
        mWindows.back()->map();
        clients.push_back(static_cast<long>(mWindows.back()->id()));
    }
    // The list a window manager would publish.
    XChangeProperty(mDisplay, DefaultRootWindow(mDisplay), XInternAtom(mDisplay, "_NET_CLIENT_LIST", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(clients.data()),
                    static_cast<int>(clients.size()));
    XSync(mDisplay, False);
    for (const auto& window : mWindows) ASSERT_TRUE(waitFor([&] { return viewable(window->id()); }));

    // The uncomposited pass has to come first, because the redirection made in the second pass is
    // not undone. The same flag tells showsPattern whether to expect the whole window.
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "under a compositor" : "without a compositor");
        if (composited) {
            XCompositeRedirectSubwindows(mDisplay, DefaultRootWindow(mDisplay), CompositeRedirectAutomatic);
            XSync(mDisplay, False);
        }
        mController->getWindowListInfo();
        ASSERT_EQ(listedTitles().size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].title);
            ASSERT_EQ(rootPosition(mWindows[i]->id()), QPoint(cases[i].x, cases[i].y));
            EXPECT_TRUE(showsPattern(mRecorder.mImages[i], *mWindows[i], size, composited));
        }
    }
}

// Icons and pictures are sized by the windows' owners: an icon larger than the bound is passed
// over (the owner's smaller one after it still counts), and a window too large for a picture
// gets none, before anything is read of it.
TEST_F(WindowList, IconsAndPicturesBeyondTheBoundsAreNotTaken) {
    // With off-screen storage a picture is not limited to the 1280 columns of the screen, so the
    // width of 8192 can be tested at all.
    XCompositeRedirectSubwindows(mDisplay, DefaultRootWindow(mDisplay), CompositeRedirectAutomatic);
    XSync(mDisplay, False);
    // Builds one icon in the property's layout: width, height, then width * height pixels. Icons
    // follow each other without a separator, so joined() only has to append.
    auto icon = [](long width, long height, long colour) {
        std::vector<long> entry = {width, height};
        entry.insert(entry.end(), static_cast<size_t>(width * height), colour);
        return entry;
    };
    auto joined = [](std::vector<long> a, const std::vector<long>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* title;
        std::vector<long> iconProperty;
        int width, height;
        int iconSide;
        bool picture;
    };
    // Pairs a value at each bound with one just past it: an icon 1024 wide is taken and one of
    // 1025 is skipped for the 32 x 32 icon behind it; a window 8192 wide gets a picture and one of
    // 8193 does not. The small heights keep the data small.
    const Case cases[] = {
        {"Icon at the bound", icon(1024, 1, 0xff00cc00), 320, 240, 1024, true},
        {"Oversized icon first", joined(icon(1025, 1, 0xffcc0000), icon(32, 32, 0xff0000cc)), 320, 240, 32, true},
        {"Picture at the bound", icon(16, 16, 0xff0000cc), 8192, 64, 16, true},
        {"Picture too wide", icon(16, 16, 0xff0000cc), 8193, 64, 16, false},
    };
    for (const Case& c : cases) {
        TestWindowOptions o;
        o.title = c.title;
        o.iconProperty = c.iconProperty;
        o.x = 0;
        o.width = c.width;
        o.height = c.height;
        open(o);
    }
    mController->getWindowListInfo();
    ASSERT_EQ(mRecorder.mList.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        ASSERT_EQ(mRecorder.mList[i].name.toStdString(), c.title);
        const QPixmap& taken = mRecorder.mIcons[i];
        EXPECT_EQ(taken.width(), c.iconSide);
        // A refused picture is still an entry, but a null one, so the later indexes keep lining
        // up.
        EXPECT_EQ(mRecorder.mImages[i].isNull(), !c.picture);
        if (c.picture) EXPECT_EQ(mRecorder.mImages[i].width(), c.width);
    }
}

// The client list exists here but the untitled window in it is refused. The callbacks must come
// all the same, so that a receiver can replace an older list with an empty one.
TEST_F(WindowList, NoAcceptedWindowStillDeliversThreeEmptyVectors) {
    TestWindowOptions hidden;
    hidden.title = "";
    open(hidden);
    mController->getWindowListInfo();
    EXPECT_EQ(mRecorder.mCalls, (std::vector<std::string>{"icons", "images", "list"}));
    EXPECT_TRUE(mRecorder.mList.empty());
    EXPECT_TRUE(mRecorder.mIcons.empty());
}

TEST_F(WindowList, WithoutAWindowManagerNothingIsDelivered) {
    mWm.stop();
    // openbox leaves its properties behind; a desktop without a window manager has none.
    XDeleteProperty(mDisplay, DefaultRootWindow(mDisplay), XInternAtom(mDisplay, "_NET_CLIENT_LIST", False));
    // The controller must find the property gone. That differs from a list without acceptable
    // windows: here no callback comes at all.
    XSync(mDisplay, False);
    mController->getWindowListInfo();
    EXPECT_TRUE(mRecorder.mCalls.empty());
    EXPECT_FALSE(mController->IsWindow(1));
}

TEST_F(WindowList, IsWindowFollowsTheWindowsLife) {
    TestWindowOptions o;
    o.title = "Short lived";
    TestWindow& window = open(o);
    // X resource ids use at most 29 bits, so the cast to int keeps the value and cannot make it
    // negative.
    int id = static_cast<int>(window.id());
    EXPECT_TRUE(mController->IsWindow(id));
    EXPECT_FALSE(mController->IsWindow(id + 12345));
    EXPECT_FALSE(mController->IsWindow(0));
    EXPECT_FALSE(mController->IsWindow(-5));

    window.iconify();
    ASSERT_TRUE(waitFor([&] { return !viewable(window.id()); }));
    EXPECT_FALSE(mController->IsWindow(id)) << "minimised";

    window.map();
    ASSERT_TRUE(waitFor([&] { return viewable(window.id()); }));
    EXPECT_TRUE(mController->IsWindow(id));

    window.unmap();
    // unmap() withdraws the window, so openbox drops it from its list; a minimised one is judged
    // by visibility above instead.
    ASSERT_TRUE(waitFor([&] { return !managed(window.id()); }));
    EXPECT_FALSE(mController->IsWindow(id)) << "unmapped";

    window.map();
    ASSERT_TRUE(waitFor([&] { return managed(window.id()) && viewable(window.id()); }));
    window.destroy();
    // Asked without waiting: the server has already destroyed the window, though openbox may not
    // have updated its list yet. The id was saved earlier because destroy() clears the window's
    // own.
    EXPECT_FALSE(mController->IsWindow(id)) << "destroyed";
}

// An application's own window, once hidden, is on the screen until the window manager has taken the
// frame it put around it off too: the window manager is held still (stopped) between the two. Without
// a window manager the window is off as soon as it is unmapped.
TEST_F(WindowList, AHiddenWindowIsOnTheScreenUntilItsFrameIsOff) {
    TestWindowOptions o;
    o.title = "Hidden by its owner";
    TestWindow& window = open(o);
    const unsigned long id = window.id();
    EXPECT_TRUE(xWindowOnScreen(id));
    // Freezes openbox so that it cannot react to the unmapping; otherwise the moment with the
    // window gone and its frame still shown would be too short to test reliably. The checks up to
    // SIGCONT are EXPECT, so a failed one still lets openbox run on.
    ASSERT_EQ(kill(mWm.pid(), SIGSTOP), 0);
    window.unmap();
    EXPECT_FALSE(viewable(id)) << "unmapped";
    EXPECT_TRUE(xWindowOnScreen(id)) << "its frame still mapped";
    ASSERT_EQ(kill(mWm.pid(), SIGCONT), 0);
    EXPECT_TRUE(waitFor([&] { return !xWindowOnScreen(id); })) << "off once the window manager took the frame off";

    window.map();
    ASSERT_TRUE(waitFor([&] { return managed(id) && viewable(id); }));
    EXPECT_TRUE(xWindowOnScreen(id)) << "shown again";
    window.destroy();
    EXPECT_FALSE(xWindowOnScreen(id)) << "destroyed";
    EXPECT_FALSE(xWindowOnScreen(0x1fffffff)) << "never known to the server";

    mWm.stop();
    TestWindowOptions bare;
    bare.title = "No window manager";
    mWindows.push_back(std::make_unique<TestWindow>(mDisplay, bare));
    TestWindow& alone = *mWindows.back();
    alone.map();
    ASSERT_TRUE(waitFor([&] { return viewable(alone.id()); }));
    EXPECT_TRUE(xWindowOnScreen(alone.id())) << "mapped, no window manager";
    alone.unmap();
    // No wait is needed: unmap() returns after the server has handled it, and there is no frame
    // left to follow.
    EXPECT_FALSE(xWindowOnScreen(alone.id())) << "unmapped, no window manager";
}

TEST_F(WindowList, BoundsOfAWindowAndSilenceForOneThatIsGone) {
    TestWindowOptions o;
    o.title = "Measured";
    o.x = 210;
    o.y = 170;
    o.width = 401;
    o.height = 299;
    TestWindow& window = open(o);
    int id = static_cast<int>(window.id());
    mController->getWindowBound(id);
    // Guards the comparison below and shows that the callback came. The unequal width and height
    // would reveal swapped values.
    ASSERT_EQ(mRecorder.mBounds.size(), 5u);
    int x = 0, y = 0;
    Window child = 0;
    // The expected position is asked of the server, since the frame moves the client area away
    // from the requested (210, 170).
    XTranslateCoordinates(mDisplay, window.id(), DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
    EXPECT_EQ(mRecorder.mBounds, (std::vector<int>{id, x, y, 401, 299}));

    // Emptied so that any callback for the destroyed window or for id 0 would stand out.
    mRecorder.mCalls.clear();
    window.destroy();
    mController->getWindowBound(id);
    mController->getWindowBound(0);
    EXPECT_TRUE(mRecorder.mCalls.empty());
}

TEST_F(WindowList, ListingsFromTwoThreadsRunOneAfterTheOther) {
    for (int i = 0; i < 2; ++i) {
        TestWindowOptions o;
        o.title = "Concurrent " + std::to_string(i);
        o.x = 60 + 400 * i;
        open(o);
    }
    // Holds each listing open for 30 ms after its icons arrive, long enough for the other thread
    // to get in if the controller did not keep it out.
    mRecorder.mDwellMs = 30;
    std::thread other([&] {
        for (int i = 0; i < 5; ++i) mController->getWindowListInfo();
    });
    for (int i = 0; i < 5; ++i) mController->getWindowListInfo();
    other.join();
    EXPECT_EQ(mRecorder.mMostInside.load(), 1) << "two listings overlapped";
    // Two threads with five listings of three callbacks each make 30. Read in steps of three, each
    // group must be one complete delivery; an interleaved one would break the pattern.
    ASSERT_EQ(mRecorder.mCalls.size(), 30u);
    for (size_t i = 0; i < mRecorder.mCalls.size(); i += 3) {
        EXPECT_EQ(std::vector<std::string>(mRecorder.mCalls.begin() + i, mRecorder.mCalls.begin() + i + 3),
                  (std::vector<std::string>{"icons", "images", "list"}));
    }
    EXPECT_EQ(mRecorder.mList.size(), 2u);
}

TEST_F(WindowList, ANewListingStartsFromEmptyVectors) {
    TestWindowOptions o;
    o.title = "Only";
    TestWindow& window = open(o);
    mController->getWindowListInfo();
    ASSERT_EQ(mRecorder.mList.size(), 1u);
    window.destroy();
    // Waits for openbox to drop the window, so the second listing starts from an empty client
    // list.
    ASSERT_TRUE(waitFor([&] { return platformtest::clientList(mDisplay).empty(); }));
    mController->getWindowListInfo();
    // The list and the icons carry this check: the recorder empties the controller's pictures
    // itself, so leftovers could not show there.
    EXPECT_TRUE(mRecorder.mList.empty());
    EXPECT_TRUE(mRecorder.mIcons.empty());
    EXPECT_TRUE(mRecorder.mImages.empty());
}

}  // namespace
