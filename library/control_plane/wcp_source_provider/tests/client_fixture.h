// A client on its own session thread against the in-process receiver, with a private settings
// folder for the certificate pins.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "support/client_harness.h"
#include "support/test_receiver.h"
#include "testing/processes.h"
#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_source_provider.h"

namespace clienttest {

// Gives each test a provider, a settings folder and a session thread of its own, while one
// self-signed certificate serves the whole suite. A test starts a receiver, passes its port to
// connectClient, and then reads what the application object recorded. The source is made and
// started on the session thread, and teardown stops and deletes it before the provider closes.
// Members are destroyed in reverse order of declaration, so the provider goes before the
// application object, and that object before the session thread it was built with.
class ClientFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sCertificates = new sendertest::TempDir("client-certs");
        ASSERT_TRUE(TestCertificates::selfSigned(sCertificates->path(), "receiver", &sCert, &sKey));
    }
    static void TearDownTestSuite() {
        delete sCertificates;
        sCertificates = nullptr;
    }

    void SetUp() override {
        settingsFolder = dir.path() + "/settings";
        provider.setSettingsFolder(QString::fromStdString(settingsFolder));
        ASSERT_EQ(provider.open(), 0);
        ASSERT_EQ(provider.setSourceProviderCallbackFunctionHandler(&app), 0);
    }

    void TearDown() override {
        if (source != nullptr) {
            source->stop();
            delete source;
            source = nullptr;
        }
        provider.close();
    }

    // The default certificate and key are read at each call, after the suite's set-up has filled
    // them. Earlier receivers stay alive in the vector until the fixture is destroyed, so a test
    // can run several.
    int startReceiver(const ReceiverPolicy& policy = {}, const std::string& cert = sCert, const std::string& key = sKey,
                      bool ipv6 = false) {
        auto* created = new TestReceiver();
        receivers.emplace_back(created);
        created->setPolicy(policy);
        return created->start(cert, key, ipv6);
    }
    TestReceiver& receiver() { return *receivers.back(); }

    // Makes and starts a source on the session thread, the way the session controller does.
    int32_t connectClient(int port, const std::string& address = "127.0.0.1", uint64_t keepAliveMs = 0,
                          uint64_t timeoutMs = 0) {
        // Stays -1 when createSource gives null. The lambda writes it by reference, so it may be
        // read only once session.run has finished the work.
        int32_t result = -1;
        session.run([&] {
            source = provider.createSource(address, port);
            if (source == nullptr) return;
            app.source = source;
            source->setSourceCallbackFunctionHandler(&app);
            source->setAuthenticationTypeNoneSupport(true);
            source->setAuthenticationTypePasswordSupport(true);
            source->setAuthenticationTypeTokenSupport(false);
            // A zero interval leaves the source's own timing in place, and timeoutMs is then
            // ignored.
            if (keepAliveMs != 0) source->setKeepAliveTiming(keepAliveMs, timeoutMs);
            result = source->start();
        });
        return result;
    }

    // Lets queued work settle before asserting that nothing more happened.
    static void settle(int ms = 600) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    inline static sendertest::TempDir* sCertificates = nullptr;
    inline static std::string sCert;
    inline static std::string sKey;

    sendertest::TempDir dir{"client-test"};
    std::string settingsFolder;
    std::vector<std::unique_ptr<TestReceiver>> receivers;
    SessionThread session;
    RecordingApplication app{session.thread()};
    wcpsourceprovider::WCPSourceProvider provider;
    wcpsourceprovider::WCPSource* source = nullptr;
};

}  // namespace clienttest
