// The optional modules a connection creates by name, and the rule that a name it already has keeps
// its module (a handler may hold that module already).
#include <gtest/gtest.h>

#include "protocol/module.h"
#include "protocol/protocol.h"
#include "protocol_testing/harness.h"

using namespace wcptest;

namespace {

const char* const kNames[] = {"Streaming", "RemoteControl", "RemoteStreaming", "Moderation",
                              "LaserPointer", "RemoteAnnotation", "Meeting", "Voice"};

// GoogleTest builds a new fixture for each test, so no test sees modules created by another. The
// platform is declared before the protocol that takes its address; members are destroyed in
// reverse order, so the platform outlives the protocol.
class Registry : public ::testing::Test {
protected:
    FakePlatform platform;
    wcp::Protocol protocol{&platform, wcp::CLIENT};
};

TEST_F(Registry, EveryKnownNameCreatesItsModuleOnTheSideAsked) {
    for (const char* name : kNames) {
        // The loop keeps one protocol, so each name is created beside the modules of the names
        // before it.
        protocol.createOptionalModule(name, wcp::MODULE_SUPPORT_CLIENT);
        wcp::Module* client = protocol.getOptionModule(name, wcp::CLIENT);
        ASSERT_NE(client, nullptr) << name;
        EXPECT_EQ(client->getModuleName(), name);
        // Asking for the other side too shows that creating the client's module did not also
        // create one for the server.
        EXPECT_EQ(protocol.getOptionModule(name, wcp::SERVER), nullptr) << name;
    }
}

TEST_F(Registry, ASecondCreateKeepsTheModuleThatExists) {
    protocol.createOptionalModule("Streaming", wcp::MODULE_SUPPORT_CLIENT);
    wcp::Module* first = protocol.getOptionModule("Streaming", wcp::CLIENT);
    ASSERT_NE(first, nullptr);
    protocol.createOptionalModule("Streaming", wcp::MODULE_SUPPORT_CLIENT);
    // The address is compared and not the name, because a replacement would carry the same name.
    EXPECT_EQ(protocol.getOptionModule("Streaming", wcp::CLIENT), first);

    // The other side is a module of its own, kept the same way.
    protocol.createOptionalModule("Streaming", wcp::MODULE_SUPPORT_SERVER);
    wcp::Module* server = protocol.getOptionModule("Streaming", wcp::SERVER);
    ASSERT_NE(server, nullptr);
    EXPECT_NE(server, first);
    protocol.createOptionalModule("Streaming", wcp::MODULE_SUPPORT_SERVER);
    EXPECT_EQ(protocol.getOptionModule("Streaming", wcp::SERVER), server);
    EXPECT_EQ(protocol.getOptionModule("Streaming", wcp::CLIENT), first);
}

TEST_F(Registry, AfterDestroyingAllANameIsCreatedAgain) {
    protocol.createOptionalModule("Voice", wcp::MODULE_SUPPORT_CLIENT);
    ASSERT_NE(protocol.getOptionModule("Voice", wcp::CLIENT), nullptr);
    protocol.destroyAllOptionalModules();
    EXPECT_EQ(protocol.getOptionModule("Voice", wcp::CLIENT), nullptr);
    protocol.createOptionalModule("Voice", wcp::MODULE_SUPPORT_CLIENT);
    // Only presence is checked, not a new address: the allocator may hand out the freed memory
    // again, so comparing with the old pointer would prove nothing.
    EXPECT_NE(protocol.getOptionModule("Voice", wcp::CLIENT), nullptr);
}

TEST_F(Registry, UnknownNamesAndSidesCreateNothing) {
    struct Case {
        const char* name;
        // An int and not the enum, so that rows can hold 2 and -1, which are cast at the call.
        int type;
    } cases[] = {
        {"streaming", wcp::MODULE_SUPPORT_CLIENT},  // names are case-sensitive
        {"Streaming ", wcp::MODULE_SUPPORT_CLIENT},
        {"", wcp::MODULE_SUPPORT_CLIENT},
        {"Basic", wcp::MODULE_SUPPORT_CLIENT},  // a fixed module, never optional
        {"Streaming", 2},
        {"Streaming", -1},
    };
    for (const auto& c : cases) {
        protocol.createOptionalModule(c.name, static_cast<wcp::ModuleSupportType>(c.type));
        EXPECT_EQ(protocol.getOptionModule(c.name, wcp::CLIENT), nullptr) << '"' << c.name << "\" " << c.type;
        // Both sides are looked up, so a module created under the wrong role would be noticed too.
        EXPECT_EQ(protocol.getOptionModule(c.name, wcp::SERVER), nullptr) << '"' << c.name << "\" " << c.type;
    }
    EXPECT_EQ(protocol.getOptionModule("Streaming", wcp::UNKNOW), nullptr);
}

}  // namespace
