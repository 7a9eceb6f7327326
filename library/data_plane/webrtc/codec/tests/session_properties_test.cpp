/*
 * Drives the SetSessionProperty overloads against a fake session that stores what it is given and
 * can be told to refuse a key. Each case runs twice, accepted and then refused, with a new session
 * and log sink. The stored value must be the same both times, and only the refusal may leave a log
 * line.
 */
#include <gtest/gtest.h>

#include <map>

#include "codec/session_properties.h"
#include "log_lines.h"

using namespace DataPlaneWebrtc;

namespace {

class RecordingSession : public VTSession {
public:
    // The value is stored before the verdict, so a refused call can still be inspected. Only the
    // presence of a key in rejected counts, not the bool stored with it.
    int SetProperty(const std::string& key, const SessionPropertyValue& value) override {
        values[key] = value;
        return rejected.count(key) ? -12900 : 0;
    }
    std::map<std::string, SessionPropertyValue> values;
    std::map<std::string, bool> rejected;
};

}  // namespace

TEST(SessionProperties, ValuesReachTheSessionAndFailuresAreLogged) {
    struct Case {
        const char* name;
        std::function<void(VTSession*)> set;
        const char* key;
        SessionPropertyValue expected;
        const char* shown;
    };
    // 4000000000 does not fit a signed 32-bit integer: read as one it would be -294967296, so the
    // uint32 case expects an int64. The last column is the value as the log prints it, with
    // booleans as 1 and 0.
    const std::vector<Case> cases = {
        {"int32", [](VTSession* s) { SetSessionProperty(s, kVTCompressionPropertyKey_MaxKeyFrameInterval, int32_t(300)); },
         kVTCompressionPropertyKey_MaxKeyFrameInterval, SessionPropertyValue(int32_t(300)), "300"},
        {"uint32 is widened without sign extension",
         [](VTSession* s) { SetSessionProperty(s, kVTCompressionPropertyKey_AverageBitRate, uint32_t(4000000000u)); },
         kVTCompressionPropertyKey_AverageBitRate, SessionPropertyValue(int64_t(4000000000)), "4000000000"},
        {"bool", [](VTSession* s) { SetSessionProperty(s, kVTCompressionPropertyKey_RealTime, true); },
         kVTCompressionPropertyKey_RealTime, SessionPropertyValue(true), "1"},
        {"bool false", [](VTSession* s) { SetSessionProperty(s, kVTCompressionPropertyKey_AllowFrameReordering, false); },
         kVTCompressionPropertyKey_AllowFrameReordering, SessionPropertyValue(false), "0"},
        {"string", [](VTSession* s) { SetSessionProperty(s, kVTCompressionPropertyKey_ProfileLevel, "H264_High_3_1"); },
         kVTCompressionPropertyKey_ProfileLevel, SessionPropertyValue(std::string("H264_High_3_1")), "H264_High_3_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool reject : {false, true}) {
            RecordingSession session;
            if (reject) session.rejected[c.key] = true;
            codectest::LogLines log;
            c.set(&session);
            // Checked first because operator[] below would insert a default value for a missing
            // key.
            ASSERT_EQ(session.values.count(c.key), 1u);
            EXPECT_EQ(session.values[c.key], c.expected);
            if (!reject) {
                EXPECT_TRUE(log.lines().empty());
            } else {
                EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("VTSessionSetProperty failed to set: ") +
                                                                c.key + " to " + c.shown + ": -12900"});
            }
        }
    }
    // Text outside ASCII must come through with its UTF-8 bytes unchanged.
    EXPECT_EQ(CfStringToStdString("Grüße"), "Grüße");
}
