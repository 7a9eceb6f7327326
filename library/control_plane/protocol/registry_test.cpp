/*
 * Checks how a Protocol creates, finds and releases its optional modules, which are looked up by
 * exact name and by side. Each test builds its own FakePlatform and Protocol, so nothing carries
 * over between tests, and the platform's log shows why a lookup or creation was refused.
 */
#include <gtest/gtest.h>

#include "protocol/module.h"
#include "protocol_testing/harness.h"

using namespace wcptest;

namespace {

TEST(Registry, CreatesByExactNameAndSide) {
    // Declared before the protocol so that it is destroyed after it; the protocol holds a pointer
    // to it.
    FakePlatform platform;
    wcp::Protocol protocol(&platform, wcp::CLIENT);
    protocol.createOptionalModule("Streaming", wcp::MODULE_SUPPORT_CLIENT);
    wcp::Module* streaming = protocol.getOptionModule("Streaming", wcp::CLIENT);
    ASSERT_NE(streaming, nullptr);
    EXPECT_EQ(streaming->getModuleName(), "Streaming");
    EXPECT_EQ(protocol.getOptionModule("Streaming", wcp::SERVER), nullptr);
    EXPECT_TRUE(platform.logged("can't find the server module : Streaming"));
    EXPECT_EQ(protocol.getOptionModule("Streaming", wcp::UNKNOW), nullptr);

    // Names are case-sensitive: the lower-case spelling creates nothing, and the later lookup
    // finds nothing.
    protocol.createOptionalModule("streaming", wcp::MODULE_SUPPORT_CLIENT);
    EXPECT_EQ(protocol.getOptionModule("streaming", wcp::CLIENT), nullptr);
    // The cast forces in a role that createOptionalModule does not know, which must be logged and
    // create no module.
    protocol.createOptionalModule("Voice", static_cast<wcp::ModuleSupportType>(7));
    EXPECT_TRUE(platform.logged("Protocol::createOptionalModule Unexpected role : (7)"));
    EXPECT_EQ(protocol.getOptionModule("Voice", wcp::CLIENT), nullptr);
}

TEST(Registry, EveryKnownNameExists) {
    FakePlatform platform;
    wcp::Protocol protocol(&platform, wcp::SERVER);
    for (const char* name : {"Streaming", "RemoteControl", "RemoteStreaming", "Moderation", "LaserPointer",
                             "RemoteAnnotation", "Meeting", "Voice"}) {
        protocol.createOptionalModule(name, wcp::MODULE_SUPPORT_SERVER);
        wcp::Module* module = protocol.getOptionModule(name, wcp::SERVER);
        ASSERT_NE(module, nullptr) << name;
        EXPECT_EQ(module->getModuleName(), name);
    }
}

// Callers hold plain pointers to modules, so creating the same name again must leave the first
// object in place.
TEST(Registry, ASecondCreationKeepsTheLiveModule) {
    FakePlatform platform;
    wcp::Protocol protocol(&platform, wcp::CLIENT);
    protocol.createOptionalModule("Moderation", wcp::MODULE_SUPPORT_CLIENT);
    wcp::Module* first = protocol.getOptionModule("Moderation", wcp::CLIENT);
    protocol.createOptionalModule("Moderation", wcp::MODULE_SUPPORT_CLIENT);
    EXPECT_EQ(protocol.getOptionModule("Moderation", wcp::CLIENT), first);
    EXPECT_EQ(first->getModuleName(), "Moderation");  // still alive (ASan would flag a freed one)
}

TEST(Registry, BothSidesLiveTogetherAndGoWithTheProtocol) {
    FakePlatform platform;
    auto protocol = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
    protocol->createOptionalModule("Meeting", wcp::MODULE_SUPPORT_CLIENT);
    protocol->createOptionalModule("Meeting", wcp::MODULE_SUPPORT_SERVER);
    // One name has a separate module for each side, so creating the server's does not replace the
    // client's.
    EXPECT_NE(protocol->getOptionModule("Meeting", wcp::CLIENT), protocol->getOptionModule("Meeting", wcp::SERVER));
    protocol.reset();  // each deleted exactly once (ASan/LSan check it)
}

}  // namespace
