#include "testing/processes.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace sendertest;

TEST(TestServers, XvfbComesUpAndGoesAway) {
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start(1920, 1080));
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    int rc = 1;
    std::string info = runCommand("xdpyinfo | grep dimensions", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(info.find("1920x1080"), std::string::npos) << info;
    xvfb.stop();
}

TEST(TestServers, PulseAudioHasTheNullSinks) {
    PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start({"first_sink", "second_sink"}));
    std::string sinks = pulse.pactl("list short sinks");
    EXPECT_NE(sinks.find("first_sink"), std::string::npos) << sinks;
    EXPECT_NE(sinks.find("second_sink"), std::string::npos) << sinks;
    pulse.stop();
    EXPECT_EQ(std::getenv("PULSE_SERVER"), nullptr);
}
