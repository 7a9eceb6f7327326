// The bridge's moderation, laser pointer, annotation and remote view slices as QML meets them: the
// presenter lists and their entries, the thumbnails into the preview places, the controls and what
// the analytics hear, and the moderator role against the test receiver run as a process (with a
// second sender of the test's own where a role needs one). Under Xvfb, with private settings.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "session_test_support.h"
#include "support/client_harness.h"
#include "testing/processes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <X11/XWDFile.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

using namespace std::chrono_literals;
using Sender::NativeUiManager;
using wcpsourceprovider::ModerationClientInfo;
using wcpsourceprovider::ModerationSessionInfo;

namespace {

// SetUp clears the capture before each test body, so a count taken in a test covers that test
// alone and exact figures such as 1 or 2 can be compared.
int loggedContaining(const std::string& part) { return bridgetest::LogCapture::containing(part); }

using bridgetest::eventually;
using bridgetest::settle;

// Runs a callback on a thread of its own, as the session controller's thread would.
void fromSessionThread(const std::function<void()>& work) { std::thread(work).join(); }

// Gives booleans the form used in the expected texts: a settings result of true and 4 is recorded
// as "moderationSettingsResult 1 4".
std::string b(bool value) { return value ? "1" : "0"; }

// Records the slices' signals as text, on whichever thread they are emitted.
class Signals : public sessiontest::CallLog {
public:
    // Each connection is direct, so the text is recorded on the emitting thread before the
    // emitting call returns. A test can therefore compare calls() right after fromSessionThread,
    // with no event loop run in between; a queued connection would still be empty at that point.
    // The bridge also serves as the context object, so the connections end with it.
    explicit Signals(NativeUiManager& bridge) {
        auto on = [&](auto signal, auto describe) { QObject::connect(&bridge, signal, &bridge, describe, Qt::DirectConnection); };
        using B = NativeUiManager;
        on(&B::moderationSettingsResult, [this](bool a, int l) { record("moderationSettingsResult " + b(a) + " " + std::to_string(l)); });
        on(&B::moderationModeratorResult, [this](bool r) { record("moderationModeratorResult " + b(r)); });
        on(&B::moderationModeratorOccupied, [this] { record("moderationModeratorOccupied"); });
        on(&B::moderationListResult, [this] { record("moderationListResult"); });
        on(&B::moderationThumbnails, [this] { record("moderationThumbnails"); });
        on(&B::moderationControlStop, [this] { record("moderationControlStop"); });
        on(&B::moderationControlPause, [this] { record("moderationControlPause"); });
        on(&B::moderationControlResume, [this] { record("moderationControlResume"); });
        on(&B::moderationControlDisconnect, [this] { record("moderationControlDisconnect"); });
        on(&B::moderationLockRequest, [this](bool l) { record("moderationLockRequest " + b(l)); });
        on(&B::moderationLockAudioRequest, [this](bool l) { record("moderationLockAudioRequest " + b(l)); });
        on(&B::moderationLockRemoteViewRequest, [this](bool l) { record("moderationLockRemoteViewRequest " + b(l)); });
        on(&B::moderationEnableRequest, [this](bool e) { record("moderationEnableRequest " + b(e)); });
        on(&B::laserPointerResult, [this](bool r, int c) { record("laserPointerResult " + b(r) + " " + std::to_string(c)); });
        on(&B::laserPointerEnable, [this](bool e) { record("laserPointerEnable " + b(e)); });
        on(&B::remoteAnnotationEnable, [this](bool e) { record("remoteAnnotationEnable " + b(e)); });
        on(&B::remoteAnnotationCountEnable, [this](bool e) { record("remoteAnnotationCountEnable " + b(e)); });
        on(&B::remoteAnnotationStarted, [this](int c) { record("remoteAnnotationStarted " + std::to_string(c)); });
        on(&B::remoteSLAnnotationResult, [this](bool r) { record("remoteSLAnnotationResult " + b(r)); });
        on(&B::startRemoteStreamingWithUrl, [this](int32_t id, QString url, bool r) {
            record("startRemoteStreamingWithUrl " + std::to_string(id) + " " + url.toStdString() + " " + b(r));
        });
        on(&B::stopRemoteStreamingWithUrl, [this](bool r) { record("stopRemoteStreamingWithUrl " + b(r)); });
        on(&B::playRemoteStreamingResult, [this] { record("playRemoteStreamingResult"); });
        on(&B::stopRemoteStreamingResult, [this] { record("stopRemoteStreamingResult"); });
        on(&B::disconnectResult, [this](bool r) { record("disconnectResult " + b(r)); });
    }
};

// The preview places as the provider would hold them.
struct Places {
    // The returned function keeps the address of this object, so it may be called only while the
    // Places is alive. A later picture for the same place replaces the earlier one, and a place
    // that was never written has no entry in the map, which is how the tests tell "left alone"
    // from "blanked".
    NativeUiManager::PreviewPlaceSink sink() {
        return [this](int place, const QPixmap& picture) {
            std::lock_guard<std::mutex> lock(mutex);
            pictures[place] = picture.toImage();
        };
    }
    // Returns a copy made under the lock, so the caller can index it and read pixels while the
    // sink may still be writing.
    std::map<int, QImage> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return pictures;
    }
    std::mutex mutex;
    std::map<int, QImage> pictures;
};

// A blank place is a 200 by 200 picture with a fully transparent centre. The size is compared
// first, so the pixel at (100, 100) is read only when it exists; a 40 by 30 thumbnail already
// fails on the size.
bool blank(const QImage& image) { return image.size() == QSize(200, 200) && qAlpha(image.pixel(100, 100)) == 0; }

// PNG is lossless, so the solid colour put in here can be compared exactly after the bridge has
// decoded it. JPEG could shift it slightly.
DataPlaneWebrtc::ThumbnailData thumbnail(QColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The array comes from new[] and is one byte longer than the stated length, the extra byte not
    // being set. It is not released here but leaves with the returned struct, which holds a bare
    // pointer: copying the struct does not copy the bytes.
    DataPlaneWebrtc::ThumbnailData data{static_cast<int32_t>(bytes.size()), new char[bytes.size() + 1]};
    std::copy(bytes.begin(), bytes.end(), data.data);
    return data;
}

// All sessions carry the same id "9", so what tells entries apart in the lists is the client and
// the four values given here. The defaults are what a test gets when it cares about the state
// alone.
ModerationSessionInfo session(int32_t state, int32_t audio = 0, bool focus = false,
                              wcpsourceprovider::ModerationPosition position = wcpsourceprovider::MODERATION_POSITION_AUTO) {
    ModerationSessionInfo info;
    info.sessionId = "9";
    info.state = state;
    info.audio = audio;
    info.focus = focus;
    info.position = position;
    return info;
}

// An empty sessions vector is a case of its own: such a client is still listed, on standby, with
// its streaming flag as an extra last field.
ModerationClientInfo client(std::string id, std::string name, bool streaming, std::vector<ModerationSessionInfo> sessions) {
    ModerationClientInfo info;
    info.clientId = std::move(id);
    info.clientName = std::move(name);
    info.clientStreaming = streaming;
    info.sessions = std::move(sessions);
    return info;
}

// Hands over the address of its own parameter, which is gone once this returns. Whatever the lists
// show afterwards must have been taken by the bridge during the call.
void report(NativeUiManager& bridge, std::vector<ModerationClientInfo> clients) {
    fromSessionThread([&] { bridge.moderationListNotify(&clients); });
}

// The count has to come first: it is what refreshes the cache that getModerationList reads.
// Reading entries without it would give those of the previous count.
std::vector<QStringList> standby(NativeUiManager& bridge) {
    std::vector<QStringList> entries;
    int n = bridge.countModerationList();
    for (int i = 0; i < n; ++i) entries.push_back(bridge.getModerationList(i));
    return entries;
}

// The playing list has its own count and its own cache, so counting the standby list does not
// stand in for this one.
std::vector<QStringList> playing(NativeUiManager& bridge) {
    std::vector<QStringList> entries;
    int n = bridge.countModerationPlayingList();
    for (int i = 0; i < n; ++i) entries.push_back(bridge.getModerationPlayingList(i));
    return entries;
}

// The tail of a queued event, compared as a whole string. The last brace closes an object whose
// start is not part of the queued text, so the braces look unbalanced on purpose of the match.
std::string fragment(const std::string& name) { return "\"events\":[{\"name\":\"" + name + "\"}]}"; }
// The name appears twice, as the event and as its parameter, and the seconds are quoted.
// timed("MODERATOR_TIME", 0) gives "events":[{"name":"MODERATOR_TIME",
// "params":{"MODERATOR_TIME":"0"}}]}. The space before "params" matters, since the texts are
// compared exactly.
std::string timed(const std::string& name, int seconds) {
    return "\"events\":[{\"name\":\"" + name + "\", \"params\":{\"" + name + "\":\"" + std::to_string(seconds) + "\"}}]}";
}

}  // namespace

// Base of all tests here. Used directly, the bridge has no session controller and reports are fed
// in by hand; ReceiverBridge below opens it against a real receiver process.
class BridgeModeration : public ::testing::Test {
protected:
    void SetUp() override { bridgetest::LogCapture::clear(); }
    // The captured log is printed for failed tests only, so passing runs stay quiet.
    void TearDown() override {
        if (HasFailure()) bridgetest::LogCapture::dump();
    }
    // The queue in the order the events were added. Tests call stop_sending() first when they want
    // to start from an empty queue, then compare the whole vector, which also catches events that
    // should not be there.
    std::vector<std::string> events() { return bridge.analyticsSender()->queuedEvents(); }

    NativeUiManager bridge;
    // Must stay below the bridge: members are built in the order of declaration, and Signals
    // connects to the bridge in its constructor.
    Signals seen{bridge};
};

// ---- Presenter lists ----

TEST_F(BridgeModeration, EntriesGoToTheStandbyOrThePlayingList) {
    // Entries are made per session, not per client. State 0 goes to standby, 1 and 2 to playing, 3
    // and -1 to neither. Client 13 has one session of each kind and so appears in both lists,
    // while client 14 keeps only its session in state 2.
    report(bridge, {client("12", "Without sessions", true, {}),
                    client("13", "Two sessions", false,
                           {session(0, 1, false, wcpsourceprovider::MODERATION_POSITION_NONE),
                            session(1, 0, true, wcpsourceprovider::MODERATION_POSITION_2)}),
                    client("14", "Paused and gone", false, {session(2, 2), session(3), session(-1)}),
                    client("x7", "", false, {})});
    // One signal for the whole report, however many clients it holds.
    EXPECT_EQ(seen.calls(), std::vector<std::string>{"moderationListResult"});
    // The fields are id, name, state, audio, focus and position, where no position is "5". Clients
    // without sessions get "0", "2", "false", "5" as fixed values and a seventh field, their
    // streaming flag.
    EXPECT_EQ(standby(bridge), (std::vector<QStringList>{{"12", "Without sessions", "0", "2", "false", "5", "true"},
                                                         {"13", "Two sessions", "0", "1", "false", "5"},
                                                         {"x7", "", "0", "2", "false", "5", "false"}}));
    // Position 2 is passed as "2" and the automatic position as "4"; the latter is what session()
    // gives by default.
    EXPECT_EQ(playing(bridge), (std::vector<QStringList>{{"13", "Two sessions", "1", "0", "true", "2"},
                                                         {"14", "Paused and gone", "2", "2", "false", "4"}}));

    // An empty report empties both and is still told.
    seen.clear();
    report(bridge, {});
    EXPECT_EQ(seen.calls(), std::vector<std::string>{"moderationListResult"});
    EXPECT_TRUE(standby(bridge).empty());
    EXPECT_TRUE(playing(bridge).empty());
    // So is a report without a list.
    fromSessionThread([&] { bridge.moderationListNotify(nullptr); });
    // The log was cleared before the empty report, so the two are that one and the null one.
    EXPECT_EQ(seen.count("moderationListResult"), 2);
}

TEST_F(BridgeModeration, TheCachesChangeOnlyWhenCountedAndIndexesOutsideThemGiveEmptyEntries) {
    std::vector<ModerationClientInfo> many;
    // The state alternates with the index: even ids go to standby and odd ones to playing, 500
    // each. The last standby entry, index 499, is therefore id 998, and the first playing entry is
    // id 1.
    for (int i = 0; i < 1000; ++i) many.push_back(client(std::to_string(i), "P" + std::to_string(i), false, {session(i % 2)}));
    report(bridge, many);
    ASSERT_EQ(bridge.countModerationList(), 500);
    ASSERT_EQ(bridge.countModerationPlayingList(), 500);
    EXPECT_EQ(bridge.getModerationList(499).at(0).toStdString(), "998");
    EXPECT_EQ(bridge.getModerationPlayingList(0).at(0).toStdString(), "1");
    // A new report reaches the pages only with their next count.
    report(bridge, {client("5", "Five", false, {})});
    // Still the old entry although the new report holds a single client. A page that is walking
    // through the indexes after its count thus keeps a consistent list when a report arrives in
    // the middle.
    EXPECT_EQ(bridge.getModerationList(499).at(0).toStdString(), "998");
    // One below the range, one just past the end of the 500 entries, and one far beyond it. All
    // must give an empty entry instead of reading outside the cache.
    for (int index : {-1, 500, 1 << 30}) {
        EXPECT_TRUE(bridge.getModerationList(index).isEmpty()) << index;
        EXPECT_TRUE(bridge.getModerationPlayingList(index).isEmpty()) << index;
    }
    // The recount swaps the 500 cached entries for the one client, so index 1 is now outside and
    // index 0 of the playing list as well.
    EXPECT_EQ(bridge.countModerationList(), 1);
    EXPECT_TRUE(bridge.getModerationList(1).isEmpty());
    EXPECT_EQ(bridge.countModerationPlayingList(), 0);
    EXPECT_TRUE(bridge.getModerationPlayingList(0).isEmpty());
    // Emptied at once by the clean, the caches left as they are.
    bridge.forceCleanAllModerationList();
    // The clean empties the reported list but not the cache, so the entry can be read until the
    // next count brings the size to 0.
    EXPECT_EQ(bridge.getModerationList(0).at(0).toStdString(), "5");
    EXPECT_EQ(bridge.countModerationList(), 0);
}

TEST_F(BridgeModeration, NobodyLeftOnScreenBlanksTheFirstPlace) {
    Places places;
    bridge.setPreviewPlaceSink(places.sink());
    // Nothing counted yet: the first place is left alone.
    report(bridge, {client("1", "A", false, {session(0)})});
    EXPECT_TRUE(places.snapshot().empty());
    // Only the standby list is counted here. After that, a report with a playing session leaves
    // the place alone, and the following one without any playing session blanks it.
    bridge.countModerationList();
    report(bridge, {client("1", "A", false, {session(1)})});
    EXPECT_TRUE(places.snapshot().empty());
    report(bridge, {client("1", "A", false, {session(0)})});
    auto pictures = places.snapshot();
    // Place 0 is the only one written; the others are not touched by a report.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(blank(pictures[0]));
}

// ---- Thumbnails ----

TEST_F(BridgeModeration, ThumbnailsMatchingThePlayingListFillThePlaces) {
    Places places;
    bridge.setPreviewPlaceSink(places.sink());
    // A session in state 2 counts as playing too, so three thumbnails are expected for this one
    // client.
    report(bridge, {client("1", "A", false, {session(1), session(1), session(2)})});
    // Two for three playing: nothing shown, nothing told.
    fromSessionThread([&] { bridge.moderationThumbnail({thumbnail(Qt::red), thumbnail(Qt::red)}); });
    EXPECT_TRUE(places.snapshot().empty());
    EXPECT_EQ(seen.count("moderationThumbnails"), 0);
    // As many thumbnails as playing sessions: they fill places 0 to 2 in their order, and the
    // signal is sent once for the set.
    fromSessionThread([&] { bridge.moderationThumbnail({thumbnail(Qt::red), thumbnail(Qt::green), thumbnail(Qt::blue)}); });
    EXPECT_EQ(seen.count("moderationThumbnails"), 1);
    auto pictures = places.snapshot();
    // Four pictures for three thumbnails, because the place left over is blanked and does not keep
    // an older picture.
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0].pixel(1, 1), QColor(Qt::red).rgb());
    EXPECT_EQ(pictures[1].pixel(1, 1), QColor(Qt::green).rgb());
    EXPECT_EQ(pictures[2].pixel(1, 1), QColor(Qt::blue).rgb());
    EXPECT_TRUE(blank(pictures[3]));
}

// ---- Controls and constants ----

TEST_F(BridgeModeration, ControlsQueueTheirEventsEvenWithoutASessionController) {
    // The events are those one call adds, in order. The fullscreen value adds its own after the
    // control's: 1 gives MODERATOR_FULLSCREEN, 0 gives MODERATOR_SPLITSCREEN, while 2 and -1 add
    // nothing.
    struct Case {
        int control, fullscreen;
        std::vector<std::string> events;
    };
    // Controls 0, 1, 5 and 8 are valid but have no event, and 12 and -1 lie outside the constants
    // 0 to 11. Both kinds must leave the queue as it was.
    const std::vector<Case> cases = {
        {0, 2, {}},
        {1, -1, {}},
        {2, 2, {fragment("MODERATOR_MUTE")}},
        {3, 2, {fragment("MODERATOR_UNMUTE")}},
        {4, 1, {fragment("MODERATOR_MIRROR"), fragment("MODERATOR_FULLSCREEN")}},
        {5, 2, {}},
        {6, 2, {fragment("MODERATOR_REMOVE")}},
        {7, 0, {fragment("MODERATOR_DISCONNECT_ALL"), "MODERATOR_TIME, its seconds", fragment("MODERATOR_SPLITSCREEN")}},
        {8, 2, {}},
        {12, 2, {}},
        {-1, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        bridge.analyticsSender()->stop_sending();
        size_t before = events().size();
        bridge.controlPresenterModeration(7, 0, c.control, c.fullscreen, 0, 0);
        auto all = events();
        // Only what the call appended is compared. The cast is there because iterator arithmetic
        // takes a signed distance.
        std::vector<std::string> added(all.begin() + static_cast<long>(before), all.end());
        // This case is compared piece by piece because its seconds depend on the clock. The middle
        // text in the table only marks the position and is not compared.
        if (c.control == 7) {
            // The time since the bridge never became moderator: its start time is the epoch.
            ASSERT_EQ(added.size(), 3u);
            EXPECT_EQ(added[0], c.events[0]);
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // leaves the seconds open.
            EXPECT_EQ(added[1].rfind("\"events\":[{\"name\":\"MODERATOR_TIME\", \"params\":{\"MODERATOR_TIME\":\"", 0), 0u);
            EXPECT_EQ(added[2], c.events[2]);
        } else {
            EXPECT_EQ(added, c.events);
        }
    }
    // The list is in the order of the values, so each constant must equal its index. The case
    // tables use the plain numbers: 2 is mute, 4 is start, 7 is disconnect all.
    const std::vector<int> constants = {
        bridge.ui_MODERATION_CONTROL_PAUSE(), bridge.ui_MODERATION_CONTROL_RESUME(), bridge.ui_MODERATION_CONTROL_MUTE(),
        bridge.ui_MODERATION_CONTROL_UNMUTE(), bridge.ui_MODERATION_CONTROL_START(), bridge.ui_MODERATION_CONTROL_STOP(),
        bridge.ui_MODERATION_CONTROL_DISCONNECT(), bridge.ui_MODERATION_CONTROL_DISCONNECT_ALL(),
        bridge.ui_MODERATION_CONTROL_THUMBNAL(), bridge.ui_MODERATION_CONTROL_LOCK(), bridge.ui_MODERATION_CONTROL_UNLOCK(),
        bridge.ui_MODERATION_CONTROL_NONE()};
    EXPECT_EQ(constants, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Without a session controller the queries answer false and the commands do nothing.
    EXPECT_FALSE(bridge.isOpenModeModeration());
    EXPECT_FALSE(bridge.getModuleStateModeration());
    bridge.requestoderatorRoleModeration("1234");
    bridge.changePasswordModeration("");
    bridge.refreshPresenterListModeration();
    // The log has not been cleared since the test began, so this also covers the loop: no control
    // call sent a signal. The role request above gets no answer either, not even a refusal.
    EXPECT_TRUE(seen.calls().empty());
}

TEST_F(BridgeModeration, ReportsBecomeSignals) {
    // All reports come from one thread in sequence, so the recorded order is fixed and can be
    // compared as a whole.
    fromSessionThread([&] {
        // The flag in the signal is the opposite of the one reported: false with 4 becomes "1 4",
        // true with 0 becomes "0 0". A password change carries only the number, and the flag
        // follows from it: 6 gives "1 6" and 0 gives "0 0".
        bridge.moderationSettingsNotify(false, 4);
        bridge.moderationSettingsNotify(true, 0);
        bridge.moderationPasswordChangeNotify(6);
        bridge.moderationPasswordChangeNotify(0);
        bridge.moderationRequestModeratorOccupied();
        bridge.moderationRequestModeratorResult(false);
        // Only 0, 1 and 5 become signals: pause, resume and stop. Mute, unmute, disconnect, none
        // and the unknown 42 are passed over in silence.
        for (int control : {0, 1, 5, 2, 3, 6, 11, 42}) {
            bridge.moderationControlStreamingNotify(static_cast<wcpsourceprovider::ModerationControl>(control));
        }
        bridge.moderationLockNotify(true);
        bridge.moderationLockAudioNotify(false);
        bridge.moderationLockRemoteViewNotify(true);
        // The disconnect signal comes from this report of its own, not from control 6 in the loop
        // above.
        bridge.moderationDisconnectNotify();
        bridge.moderationEnableNotify(false);
        bridge.moderationEnableNotify(true);
        // The name looks like a printf format and must come back unchanged, so it may not be used
        // as a format string anywhere on its way.
        bridge.moderationModeratorNameNotify("Teacher %s");
        bridge.remoteSessionStartReslt(3, "rtsp://127.0.0.1/x", true);
        bridge.remoteSessionStopReslt(false);
        bridge.remoteSessionPlayingStateNotify();
        bridge.remoteSessionStopStateNotify();
    });
    EXPECT_EQ(seen.calls(),
              (std::vector<std::string>{
                  "moderationSettingsResult 1 4", "moderationSettingsResult 0 0", "moderationSettingsResult 1 6",
                  "moderationSettingsResult 0 0", "moderationModeratorOccupied", "moderationModeratorResult 0",
                  "moderationControlPause", "moderationControlResume", "moderationControlStop",
                  "moderationLockRequest 1", "moderationLockAudioRequest 0", "moderationLockRemoteViewRequest 1",
                  "moderationControlDisconnect", "moderationEnableRequest 0", "moderationEnableRequest 1",
                  "startRemoteStreamingWithUrl 3 rtsp://127.0.0.1/x 1", "stopRemoteStreamingWithUrl 0",
                  "playRemoteStreamingResult", "stopRemoteStreamingResult"}));
    EXPECT_EQ(bridge.getModeratorName().toStdString(), "Teacher %s");
    // The whole run queues just these two. The remote view stop was reported with false and so
    // leaves no REMOTE_VIEW_TIME.
    EXPECT_EQ(events(), (std::vector<std::string>{fragment("MODERATION_MODE"), fragment("REMOTE_VIEW")}));
}

// ---- Laser pointer and annotation without a receiver ----

TEST_F(BridgeModeration, LaserAndAnnotationReportsAndTheirEvents) {
    fromSessionThread([&] {
        bridge.laserPointerStartResult(false, -1);
        bridge.laserPointerStartResult(true, 3);
        bridge.laserPointerState(false);
        bridge.remoteAnnotationState(true);
        bridge.remoteAnnotationAvailable(false);
        bridge.remoteAnnotationStart(2);
        // No window bounds known: told, but no source size goes out.
        bridge.remoteSLAnnotationStartResult(true);
    });
    EXPECT_EQ(seen.calls(), (std::vector<std::string>{"laserPointerResult 0 -1", "laserPointerResult 1 3",
                                                       "laserPointerEnable 0", "remoteAnnotationEnable 1",
                                                       "remoteAnnotationCountEnable 0", "remoteAnnotationStarted 2",
                                                       "remoteSLAnnotationResult 1"}));
    EXPECT_EQ(loggedContaining("the shared window's bounds are unknown, no source size sent"), 1);
    // Two laser results but one event: the refused start is told to QML and not counted. The
    // annotation reports queue nothing.
    EXPECT_EQ(events(), std::vector<std::string>{fragment("REMOTE_VIEW_LESER_POINTER")});

    // The mirroring annotation: no duration without a start; then one per exit, from the same start.
    bridge.analyticsSender()->stop_sending();
    bridge.exitAnnotation();
    EXPECT_TRUE(events().empty());
    bridge.triggerAnnotation();
    bridge.exitAnnotation();
    bridge.exitAnnotation();
    // Start and exits fall within the same second, hence 0. The exit does not forget the start,
    // which is why the second one counts again; the remote annotation's stop behaves differently.
    EXPECT_EQ(events(), (std::vector<std::string>{timed("MIRROR_ANNOTATION_TIME", 0), timed("MIRROR_ANNOTATION_TIME", 0)}));
    // A remote annotation stop without an accepted start: no duration.
    bridge.analyticsSender()->stop_sending();
    bridge.stopRemoteAnnotation();
    // Without a session controller this start is never accepted, so the stop that follows has no
    // moment to count from.
    bridge.startRemoteAnnotation();
    bridge.stopRemoteAnnotation();
    bridge.setupRemoteAnnotation(80, 0);
    EXPECT_TRUE(events().empty());
}

namespace {

// A visible pointer on the test's X server (its root has no cursor of its own), and what of it a
// viewer of the display sees: the lit pixels around it in the server's own screen picture.
class VisiblePointer {
public:
    // Uses a display connection of its own, separate from the application's. When it cannot be
    // opened nothing is created, and ready() tells the test.
    VisiblePointer() : mDisplay(XOpenDisplay(nullptr)) {
        if (mDisplay == nullptr) return;
        Window root = DefaultRootWindow(mDisplay);
        mCursor = XCreateFontCursor(mDisplay, XC_left_ptr);
        // Windows without a cursor of their own take their parent's, so setting it on the root is
        // enough for an otherwise empty screen.
        XDefineCursor(mDisplay, root, mCursor);
        // With no source window the coordinates are absolute within the root, so the pointer lands
        // exactly where litPixels() looks.
        XWarpPointer(mDisplay, None, root, 0, 0, 0, 0, kX, kY);
        // Waits until the server has handled the requests above; until then they may still sit in
        // Xlib's buffer and the picture would show no pointer.
        XSync(mDisplay, False);
    }
    // The cursor is released before the display is closed, since its id means nothing without the
    // connection.
    ~VisiblePointer() {
        if (mDisplay == nullptr) return;
        XUndefineCursor(mDisplay, DefaultRootWindow(mDisplay));
        XFreeCursor(mDisplay, mCursor);
        XCloseDisplay(mDisplay);
    }
    bool ready() const { return mDisplay != nullptr; }

    // -1 when the picture cannot be read.
    static int litPixels() {
        // Xvfb keeps the screen of display screen 0 in this file in the XWD format when it is
        // given a framebuffer folder, which main() asks for.
        const std::string file = bridgetest::framebufferFolder() + "/Xvfb_screen0";
        int fd = open(file.c_str(), O_RDONLY);
        if (fd < 0) return -1;
        const off_t size = lseek(fd, 0, SEEK_END);
        // A file no longer than the header takes the same path as a failed mapping, so the header
        // is never read beyond the end of the file. The mapping stays valid after the descriptor
        // is closed on the next line.
        void* mapped = size > off_t(sizeof(XWDFileHeader)) ? mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
        close(fd);
        if (mapped == MAP_FAILED) return -1;
        const auto* bytes = static_cast<const unsigned char*>(mapped);
        const auto* header = reinterpret_cast<const XWDFileHeader*>(bytes);
        // The header fields are stored in big-endian order, hence ntohl. The pixels start after
        // the header, whose stated size includes the window name, and the colour table.
        const size_t offset = ntohl(header->header_size) + ntohl(header->ncolors) * sizeof(XWDColor);
        const size_t line = ntohl(header->bytes_per_line);
        const size_t width = ntohl(header->pixmap_width), height = ntohl(header->pixmap_height);
        int lit = -1;
        // Any other depth, or a file too short for the stated lines, leaves -1. That is neither
        // shown nor hidden, so a wait on either fails rather than passing by accident.
        if (ntohl(header->bits_per_pixel) == 32 && offset + line * height <= size_t(size)) {
            lit = 0;
            // Looks at the 32 by 32 pixels right and below of the pointer position, x from 200 to
            // 231 and y from 150 to 181, cut off at the screen's edge.
            for (size_t y = kY; y < std::min<size_t>(height, kY + 32); ++y) {
                for (size_t x = kX; x < std::min<size_t>(width, kX + 32); ++x) {
                    uint32_t pixel;
                    std::memcpy(&pixel, bytes + offset + y * line + x * 4, sizeof(pixel));
                    // The top byte is masked out because it carries no colour. The test relies on
                    // the background there being black, so that any other value belongs to the
                    // pointer.
                    lit += (pixel & 0xffffff) != 0;
                }
            }
        }
        munmap(mapped, size);
        return lit;
    }
    static bool shown() { return litPixels() > 0; }
    // Asks for exactly 0 and not for "not shown", since an unreadable picture gives -1 and must
    // not count as hidden.
    static bool hidden() { return litPixels() == 0; }

private:
    static constexpr int kX = 200, kY = 150;
    Display* mDisplay;
    Cursor mCursor = 0;
};

}  // namespace

TEST_F(BridgeModeration, TheLocalLaserPointerHidesTheCursorOnce) {
    VisiblePointer pointer;
    ASSERT_TRUE(pointer.ready());
    // The pointer has to be seen first. Without this wait, the later check for a hidden cursor
    // would also pass if it had never been drawn.
    ASSERT_TRUE(eventually(VisiblePointer::shown, 5s)) << "lit pixels: " << VisiblePointer::litPixels();
    // Two starts hide once, so one stop shows the cursor again; a further stop has nothing to undo.
    bridge.startLocalLaserPointer();
    bridge.startLocalLaserPointer();
    EXPECT_TRUE(eventually(VisiblePointer::hidden, 5s));
    EXPECT_EQ(loggedContaining("MouseUnhide cursor status"), 0);
    bridge.stopLocalLaserPointer();
    EXPECT_TRUE(eventually(VisiblePointer::shown, 5s));
    EXPECT_EQ(loggedContaining("MouseUnhide cursor status = '0'"), 1);
    bridge.stopLocalLaserPointer();
    // The direct call and the laser pointer share one hidden state: with the cursor already
    // visible neither does anything, and the log count stays at 1.
    bridge.unhideCursor();
    EXPECT_EQ(loggedContaining("MouseUnhide cursor status = '0'"), 1);
    bridge.hideCursor();
    EXPECT_TRUE(eventually(VisiblePointer::hidden, 5s));
    bridge.unhideCursor();
    EXPECT_TRUE(eventually(VisiblePointer::shown, 5s));
    // One for the laser pointer's stop and one for the direct pair just above.
    EXPECT_EQ(loggedContaining("MouseUnhide cursor status = '0'"), 2);
}

// ---- Against the test receiver ----

namespace {

// The receiver is started with this password, so asking for the role with it is granted and with
// anything else refused.
constexpr const char* kPassword = "4321";

// A second sender at the same receiver, for the roles that need one.
struct OtherSender {
    // Settings folder, data plane and handler are in place before open(). The controller is
    // created on the test's thread and only then moved, because Qt allows an object to be moved
    // away only from the thread it lives in.
    explicit OtherSender(const std::string& settings) {
        controller = new Sender::SessionController();
        controller->setSettingsFolder(QString::fromStdString(settings));
        controller->setDataPlaneFactory([](Sender::LogFunction) { return std::make_unique<sessiontest::RecordingDataPlane>(); });
        controller->setCallbackFunctionHandler(&handler);
        controller->moveToThread(session.thread());
        EXPECT_EQ(controller->open(), 0);
    }
    ~OtherSender() {
        // The handler is taken off first, so closing reports nothing to it. The controller is then
        // deleted on the session thread, where it lives, while that thread is still running.
        controller->setCallbackFunctionHandler(nullptr);
        controller->close();
        session.run([this] { delete controller; });
    }
    // The result starts as 1, a failure, and is read after the work has run on the session thread.
    // True is returned only once the settings have arrived and moderation is open, so the caller
    // can ask for a role straight away.
    bool connect(int port) {
        int32_t result = 1;
        session.run([&] { result = controller->connect("127.0.0.1", port); });
        return result == 0 && handler.waitFor("moderationSettingsNotify") &&
               eventually([&] { return controller->moderationOpen(); });
    }
    // Declared first and so destroyed last: the thread outlives the handler and is there when the
    // constructor body moves the controller to it.
    clienttest::SessionThread session;
    sessiontest::RecordingHandler handler;
    Sender::SessionController* controller = nullptr;
};

}  // namespace

// Its own members are destroyed before the base's bridge, the receiver among them. The tests
// therefore end with bridge.close(), while the receiver is still there to answer.
class ReceiverBridge : public BridgeModeration {
protected:
    // Called at the start of each test. It returns once the settings have been reported and the
    // moderation module is ready, so role requests can follow at once.
    void connected() {
        port = receiver.start({"--moderator-password", kPassword});
        ASSERT_GT(port, 0);
        NativeUiManager::Seams seams;
        seams.dataPlane = [this](Sender::LogFunction) {
            auto made = std::make_unique<sessiontest::RecordingDataPlane>();
            plane = made.get();
            return made;
        };
        seams.sessionSettingsFolder = QString::fromStdString(dir.path());
        seams.port = port;
        // The data plane, folder and port have to be set before open(), which builds on them.
        bridge.setSeams(seams);
        ASSERT_TRUE(bridge.open());
        bridge.stateChangeNotify(3);
        bridge.connectByIP("127.0.0.1");
        ASSERT_TRUE(eventually([&] { return seen.count("moderationSettingsResult 1 4") == 1; }));
        ASSERT_TRUE(eventually([&] { return bridge.getModuleStateModeration(); }));
        bridge.stateChangeNotify(6);
    }
    // Thumbnail requests travel as control messages like any other, so the count is right only
    // after deducting the other controls a test has sent. The test using it sends none, and the
    // deduction stays 0.
    int thumbnailRequests() { return receiver.messages("RECV", "\"Moderation.Control\"") - controls; }

    // These are Qt's own warnings for a timer touched from the wrong thread. The grant arrives on
    // the session's thread while the thumbnail timer belongs to the main one, so the bridge has to
    // hand the start and stop over. Checked before the base's TearDown, so that a failure here
    // still prints the log.
    void TearDown() override {
        EXPECT_EQ(loggedContaining("Timers cannot be started from another thread"), 0);
        EXPECT_EQ(loggedContaining("Timers cannot be stopped from another thread"), 0);
        if (HasFailure()) std::cerr << receiver.log() << "\n";
        BridgeModeration::TearDown();
    }

    sendertest::TempDir dir{"bridge-moderation"};
    sessiontest::RecordingDataPlane* plane = nullptr;
    sessiontest::ReceiverProcess receiver;
    int port = 0;
    int controls = 0;
};

TEST_F(ReceiverBridge, TheRoleStartsTheThumbnailTimerAndReleaseStopsIt) {
    connected();
    // Not open, since the receiver was started with a password. It becomes open once the password
    // is removed, as the password test shows.
    EXPECT_FALSE(bridge.isOpenModeModeration());
    // A wrong password: refused by the receiver, told later.
    bridge.requestoderatorRoleModeration("9999");
    ASSERT_TRUE(eventually([&] { return seen.count("moderationModeratorResult 0") == 1; }));
    EXPECT_FALSE(bridge.moderationThumbnailTimerActive());

    bridge.requestoderatorRoleModeration(kPassword);
    ASSERT_TRUE(eventually([&] { return seen.count("moderationModeratorResult 1") == 1; }));
    // One request at once, then the main thread's timer every second. "At once" is read from the
    // controller's own log (the request is made with the grant, before the timer starts); the
    // receiver's log may lag behind on a busy machine.
    const char* asked = "SessionController::requestThumbnailModeration";
    ASSERT_TRUE(eventually([&] { return bridge.moderationThumbnailTimerActive(); }));
    // At least one, because the timer may already have fired by the time this is read.
    EXPECT_GE(loggedContaining(asked), 1);
    // The request made with the grant plus two ticks, so about two seconds at the least.
    ASSERT_TRUE(eventually([&] { return thumbnailRequests() >= 3; }, 10s));
    auto queued = events();
    // Whole strings are compared, so events whose names merely begin with MODERATOR are not
    // counted.
    EXPECT_EQ(std::count(queued.begin(), queued.end(), fragment("MODERATOR")), 1);
    EXPECT_TRUE(bridge.getModeratorName().isEmpty());

    // A second grant restarts the timer with a fresh request, made with the grant.
    const int askedBefore = loggedContaining(asked);
    int before = thumbnailRequests();
    // The grant is repeated by hand from a thread other than the main one. The request is made
    // inside the call, so the next line needs no wait.
    fromSessionThread([&] { bridge.moderationRequestModeratorResult(true); });
    EXPECT_GT(loggedContaining(asked), askedBefore);
    ASSERT_TRUE(eventually([&] { return thumbnailRequests() > before; }, 10s));
    // Gives a restart handed to the main thread time to run, so that the check sees the final
    // state and not the timer from the first grant.
    settle(50ms);
    EXPECT_TRUE(bridge.moderationThumbnailTimerActive());

    // Release: the timer stops, the leave and the time are queued.
    bridge.analyticsSender()->stop_sending();
    bridge.releaseModeratorRoleModeration();
    EXPECT_FALSE(bridge.moderationThumbnailTimerActive());
    // Zero seconds although the role has been held for about two: the second grant started the
    // time anew, and only its fresh request was waited for since.
    EXPECT_EQ(events(), (std::vector<std::string>{fragment("MODERATOR_LEAVE"), timed("MODERATOR_TIME", 0)}));
    // No request after it (counted where they are made: one already on its way may still reach
    // the receiver).
    int after = loggedContaining(asked);
    // Longer than the timer's second, so a timer still running would have asked at least once in
    // this time.
    settle(1500ms);
    EXPECT_EQ(loggedContaining(asked), after);
    EXPECT_TRUE(bridge.close());
}

// The connection ends while moderating: the thumbnail timer ends with it, and nothing of the
// moderation is asked of the receiver after the disconnect's result.
TEST_F(ReceiverBridge, ADisconnectWhileModeratingStopsTheThumbnailRequests) {
    connected();
    bridge.requestoderatorRoleModeration(kPassword);
    ASSERT_TRUE(eventually([&] { return seen.count("moderationModeratorResult 1") == 1; }));
    ASSERT_TRUE(eventually([&] { return bridge.moderationThumbnailTimerActive(); }));
    bridge.disconnect();
    ASSERT_TRUE(eventually([&] { return seen.count("disconnectResult 1") == 1; }, 20s));
    // Waited for, as the timer's end may come shortly after the result. The count below is taken
    // only after it.
    EXPECT_TRUE(eventually([&] { return !bridge.moderationThumbnailTimerActive(); }));
    const char* asked = "SessionController::requestThumbnailModeration";
    const int after = loggedContaining(asked);
    settle(1500ms);
    EXPECT_EQ(loggedContaining(asked), after) << "thumbnails asked for after the disconnect";
    EXPECT_TRUE(bridge.close());
}

TEST_F(ReceiverBridge, ControlsAndPasswordChangesGoOutMapped) {
    connected();
    bridge.requestoderatorRoleModeration(kPassword);
    ASSERT_TRUE(eventually([&] { return seen.count("moderationModeratorResult 1") == 1; }));
    struct Case {
        int presenter, control, fullscreen, location;
        std::string params;  // as the receiver logs them; no Position for none
    };
    // Fullscreen 0 and 1 become Focus false and true, other values such as 2 and 9 become none.
    // Locations 0, 1 and 3 go out as Position, while 4 and -1 leave it out. Each row has a
    // presenter of its own, so its message cannot be mistaken for another row's.
    const std::vector<Case> cases = {
        {101, 7, 0, 0, "\"Action\":\"disconnectall\",\"ClientID\":\"1\",\"Focus\":\"false\",\"Permission\":\"0\",\"Position\":\"0\",\"PresenterID\":\"101\""},
        {102, 4, 1, 3, "\"Action\":\"start\",\"ClientID\":\"1\",\"Focus\":\"true\",\"Permission\":\"0\",\"Position\":\"3\",\"PresenterID\":\"102\""},
        {103, 2, 2, 4, "\"Action\":\"mute\",\"ClientID\":\"1\",\"Focus\":\"none\",\"Permission\":\"0\",\"PresenterID\":\"103\""},
        {104, 5, 9, -1, "\"Action\":\"stop\",\"ClientID\":\"1\",\"Focus\":\"none\",\"Permission\":\"0\",\"PresenterID\":\"104\""},
        {105, 10, 2, 1, "\"Action\":\"unlock\",\"ClientID\":\"1\",\"Focus\":\"none\",\"Permission\":\"0\",\"Position\":\"1\",\"PresenterID\":\"105\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presenter);
        bridge.controlPresenterModeration(c.presenter, 0, c.control, c.fullscreen, c.location, 0);
        EXPECT_TRUE(receiver.waitForMessage("RECV", c.params));
    }
    // A control outside the table goes out as none, which has no word on the wire.
    bridge.controlPresenterModeration(106, 0, 99, 2, 0, 0);
    // The opening brace directly before ClientID is what shows that no Action was written: in the
    // messages above Action stands in front of it.
    EXPECT_TRUE(receiver.waitForMessage(
        "RECV", "{\"ClientID\":\"1\",\"Focus\":\"none\",\"Permission\":\"0\",\"Position\":\"0\",\"PresenterID\":\"106\""));

    bridge.changePasswordModeration("98765");
    // Six stars for a password of five characters: the receiver's log shows a fixed mask, not the
    // length.
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"LoginType\":\"password\",\"NewPassword\":\"******\""));
    bridge.changePasswordModeration("");
    // An empty password means no login at all, which is what makes the moderation open on the next
    // line.
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"LoginType\":\"none\""));
    EXPECT_TRUE(eventually([&] { return bridge.isOpenModeModeration(); }));
    // The new password must not appear in the captured log, although it passed through the bridge.
    EXPECT_EQ(loggedContaining("98765"), 0);
    EXPECT_TRUE(bridge.close());
}

TEST_F(ReceiverBridge, APresenterAskingToModerateIsToldTheRoleIsTaken) {
    connected();
    // A settings folder of its own keeps the two senders from sharing stored settings.
    OtherSender other(dir.path() + "/other");
    ASSERT_TRUE(other.connect(port));
    ASSERT_EQ(other.controller->requestRole(wcpsourceprovider::MODERATION_ROLE_MODERATOR, kPassword), 0);
    ASSERT_TRUE(other.handler.waitFor("moderationRequestModeratorResult true"));
    // The bridge must already know that it is a presenter and that the role is taken; otherwise
    // its own request would go the normal way to the receiver.
    ASSERT_TRUE(eventually([&] { return bridge.sessionController()->role() == wcpsourceprovider::MODERATION_ROLE_PRESENTER; }));
    ASSERT_TRUE(eventually([&] { return seen.count("moderationEnableRequest 1") == 1; }));
    ASSERT_TRUE(eventually([&] { return !bridge.getModeratorName().isEmpty(); }));
    seen.clear();
    bridge.requestoderatorRoleModeration("guess");
    // Compared without waiting: the answer is given during the call, and it is the only one. No
    // moderationModeratorResult follows for the password.
    EXPECT_EQ(seen.calls(), std::vector<std::string>{"moderationModeratorOccupied"});
    EXPECT_FALSE(bridge.moderationThumbnailTimerActive());
    EXPECT_TRUE(bridge.close());
}

TEST_F(ReceiverBridge, LaserPointerAndAnnotationsThroughTheSessionController) {
    connected();
    bridge.analyticsSender()->stop_sending();
    // The receiver's pointer: set up and told, with its event; moves, pause and hide reach it.
    bridge.startLaserPointer();
    ASSERT_TRUE(eventually([&] { return seen.count("laserPointerResult 1 0") == 1; }));
    // At least one, as the enabled state may be told more than once around the start.
    EXPECT_GE(seen.count("laserPointerEnable 1"), 1);
    bridge.controlLaserPointer(0.0f, 0.0f);
    bridge.pauseResumeLaserPointer(true);
    bridge.hideShowLaserPointer(true);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"LaserPointer.ControlNotify\""));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"LaserPointer.PauseResumeNotify\""));
    bridge.stopLaserPointer();
    // -1 means that no pointer is set up any more.
    EXPECT_TRUE(eventually([&] { return bridge.sessionController()->laserPointerId() == -1; }));
    // The complete queue is compared: moving, pausing, hiding and stopping the pointer add nothing
    // to the event of its start.
    EXPECT_TRUE(eventually([&] { return events() == std::vector<std::string>{fragment("REMOTE_VIEW_LESER_POINTER")}; }));

    // Plain annotation: a setup before the receiver's answer is refused (-32767) and counts nothing.
    bridge.analyticsSender()->stop_sending();
    bridge.setupRemoteAnnotation(80, 0);
    EXPECT_TRUE(events().empty());
    bridge.startRemoteAnnotation();
    ASSERT_TRUE(eventually([&] { return seen.count("remoteAnnotationStarted") == 1; }));
    // In the queue checked below, this setup appears as the eraser and the next one as the pen.
    bridge.setupRemoteAnnotation(80, 0);
    bridge.setupRemoteAnnotation(6, 2);
    bridge.drawRemoteAnnotation(0.5f, 0.25f, 1);
    bridge.eraseRemoteAnnotation(0.1f, 0.9f, 2);
    // The fractions are scaled to a canvas of 1920 by 1080: 0.5 gives 960 and 0.25 gives 270. The
    // erase below works the same way, 0.1 giving 192 and 0.9 giving 972.
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"x\":960,\"y\":270"));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"x\":192,\"y\":972"));
    // Two stops after one start: one duration.
    bridge.stopRemoteAnnotation();
    bridge.stopRemoteAnnotation();
    // The refused setup from before the start is missing here, and the second stop adds no
    // duration because the first one used up the start.
    EXPECT_EQ(events(), (std::vector<std::string>{fragment("REMOTE_VIEW_REMOTE_ANNOTATION"), fragment("REMOTE_ANNOTATION_ERASER"),
                                                  fragment("REMOTE_ANNOTATION_PEN"),
                                                  timed("REMOTE_VIEW_REMOTE_ANNOTATION_TIME", 0)}));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteAnnotation.Close\""));

    // Split layout with no window bounds known: told, the canvas and strokes go out, no source size.
    bridge.startSLRemoteAnnotation();
    ASSERT_TRUE(eventually([&] { return seen.count("remoteSLAnnotationResult 1") == 1; }));
    bridge.setupSLRemoteAnnotationCanvas(6, 2);
    bridge.drawSLRemoteAnnotation(0.25f, 0.75f, 1);
    bridge.eraseSLRemoteAnnotation(0.5f, 0.5f, 0);
    bridge.clearSLRemoteAnnotation();
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteAnnotation.SLClearNotify\""));
    // In the split layout the fractions are sent as they are, as text with six decimals, and are
    // not turned into pixels.
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"x\":\"0.250000\",\"y\":\"0.750000\""));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"x\":\"0.500000\",\"y\":\"0.500000\""));
    bridge.stopSLRemoteAnnotation();
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteAnnotation.SLClose\""));
    // Checked after the close has arrived, so a source size sent at the start would already be in
    // the receiver's log.
    EXPECT_EQ(receiver.messages("RECV", "SLSourceSetupNotify"), 0);
    EXPECT_TRUE(bridge.close());
}

TEST_F(ReceiverBridge, ASplitLayoutStartAnnouncesTheSharedWindowFittedToTheReceiversHeight) {
    connected();
    // The platform's window controller reports the shared window's bounds on its own thread.
    fromSessionThread([&] { bridge.windowBoundData(7, 40, 30, 1280, 1024); });
    // The bounds must be known before the start, because the start is what announces them; without
    // them no source size would be sent.
    ASSERT_TRUE(eventually([&] { return bridge.windowRect() == QRect(40, 30, 1280, 1024); }));
    bridge.startSLRemoteAnnotation();
    ASSERT_TRUE(eventually([&] { return seen.count("remoteSLAnnotationResult 1") == 1; }));
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"RemoteAnnotation.SLSourceSetupNotify\""));
    // The height is set to 1080 and the width follows the window's proportions: 1280 * 1080 / 1024
    // = 1350. It is announced exactly once.
    EXPECT_EQ(receiver.messages("RECV", "\"ImageHeight\":1080,\"ImageWidth\":1350"), 1) << receiver.log();
    EXPECT_EQ(loggedContaining("the shared window's bounds are unknown"), 0);
    bridge.stopSLRemoteAnnotation();
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteAnnotation.SLClose\""));
    EXPECT_TRUE(bridge.close());
}

TEST_F(ReceiverBridge, RemoteViewStartsStopsAndClosesThroughTheSessionController) {
    connected();
    bridge.analyticsSender()->stop_sending();
    bridge.startRemoteStreaming();
    ASSERT_TRUE(eventually([&] { return seen.count("playRemoteStreamingResult") == 1; }));
    // Only the beginning is compared, since the rest of the URL depends on the receiver.
    EXPECT_EQ(seen.count("startRemoteStreamingWithUrl 1 rtsp://"), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Start\""), 1);
    bridge.stopRemoteStreaming();
    ASSERT_TRUE(eventually([&] { return seen.count("stopRemoteStreamingResult") == 1; }));
    EXPECT_EQ(seen.count("stopRemoteStreamingWithUrl 1"), 1);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteStreaming.Close\""));
    // The start and its duration are each counted once. Start and stop lie within a second, hence
    // 0.
    EXPECT_EQ(events(), (std::vector<std::string>{fragment("REMOTE_VIEW"), timed("REMOTE_VIEW_TIME", 0)}));
    // A close with nothing open sends nothing more (the view is closed once the receiver's answer to
    // the first Close is in).
    ASSERT_TRUE(eventually([&] { return loggedContaining("SessionController::remoteStreamingClosed clientId") == 1; }));
    int closes = receiver.messages("RECV", "\"RemoteStreaming.Close\"");
    bridge.closeRemoteStreaming();
    // A message that must not come cannot be waited for, so this leaves time for one to show up
    // before the count is compared.
    settle(300ms);
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Close\""), closes);
    EXPECT_TRUE(bridge.close());
}

// The framebuffer option is needed by VisiblePointer, which reads the screen picture from a file;
// without it the cursor test could not see the pointer.
int main(int argc, char** argv) { return bridgetest::runUnderXvfb(argc, argv, {.home = "bridge-moderation-home", .framebuffer = true}); }
