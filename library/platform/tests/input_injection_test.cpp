// The mouse and keyboard controllers against a real X server: what a window under the pointer
// receives for each sequence of remote-control operations.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "../linux/key_table.h"
#include "../linux/xtest_input_controller.h"
#include "platform/factories.h"
#include "x_test_support.h"

// After every C++ header: Xlib defines macros (None, Bool, Status) that they use as names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace SenderPlatform;
using platformtest::describe;
using platformtest::ProbeWindow;
using Clock = std::chrono::steady_clock;

namespace {

// Runs the mouse controller on its own X server, with a probe window as large as the screen to log
// what arrives. take() hands over the events logged since the last call, so each check sees just
// the steps before it.
class InputInjection : public testing::Test {
protected:
    void SetUp() override {
        // The server has to be up before the window and the controller are made. A failed ASSERT
        // here keeps the test body from running.
        ASSERT_TRUE(mX.start(1024, 768));
        mProbe = std::make_unique<ProbeWindow>(1024, 768);
        ASSERT_TRUE(mProbe->ok());
        mNow = Clock::now();
        // The controller reads the time from mNow, so it passes only through advance() and the
        // gaps between clicks are exact however slow the machine is.
        mMouse = std::make_unique<XTestMouseController>([this] { return mNow; });
        mProbe->take();
    }
    void advance(int ms) { mNow += std::chrono::milliseconds(ms); }

    // Members are destroyed in reverse order, so the controller goes first, while the window and
    // the server still exist.
    sendertest::XvfbServer mX;
    std::unique_ptr<ProbeWindow> mProbe;
    Clock::time_point mNow;
    std::unique_ptr<XTestMouseController> mMouse;
};

// A second press 1 to 299 ms after the first posts nothing until its release, which then clicks
// where the cursor already is: at 100,100, not at the 300,300 asked for. With a gap of 0 or of 300
// ms and more it moves and presses like a first one.
TEST_F(InputInjection, DoubleClickRuleByTimeBetweenPresses) {
    struct Case {
        int gapMs;
        const char* expected;  // what the second press and its release produce
    };
    const Case cases[] = {
        {299, "press1@100,100 release1@100,100 "},       // held back, then a double click at the cursor
        {1, "press1@100,100 release1@100,100 "},
        {300, "move@300,300 press1@300,300 release1@300,300 "},  // an ordinary press
        {0, "move@300,300 press1@300,300 release1@300,300 "},    // the same millisecond: ordinary too
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gapMs);
        // Puts the previous case's last press out of double-click range, so the first press of
        // this case is an ordinary one.
        advance(1000);
        mMouse->MouseMove(MOUSE_KEY_LEFT, 5, 5 + round++);  // away from where the case presses
        mProbe->take();
        mMouse->MouseDown(MOUSE_KEY_LEFT, 100, 100);
        // The far-off position shows that a release ignores its own coordinates and happens at the
        // cursor.
        mMouse->MouseUp(MOUSE_KEY_LEFT, 700, 700);
        EXPECT_EQ(describe(mProbe->take()), "move@100,100 press1@100,100 release1@100,100 ");
        advance(c.gapMs);
        mMouse->MouseDown(MOUSE_KEY_LEFT, 300, 300);
        // Taken apart from the release and joined below, so one expected string fits both a press
        // posted at once and one held back.
        std::string afterPress = describe(mProbe->take());
        mMouse->MouseUp(MOUSE_KEY_LEFT, 900, 900);
        EXPECT_EQ(afterPress + describe(mProbe->take()), c.expected);
    }
}

// A new controller behaves as if a press had happened when it was made. At 100 ms the first press
// is therefore held back, and the release clicks at 5,5. Tests that need an ordinary first left
// press call advance(1000) before it.
TEST_F(InputInjection, PressSoonAfterConstructionIsTakenAsSecondClick) {
    mMouse->MouseMove(MOUSE_KEY_LEFT, 5, 5);
    mProbe->take();
    advance(100);
    mMouse->MouseDown(MOUSE_KEY_LEFT, 200, 200);
    EXPECT_EQ(describe(mProbe->take()), "");
    mMouse->MouseUp(MOUSE_KEY_LEFT, 200, 200);
    EXPECT_EQ(describe(mProbe->take()), "press1@5,5 release1@5,5 ");
}

// A left drag arrives as a full click at the start point, then a second press there that stays
// down while the moves follow. The release at 900,900 lands at 130,130, the last move.
TEST_F(InputInjection, LeftDragSelectsThenDragsAndReleasesAtCursor) {
    advance(1000);
    mMouse->MouseDown(MOUSE_KEY_LEFT, 100, 100);
    mMouse->MouseMove(MOUSE_KEY_LEFT, 110, 110);
    mMouse->MouseMove(MOUSE_KEY_LEFT, 120, 120);
    mMouse->MouseMove(MOUSE_KEY_LEFT, 130, 130);
    mMouse->MouseUp(MOUSE_KEY_LEFT, 900, 900);
    EXPECT_EQ(describe(mProbe->take()),
              "move@100,100 press1@100,100 release1@100,100 press1@100,100 "
              "drag@110,110 drag@120,120 drag@130,130 release1@130,130 ");
    // A later press starts a new selection.
    advance(1000);
    mMouse->MouseDown(MOUSE_KEY_LEFT, 200, 200);
    mMouse->MouseMove(MOUSE_KEY_LEFT, 210, 210);
    mMouse->MouseUp(MOUSE_KEY_LEFT, 0, 0);
    EXPECT_EQ(describe(mProbe->take()),
              "move@200,200 press1@200,200 release1@200,200 press1@200,200 drag@210,210 release1@210,210 ");
}

// The button named in the move makes no difference: both 250,250 and 260,260 are missing while the
// right button is down. The release stays at 200,200, and the next move goes through again.
TEST_F(InputInjection, MovesWhileRightButtonHeldAreDropped) {
    mMouse->MouseDown(MOUSE_KEY_RIGHT, 200, 200);
    mMouse->MouseMove(MOUSE_KEY_RIGHT, 250, 250);
    mMouse->MouseMove(MOUSE_KEY_LEFT, 260, 260);
    mMouse->MouseUp(MOUSE_KEY_RIGHT, 500, 500);
    mMouse->MouseMove(MOUSE_KEY_RIGHT, 270, 270);
    EXPECT_EQ(describe(mProbe->take()), "move@200,200 press3@200,200 release3@200,200 move@270,270 ");
}

// No button event appears for the middle button, neither for the press nor for the release.
TEST_F(InputInjection, MiddleButtonOnlyMovesThePointer) {
    mMouse->MouseDown(MOUSE_KEY_MIDDLE, 300, 300);
    mMouse->MouseMove(MOUSE_KEY_MIDDLE, 310, 310);
    mMouse->MouseUp(MOUSE_KEY_MIDDLE, 900, 900);
    // The release is a move to where the pointer already is.
    EXPECT_EQ(describe(mProbe->take()), "move@300,300 move@310,310 move@310,310 ");
}

TEST_F(InputInjection, UnknownButtonValuesPostNothing) {
    advance(1000);
    for (int button : {-1, 3, 7}) {
        auto key = static_cast<MouseKeyType>(button);
        mMouse->MouseDown(key, 10, 10);
        mMouse->MouseMove(key, 20, 20);
        mMouse->MouseUp(key, 30, 30);
    }
    EXPECT_EQ(describe(mProbe->take()), "");
    // Nothing is left held: a left click afterwards is an ordinary one.
    mMouse->MouseDown(MOUSE_KEY_LEFT, 40, 40);
    mMouse->MouseUp(MOUSE_KEY_LEFT, 40, 40);
    EXPECT_EQ(describe(mProbe->take()), "move@40,40 press1@40,40 release1@40,40 ");
}

TEST_F(InputInjection, ReleaseHeldButtonsLetsGoOfEverythingPressed) {
    advance(1000);
    mMouse->MouseDown(MOUSE_KEY_LEFT, 100, 100);
    mMouse->MouseMove(MOUSE_KEY_LEFT, 150, 150);  // now dragging
    // Two buttons are now down at once, so letting go has to cover the drag as well as the right
    // button.
    mMouse->MouseDown(MOUSE_KEY_RIGHT, 150, 150);
    mProbe->take();
    mMouse->releaseHeldButtons();
    auto events = mProbe->take();
    // A set, because the order of the two releases does not matter; X numbers the left button 1
    // and the right button 3.
    std::set<unsigned int> released;
    for (const auto& e : events) {
        EXPECT_EQ(e.type, ButtonRelease) << describe(events);
        released.insert(e.detail);
    }
    EXPECT_EQ(released, (std::set<unsigned int>{1, 3}));
    int x = 0, y = 0;
    unsigned int mask = 0;
    // Asks for the pointer's state as well, since the event log alone would not show a button that
    // stayed down.
    mProbe->pointer(&x, &y, &mask);
    EXPECT_EQ(mask & (Button1Mask | Button2Mask | Button3Mask), 0u);
    // The drag state is gone: moves are plain moves again, and a second release posts nothing.
    mMouse->MouseMove(MOUSE_KEY_LEFT, 160, 160);
    mMouse->releaseHeldButtons();
    EXPECT_EQ(describe(mProbe->take()), "move@160,160 ");
}

// The second press, 100 ms after the first, exists only inside the controller. Releasing it on the
// desktop would post a release with no press before it.
TEST_F(InputInjection, HeldDoubleClickPressIsNotReleasedTwice) {
    advance(1000);
    mMouse->MouseDown(MOUSE_KEY_LEFT, 100, 100);
    mMouse->MouseUp(MOUSE_KEY_LEFT, 100, 100);
    advance(100);
    mMouse->MouseDown(MOUSE_KEY_LEFT, 100, 100);  // held back, nothing pressed on the desktop
    mProbe->take();
    mMouse->releaseHeldButtons();
    EXPECT_EQ(describe(mProbe->take()), "");
}

TEST_F(InputInjection, DestroyingTheControllerReleasesHeldButtons) {
    mMouse->MouseDown(MOUSE_KEY_RIGHT, 100, 100);
    // The destructor has to post the release itself, as no MouseUp or releaseHeldButtons() comes
    // before it.
    mMouse.reset();
    EXPECT_EQ(describe(mProbe->take()), "move@100,100 press3@100,100 release3@100,100 ");
}

TEST_F(InputInjection, FactoryMakesIndependentControllers) {
    std::unique_ptr<MouseController> first, second;
    {
        MouseControllerFactory factory;
        first = factory.CreateMouseController();
        second = factory.CreateMouseController();
    }
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    first->MouseMove(MOUSE_KEY_LEFT, 11, 12);
    second->MouseMove(MOUSE_KEY_LEFT, 13, 14);
    EXPECT_EQ(describe(mProbe->take()), "move@11,12 move@13,14 ");
}

TEST(KeyTable, HasTheRowsOfTheReceiverKeyboard) {
    ASSERT_EQ(kRemoteKeyTableSize, 102u);
    std::set<int> codes;
    for (size_t i = 0; i < kRemoteKeyTableSize; ++i) codes.insert(kRemoteKeyTable[i].remoteCode);
    EXPECT_EQ(codes.size(), kRemoteKeyTableSize) << "a remote code appears twice";
    XTestKeyboardController keyboard;  // the map alone needs no display
    // Samples the ends of runs: a is 29 and z is 54, 25 apart as the letters are. The NoSymbol
    // entries are codes without a row, with -1 and 100000 checking that a lookup far outside the
    // table's codes is harmless.
    const std::pair<int, unsigned long> rows[] = {
        {7, XK_0}, {16, XK_9}, {29, XK_a}, {54, XK_z}, {144, XK_KP_0}, {153, XK_KP_9}, {131, XK_F1},
        {142, XK_F12}, {57, XK_Alt_L}, {58, XK_Alt_R}, {113, XK_Control_L}, {114, XK_Control_R},
        {59, XK_Shift_L}, {60, XK_Shift_R}, {67, XK_BackSpace}, {112, XK_Delete}, {66, XK_Return},
        {62, XK_space}, {19, XK_Up}, {22, XK_Right}, {160, XK_KP_Enter}, {111, XK_Escape},
        {117, NoSymbol}, {118, NoSymbol}, {0, NoSymbol}, {159, NoSymbol}, {-1, NoSymbol}, {100000, NoSymbol},
    };
    for (const auto& [code, keysym] : rows) EXPECT_EQ(keyboard.keysymFor(code), keysym) << code;
}

// Same arrangement for the keyboard, with the controller made by the factory and no clock to
// steer.
class KeyInjection : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mX.start(1024, 768));
        mProbe = std::make_unique<ProbeWindow>(1024, 768);
        ASSERT_TRUE(mProbe->ok());
        // Keys go to the window under the pointer.
        XWarpPointer(mProbe->display(), None, DefaultRootWindow(mProbe->display()), 0, 0, 0, 0, 500, 400);
        // Drops what the pointer warp caused, so that later event counts hold key events only.
        mProbe->take();
        mKeyboard = KeyboardControllerFactory().CreateKeyboardController();
    }
    // A keycode carries several keysyms, one for each shift level, and keypad digits usually sit
    // above level 0. A match on one of the first four levels therefore counts, whatever modifiers
    // are held.
    bool keycodeMeans(unsigned int keycode, KeySym keysym) {
        for (int level = 0; level < 4; ++level) {
            if (XkbKeycodeToKeysym(mProbe->display(), static_cast<KeyCode>(keycode), 0, level) == keysym) return true;
        }
        return false;
    }

    sendertest::XvfbServer mX;
    std::unique_ptr<ProbeWindow> mProbe;
    std::unique_ptr<KeyboardController> mKeyboard;
};

TEST_F(KeyInjection, EveryRowReachesTheWindowAsItsKey) {
    for (size_t i = 0; i < kRemoteKeyTableSize; ++i) {
        const auto& row = kRemoteKeyTable[i];
        SCOPED_TRACE(row.remoteCode);
        mKeyboard->KeyDown(row.remoteCode);
        mKeyboard->KeyUp(row.remoteCode);
        auto events = mProbe->take();
        // ASSERT rather than EXPECT, because the lines below index both events; the first row that
        // fails ends the test.
        ASSERT_EQ(events.size(), 2u) << describe(events);
        EXPECT_EQ(events[0].type, KeyPress);
        EXPECT_EQ(events[1].type, KeyRelease);
        EXPECT_TRUE(keycodeMeans(events[0].detail, row.keysym)) << "keycode " << events[0].detail;
    }
}

TEST_F(KeyInjection, CodesWithoutARowPostNothing) {
    for (int code : {117, 118, 0, 1000}) {
        mKeyboard->KeyDown(code);
        mKeyboard->KeyUp(code);
    }
    EXPECT_EQ(describe(mProbe->take()), "");
}

TEST_F(KeyInjection, ModifiersTravelAsTheirOwnKeys) {
    mKeyboard->KeyDown(59);  // left Shift
    mKeyboard->KeyDown(29);  // A
    mKeyboard->KeyUp(29);
    mKeyboard->KeyUp(59);
    auto events = mProbe->take();
    ASSERT_EQ(events.size(), 4u) << describe(events);
    EXPECT_TRUE(keycodeMeans(events[1].detail, XK_a));
    EXPECT_NE(events[1].state & ShiftMask, 0u) << "A arrived without Shift held";
    // X reports the modifiers as they were just before the event, so the press of Shift itself
    // does not carry ShiftMask while the A after it does.
    EXPECT_EQ(events[0].state & ShiftMask, 0u);
}

TEST_F(KeyInjection, ReleaseHeldKeysLetsGoOfEveryPressedKey) {
    mKeyboard->KeyDown(113);  // left Control
    mKeyboard->KeyDown(59);   // left Shift
    mKeyboard->KeyDown(47);   // S
    // S is already up, so only Control and Shift may be released below; a third event would mean
    // the controller had not forgotten it.
    mKeyboard->KeyUp(47);
    mProbe->take();
    mKeyboard->releaseHeldKeys();
    auto events = mProbe->take();
    ASSERT_EQ(events.size(), 2u) << describe(events);
    for (const auto& e : events) EXPECT_EQ(e.type, KeyRelease);
    char keys[32];
    // Fills 32 bytes with one bit for each of 256 keycodes, so all zeros means the server sees no
    // key down.
    XQueryKeymap(mProbe->display(), keys);
    for (char byte : keys) EXPECT_EQ(byte, 0) << "a key is still down";
    // The first call must also clear the controller's own list of held keys, or this one would
    // post the releases again.
    mKeyboard->releaseHeldKeys();
    EXPECT_EQ(describe(mProbe->take()), "");
}

}  // namespace
