// The analytics invokables the pages call, each by its name as QML does: the fragment each queues,
// what reaches the collection service (testing/https_server.py on loopback) and what is never
// posted. Under Xvfb with private settings.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMetaObject>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "testing/https_server.h"
#include "testing/processes.h"

using namespace std::chrono_literals;
using Sender::NativeUiManager;

namespace {

const std::string kMeasurementId = "G-EVENTS4TEST";
const std::string kSecret = "Events_secret_for_tests_7";

// One row drives both halves of a check: the name to call by reflection and the text expected from
// it. A value travels in a parameter that bears the event's own name, so no separate key is kept.
struct Event {
    const char* invokable;
    const char* name;
    const char* value;  // nullptr: an event without a parameter
};

// Row order matters: the tests call the rows from top to bottom and compare posts and queue
// entries by position. ENABLE and DISABLE rows share one event name and differ only in "true" or
// "false".
const std::vector<Event> kCatalogue = {
    {"REMOTE_VIEW_SCREENSHOT_event", "REMOTE_VIEW_SCREENSHOT", nullptr},
    {"REMOTE_VIEW_SAVE_event", "REMOTE_VIEW_SAVE", nullptr},
    {"SETTINGS_ONLINE_USER_MANUAL_event", "SETTINGS_ONLINE_USER_MANUAL", nullptr},
    {"MODERATOR_MIRROR_event", "MODERATOR_MIRROR", nullptr},
    {"MODERATOR_DRAG_AND_DROP_event", "MODERATOR_DRAG_AND_DROP", nullptr},
    {"MODERATOR_STOP_event", "MODERATOR_STOP", nullptr},
    {"MODERATOR_STOP_All_event", "MODERATOR_STOP_All", nullptr},
    {"MODERATOR_REMOVE_event", "MODERATOR_REMOVE", nullptr},
    {"MODERATOR_DISCONNECT_ALL_event", "MODERATOR_DISCONNECT_ALL", nullptr},
    {"MODERATOR_PERMISSION_PROJECTION_ENABLE_event", "MODERATOR_PERMISSION_PROJECTION", "true"},
    {"MODERATOR_PERMISSION_PROJECTION_DISABLE_event", "MODERATOR_PERMISSION_PROJECTION", "false"},
    {"MODERATOR_PERMISSION_AUDIO_ENABLE_event", "MODERATOR_PERMISSION_AUDIO", "true"},
    {"MODERATOR_PERMISSION_AUDIO_DISABLE_event", "MODERATOR_PERMISSION_AUDIO", "false"},
    {"MODERATOR_PERMISSION_REMOTE_VIEW_ENABLE_event", "MODERATOR_PERMISSION_REMOTE_VIEW", "true"},
    {"MODERATOR_PERMISSION_REMOTE_VIEW_DISABLE_event", "MODERATOR_PERMISSION_REMOTE_VIEW", "false"},
    {"MODERATOR_PERMISSION_SCREEEN_CONTROL_ENABLE_event", "MODERATOR_PERMISSION_SCREEEN_CONTROL", "true"},
    {"MODERATOR_PERMISSION_SCREEEN_CONTROL_DISABLE_event", "MODERATOR_PERMISSION_SCREEEN_CONTROL", "false"},
    {"MODERATOR_PERMISSION_SMART_CONTROL_ENABLE_event", "MODERATOR_PERMISSION_SMART_CONTROL", "true"},
    {"MODERATOR_PERMISSION_SMART_CONTROL_DISABLE_event", "MODERATOR_PERMISSION_SMART_CONTROL", "false"},
    {"MIRROR_ANNOTATION_event", "MIRROR_ANNOTATION", nullptr},
    {"MIRROR_LASER_POINTER_event", "MIRROR_LASER_POINTER", nullptr},
    {"MIRROR_ANNOTATION_PEN_event", "MIRROR_ANNOTATION_PEN", nullptr},
    {"MIRROR_ANNOTATION_ERASER_event", "MIRROR_ANNOTATION_ERASER", nullptr},
    {"MIRROR_ANNOTATION_SAVE_event", "MIRROR_ANNOTATION_SAVE", nullptr},
};

// The two forms, written out as the collection service's reports read them.
std::string expectedFragment(const Event& e) {
    // The last brace has no partner here: it closes the object that the app_instance_id prefix
    // opens when the body is put together. For MODERATOR_PERMISSION_AUDIO with "true" the result
    // ends in "params":{"MODERATOR_PERMISSION_AUDIO":"true"}}]}. The space before "params" counts,
    // since the comparison is by exact text.
    const std::string name = e.name;
    if (e.value == nullptr) return "\"events\":[{\"name\":\"" + name + "\"}]}";
    return "\"events\":[{\"name\":\"" + name + "\", \"params\":{\"" + name + "\":\"" + e.value + "\"}}]}";
}

using bridgetest::readSetting;
using bridgetest::writeSetting;

// invokeMethod returns false when no invokable has that name, so a renamed or misspelt one fails
// here with its name. The direct connection runs each call before the next begins, which keeps the
// events in catalogue order.
void invokeAll(NativeUiManager& bridge) {
    for (const Event& e : kCatalogue) {
        EXPECT_TRUE(QMetaObject::invokeMethod(&bridge, e.invokable, Qt::DirectConnection)) << e.invokable;
    }
}

// Settings outlive a single test, so each test starts from a known user name and a complete
// configuration. A test builds its bridge only after the settings it needs are written.
class AnalyticsEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to be up before configure() asks for its address; a fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(server.start());
        writeSetting("user_name", "presenter");
        configure(server.hostAndPort(), kMeasurementId, kSecret);
    }
    void TearDown() override { configure("", "", ""); }
    void configure(const std::string& host, const std::string& id, const std::string& secret) {
        writeSetting("analytics_host", host);
        writeSetting("analytics_measurement_id", id);
        writeSetting("analytics_api_secret", secret);
        // With an empty host the CA file is emptied too, so TearDown leaves no path belonging to a
        // server about to be destroyed.
        writeSetting("analytics_ca_file", host.empty() ? "" : server.caFile());
    }
    sendertest::HttpsTestServer server;
};

TEST_F(AnalyticsEvents, EachInvokablePostsItsEventInOrder) {
    NativeUiManager bridge;
    ASSERT_TRUE(bridge.analyticsSender()->configured());
    invokeAll(bridge);
    // Posting happens in the background, so the test waits for the full count before taking its
    // copy. The size check that follows also catches extra posts that have arrived by then.
    ASSERT_TRUE(server.waitForRequests(kCatalogue.size()));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), kCatalogue.size());
    const std::string deviceId = readSetting("device_id");
    // Requiring 32 characters keeps an empty setting from matching an equally empty id in the
    // bodies below.
    ASSERT_EQ(deviceId.size(), 32u);
    for (size_t i = 0; i < kCatalogue.size(); ++i) {
        const Event& e = kCatalogue[i];
        SCOPED_TRACE(e.invokable);
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, "/mp/collect?measurement_id=" + kMeasurementId + "&api_secret=" + kSecret);
        EXPECT_EQ(requests[i].contentType, "application/json");
        EXPECT_EQ(requests[i].body, "{\"app_instance_id\":\"" + deviceId + "\"," + expectedFragment(e));
        // And what the service makes of it.
        const nlohmann::json body = nlohmann::json::parse(requests[i].body, nullptr, false);
        // Parsing runs with exceptions off: malformed text yields a discarded value, which fails
        // here instead of throwing.
        ASSERT_TRUE(body.is_object());
        ASSERT_TRUE(body["events"].is_array());
        ASSERT_EQ(body["events"].size(), 1u);
        const nlohmann::json& event = body["events"][0];
        EXPECT_EQ(event["name"], e.name);
        if (e.value == nullptr) {
            EXPECT_FALSE(event.contains("params"));
        } else {
            // The nested braces make an object with one member, such as
            // {"MODERATOR_PERMISSION_AUDIO":"true"}, and not an array, so an additional parameter
            // would fail the comparison.
            EXPECT_EQ(event["params"], (nlohmann::json{{e.name, e.value}}));
        }
    }
    // The secret is part of the request path, so a log line that quoted the whole URL would be
    // caught here.
    EXPECT_EQ(bridgetest::LogCapture::containing(kSecret), 0);
}

TEST_F(AnalyticsEvents, WithASettingEmptyTheyQueueAndNothingIsPosted) {
    struct Case {
        const char* empty;
        std::string host, id, secret;
    };
    // Each case blanks exactly one setting and keeps the others valid, so the blank one alone must
    // be enough to leave the sender unconfigured.
    for (const Case& c : {Case{"host", "", kMeasurementId, kSecret},
                          Case{"measurement id", server.hostAndPort(), "", kSecret},
                          Case{"API secret", server.hostAndPort(), kMeasurementId, ""}}) {
        SCOPED_TRACE(c.empty);
        configure(c.host, c.id, c.secret);
        // A fresh bridge for each case starts with an empty queue; a shared one would hold 48
        // events in the second case where 24 are expected.
        NativeUiManager bridge;
        EXPECT_FALSE(bridge.analyticsSender()->configured());
        invokeAll(bridge);
        std::vector<std::string> expected;
        for (const Event& e : kCatalogue) expected.push_back(expectedFragment(e));
        EXPECT_EQ(bridge.analyticsSender()->queuedEvents(), expected);
        // No thread that could post ever started.
        EXPECT_FALSE(bridge.analyticsSender()->isRunning());
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AnalyticsEvents, WhileSendingIsStoppedTheyStillQueue) {
    // This name, written before the bridge is built, gives a sender that is configured yet not
    // running, unlike the empty-setting cases where configured() is false as well. SetUp puts the
    // usual name back for the next test.
    writeSetting("user_name", "druxqa");
    NativeUiManager bridge;
    ASSERT_TRUE(bridge.analyticsSender()->configured());
    EXPECT_FALSE(bridge.analyticsSender()->isRunning());
    bridge.MODERATOR_PERMISSION_SMART_CONTROL_ENABLE_event();
    bridge.MIRROR_ANNOTATION_SAVE_event();
    EXPECT_EQ(bridge.analyticsSender()->queuedEvents(),
              (std::vector<std::string>{
                  "\"events\":[{\"name\":\"MODERATOR_PERMISSION_SMART_CONTROL\", "
                  "\"params\":{\"MODERATOR_PERMISSION_SMART_CONTROL\":\"true\"}}]}",
                  "\"events\":[{\"name\":\"MIRROR_ANNOTATION_SAVE\"}]}"}));
    EXPECT_TRUE(server.requests().empty());
}

TEST(AnalyticsFragments, TheTwoFormsToTheCharacter) {
    EXPECT_EQ(NativeUiManager::eventFragment("MIRROR"), "\"events\":[{\"name\":\"MIRROR\"}]}");
    EXPECT_EQ(NativeUiManager::eventFragment("MODERATOR_PERMISSION_AUDIO", "false"),
              "\"events\":[{\"name\":\"MODERATOR_PERMISSION_AUDIO\", "
              "\"params\":{\"MODERATOR_PERMISSION_AUDIO\":\"false\"}}]}");
}

TEST(AnalyticsFragments, DurationsAreWholeSecondsCutDown) {
    const auto start = std::chrono::system_clock::now();
    struct Case {
        std::chrono::milliseconds elapsed;
        const char* text;
    };
    // 59900 ms must give "59", where rounding to nearest would give "60", and 999 ms gives "0".
    // 3600500 ms gives "3600": long spans stay in seconds and are not split into hours or minutes.
    for (const Case& c : {Case{59900ms, "59"}, Case{0ms, "0"}, Case{999ms, "0"}, Case{60000ms, "60"},
                          Case{3600500ms, "3600"}}) {
        EXPECT_EQ(NativeUiManager::elapsedSeconds(start, start + c.elapsed), c.text) << c.elapsed.count();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The order counts: the private home comes before anything that reads settings, and the
    // display before QGuiApplication, which connects to it on construction. Destruction runs in
    // reverse, so the application goes before its X server and the home folder goes last.
    sendertest::TempDir home{"bridge-events-home"};
    bridgetest::usePrivateHome(home.path());
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(640, 480)) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bridgetest::LogCapture::handler);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
