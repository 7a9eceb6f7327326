#include "testing/processes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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

// Between fork and exec the child is a copy of this process with one thread: a lock that another
// thread held at the fork stays held there for ever, and the sanitizers' allocator is not readied
// for a fork. Children with extra environment entries, started while other threads allocate in the
// sizes such an environment grows through, all reach their program.
TEST(ChildProcesses, StartWhileOtherThreadsAllocate) {
    size_t entries = 0;
    for (char** entry = environ; *entry != nullptr; ++entry) ++entries;
    std::atomic<bool> stop{false};
    std::vector<std::thread> allocating;
    for (int i = 0; i < 4; ++i) {
        allocating.emplace_back([&, i] {
            std::vector<std::unique_ptr<char*[]>> held;
            for (size_t n = size_t(i); !stop; ++n) {
                held.emplace_back(new char*[entries + 2 + n % 80]);
                if (held.size() > 4096) held.clear();
            }
        });
    }
    std::vector<std::string> extra;
    for (int i = 0; i < 64; ++i) extra.push_back("CHILD_PROCESS_TEST_" + std::to_string(i) + "=1");
    for (int i = 0; i < 100; ++i) {
        ChildProcess child;
        ASSERT_TRUE(child.start({"/bin/true"}, extra));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (child.running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool ended = !child.running();
        EXPECT_TRUE(ended) << "child " << i << " never reached its program";
        if (!ended) break;
    }
    stop = true;
    for (std::thread& thread : allocating) thread.join();
}
