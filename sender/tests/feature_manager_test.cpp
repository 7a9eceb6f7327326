// The receiver's feature flags and the application's log function.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <clocale>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "session/feature_manager.h"
#include "session/message_handler.h"

using Sender::FeatureManager;

namespace {

// Checks how a receiver's text pairs become numeric feature flags, and that a log call yields one
// line with its text intact. The flag tests pass a map to updateFeatureConfig, mostly after a
// reset, and look at the outcome through the named getters or getFeatureConfig. The log tests run
// their work inside logOf, which swaps in collect as Qt's message handler, gathers the lines in a
// list shared under a mutex, and hands back a copy.
struct Getters {
    bool remoteView, advRemoteView, windowProjection, moderation, remoteViewAnnotation, streamingAnnotation, laser;
    int autoLayout, minLength, maxLength;
};

// Fills the struct by position, so the calls must stay in the order of its fields; two swapped
// bools would still compile and blame the wrong flag.
Getters read(FeatureManager& flags) {
    return {flags.getRemoteViewEnabled(),        flags.getAdvRemoteViewEnabled(),  flags.getWindowProjectionEnabled(),
            flags.getModerationEnabled(),        flags.getRemoteViewAnnotationEnabled(),
            flags.getStreamingAnnotationEnabled(), flags.getSmartLaserPointerEnabled(), flags.getAutoLayoutConfigInNumber(),
            flags.getMinAdminPasswdLength(),     flags.getMaxAdminPasswdLength()};
}

}  // namespace

TEST(FeatureManager, FreshTableAndTheDefaults) {
    // No reset is called here, so the defaults checked below must already be in place after
    // construction.
    FeatureManager flags;
    Getters fresh = read(flags);
    EXPECT_FALSE(fresh.remoteView);
    EXPECT_FALSE(fresh.advRemoteView);
    EXPECT_TRUE(fresh.windowProjection);  // 227 has no default: absent reads -1
    EXPECT_FALSE(fresh.moderation);
    EXPECT_FALSE(fresh.remoteViewAnnotation);
    EXPECT_FALSE(fresh.streamingAnnotation);
    EXPECT_FALSE(fresh.laser);
    // Id 201 starts at 101, which the getter turns into 1; likewise 102 gives 2, while 105 falls
    // back to 1.
    EXPECT_EQ(fresh.autoLayout, 1);
    EXPECT_EQ(fresh.minLength, -1);
    EXPECT_EQ(fresh.maxLength, -1);
    for (int id : {1, 2, 3, 4, 5, 6, 101, 102, 103, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 243, 245}) {
        EXPECT_EQ(flags.getFeatureConfig(id), 0) << id;
    }
    EXPECT_EQ(flags.getFeatureConfig(201), 101);
    // An id without an entry reads -1, which keeps it distinct from a flag that is present and 0.
    EXPECT_EQ(flags.getFeatureConfig(7), -1);
}

TEST(FeatureManager, ValuesFromAReceiver) {
    // One set of pairs as the receiver sends them, with the checks to run on the flags after it is
    // applied.
    struct Case {
        std::map<std::string, std::string> config;
        std::function<void(FeatureManager&)> check;
    };
    const std::vector<Case> cases = {
        {{{"227", "0"}, {"232", "1"}, {"235", "4"}, {"236", "16"}},
         [](FeatureManager& f) {
             EXPECT_FALSE(f.getWindowProjectionEnabled());
             EXPECT_TRUE(f.getSmartLaserPointerEnabled());
             EXPECT_EQ(f.getMinAdminPasswdLength(), 4);
             EXPECT_EQ(f.getMaxAdminPasswdLength(), 16);
         }},
        {{{"205", "1"}, {"211", "2"}, {"212", "1"}, {"243", "1"}, {"245", "1"}},
         [](FeatureManager& f) {
             EXPECT_TRUE(f.getRemoteViewEnabled());
             EXPECT_TRUE(f.getAdvRemoteViewEnabled());
             EXPECT_TRUE(f.getModerationEnabled());
             EXPECT_TRUE(f.getRemoteViewAnnotationEnabled());
             EXPECT_TRUE(f.getStreamingAnnotationEnabled());
         }},
        {{{"201", "102"}}, [](FeatureManager& f) { EXPECT_EQ(f.getAutoLayoutConfigInNumber(), 2); }},
        {{{"201", "103"}}, [](FeatureManager& f) { EXPECT_EQ(f.getAutoLayoutConfigInNumber(), 3); }},
        {{{"201", "104"}}, [](FeatureManager& f) { EXPECT_EQ(f.getAutoLayoutConfigInNumber(), 4); }},
        {{{"201", "105"}}, [](FeatureManager& f) { EXPECT_EQ(f.getAutoLayoutConfigInNumber(), 1); }},
        // Texts that are not numbers count as 0, keys and values alike; so do partial numbers.
        {{{"205", "abc"}}, [](FeatureManager& f) { EXPECT_EQ(f.getFeatureConfig(205), 0); }},
        {{{"abc", "7"}}, [](FeatureManager& f) { EXPECT_EQ(f.getFeatureConfig(0), 7); }},
        {{{"232", "1x"}, {"235", ""}}, [](FeatureManager& f) {
             EXPECT_EQ(f.getFeatureConfig(232), 0);
             // The entry is stored as 0 rather than skipped: without it, the minimum length would
             // read -1.
             EXPECT_EQ(f.getFeatureConfig(235), 0);
         }},
        {{{"232", "-3"}}, [](FeatureManager& f) { EXPECT_FALSE(f.getSmartLaserPointerEnabled()); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        FeatureManager flags;
        // Defaults go in first and the receiver's pairs on top; the other way round, the reset
        // would put 205 back to 0.
        flags.resetConfig();
        flags.updateFeatureConfig(cases[i].config);
        cases[i].check(flags);
    }
}

TEST(FeatureManager, AnUpdateKeepsIdsWithoutDefaultANewConnectionForgetsThem) {
    FeatureManager flags;
    flags.resetConfig();
    flags.updateFeatureConfig({{"227", "0"}, {"205", "1"}});
    // An update within the connection: defaults restored, 227 kept.
    flags.resetConfig();
    flags.updateFeatureConfig({{"212", "1"}});
    EXPECT_FALSE(flags.getWindowProjectionEnabled());
    // The second update did not name 205, so the reset's default of 0 stands, although the first
    // update had set it to 1.
    EXPECT_FALSE(flags.getRemoteViewEnabled());
    EXPECT_TRUE(flags.getModerationEnabled());
    // The next receiver does not send 227: its connection starts from the defaults alone.
    flags.resetForNewConnection();
    flags.updateFeatureConfig({{"205", "1"}});
    // With the stored 0 gone, 227 reads -1 again, and this getter takes that as enabled.
    EXPECT_TRUE(flags.getWindowProjectionEnabled());
    EXPECT_EQ(flags.getFeatureConfig(227), -1);
    EXPECT_TRUE(flags.getRemoteViewEnabled());
    EXPECT_FALSE(flags.getModerationEnabled());
    EXPECT_EQ(flags.getFeatureConfig(201), 101);
}

namespace {

// Guards the list below, since Qt calls the message handler on whichever thread logs.
std::mutex sLinesMutex;
std::vector<std::string> sLines;

// Qt takes a plain function pointer, which cannot carry captured state, so the lines go to a
// global. Type and context are dropped; tests compare text alone.
void collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard lock(sLinesMutex);
    sLines.push_back(text.toStdString());
}

// Returns the lines logged while work runs, starting from an empty list.
std::vector<std::string> logOf(const std::function<void()>& work) {
    {
        // This lock must end before work runs: collect takes the same non-recursive mutex and
        // would deadlock on this thread.
        std::lock_guard lock(sLinesMutex);
        sLines.clear();
    }
    QtMessageHandler previous = qInstallMessageHandler(collect);
    work();
    // Puts the earlier handler back, so that later output is no longer collected.
    qInstallMessageHandler(previous);
    std::lock_guard lock(sLinesMutex);
    // The copy is made before the lock is released.
    return sLines;
}

}  // namespace

// The receiver's flag names and values in the log are escaped: a line break in one cannot start a
// line of its own that reads like one of ours.
TEST(FeatureManager, AReceiversFlagsCannotForgeALogLine) {
    const std::string forged = "2026-01-01 00:00:00.000 FeatureManager::resetConfig";
    FeatureManager flags;
    // Both key and value carry real line breaks, and the value ends with an escape character that
    // a terminal would obey.
    auto lines = logOf([&] { flags.updateFeatureConfig({{"205\n" + forged, "1\r\n" + forged + "\x1b[2K"}}); });
    // Stops the test here if nothing was logged, as indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(lines.size(), 1u);
    // Each control character must come out as visible text: the single newline after 205 becomes a
    // backslash and an n, and the escape character becomes the four characters \x1b.
    EXPECT_EQ(lines[0], "FeatureManager::updateFeatureConfig name = 205\\n" + forged + " value = 1\\r\\n" + forged +
                            "\\x1b[2K");
}

TEST(MessageHandler, OneLinePerCallWhateverItsLength) {
    // Must outlive the cases, because one of them captures it by reference and passes its c_str().
    const std::string longText(300, 'x');
    struct Case {
        std::function<void()> call;
        std::string line;
    };
    const std::vector<Case> cases = {
        {[] { Sender::gMessageHandler("peer %d ready", 3); }, "peer 3 ready"},
        {[&] { Sender::gMessageHandler("candidate %s", longText.c_str()); }, "candidate " + longText},
        // Outside text as data: its conversions are not read.
        {[] { Sender::gMessageHandler("%s", "100% %s %n"); }, "100% %s %n"},
        {[] { Sender::gMessageHandler(std::string(63, 'y')); }, std::string(63, 'y')},
        {[] { Sender::gMessageHandler(std::string(64, 'z')); }, std::string(64, 'z')},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto lines = logOf(cases[i].call);
        ASSERT_EQ(lines.size(), 1u) << i;
        EXPECT_EQ(lines[0], cases[i].line) << i;
    }
}

TEST(MessageHandler, AFormattingErrorIsLoggedNotThrown) {
    // A wide character the C locale cannot write makes the formatter fail.
    std::setlocale(LC_ALL, "C");
    // Declared outside the macro, which runs its statement in a scope of its own.
    std::vector<std::string> lines;
    EXPECT_NO_THROW(lines = logOf([] { Sender::gMessageHandler("%ls", L"\u00e9t\u00e9"); }));
    ASSERT_EQ(lines.size(), 1u);
    // The fixed text takes the place of the message that could not be formatted, so the failure
    // still leaves one line.
    EXPECT_EQ(lines[0], "string formatting error");
}
