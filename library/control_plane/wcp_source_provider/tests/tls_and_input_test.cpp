// Certificate trust of receivers (pin on first use, a changed certificate refused, an issuer from
// the settings trusted) and input from the receiver that must not reach the application.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSslCertificate>
#include <sys/stat.h>

#include "client_fixture.h"
#include "jsonrpc/jsonrpc.h"
#include "wcp_receiver_trust.h"

using namespace clienttest;

namespace {

// Gives the SHA-256 digest of the certificate's DER form as 64 lowercase hex digits, the spelling
// the pin file uses, so tests can compare the file's text directly. Only the first certificate in
// the file counts; a file that yields none gives "".
std::string fingerprintHex(const std::string& certPath) {
    QList<QSslCertificate> certs = QSslCertificate::fromPath(QString::fromStdString(certPath));
    if (certs.isEmpty()) return "";
    return QCryptographicHash::hash(certs.first().toDer(), QCryptographicHash::Sha256).toHex().toStdString();
}

// A file that cannot be opened and an empty one both give "", so a comparison with non-empty text
// fails for either.
std::string readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "";
    return file.readAll().toStdString();
}

}  // namespace

TEST_F(ClientFixture, FirstConnectionPinsTheCertificateInAPrivateFile) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("connectResult"));
    std::string pinFile = settingsFolder + "/receiver-pins";
    // Comparing the whole text, not a fragment, also proves that one connection leaves exactly one
    // line: address, blank, digest, newline.
    EXPECT_EQ(readFile(pinFile), "127.0.0.1 " + fingerprintHex(sCert) + "\n");
    struct stat info {};
    ASSERT_EQ(stat(pinFile.c_str(), &info), 0);
    // The mask 0777 drops the file type bits that st_mode also holds. The file must be exactly
    // owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(settingsFolder.c_str(), &info), 0);
    // For the folder only the group and other bits are checked, and each must be off; the owner's
    // bits are left open.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(ClientFixture, ChangedCertificateIsRefusedBeforeAnyLogIn) {
    std::string otherCert, otherKey;
    ASSERT_TRUE(TestCertificates::selfSigned(dir.path(), "impostor", &otherCert, &otherKey));
    wcpsourceprovider::WCPReceiverTrust trust(QString::fromStdString(settingsFolder));
    // Storing the pin before the connection makes this a changed certificate instead of a first
    // use. storePin takes the raw digest, so the 64 hex digits are turned back into 32 bytes.
    ASSERT_TRUE(trust.storePin("127.0.0.1", QByteArray::fromHex(QByteArray::fromStdString(fingerprintHex(sCert)))));

    int port = startReceiver({}, otherCert, otherKey);
    // The 0 only says that the attempt was started. The refusal comes later, through the
    // callbacks.
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("disconnectResult"));
    // The zero counts below mean something only after late callbacks have had time to arrive.
    settle();
    for (const char* name : {"createBasicOpenInfo", "channelEstablished", "authResult", "connectResult"}) {
        EXPECT_EQ(app.count(name), 0) << name;
    }
    // The application hears why, and then that the connection ended, once.
    EXPECT_EQ(app.names(), (std::vector<std::string>{"channelDisestablished", "receiverIdentityChanged", "disconnectResult"}));
    // The detail joins the address and the path of the pin file that holds the differing entry.
    EXPECT_EQ(app.lastDetail("receiverIdentityChanged"), "127.0.0.1 " + settingsFolder + "/receiver-pins");
    EXPECT_EQ(app.lastDetail("disconnectResult"), "false");
    // The same check from the receiver's side: neither log-in request reached its host. An empty
    // list passes too, as when the connection ended before the host was called.
    for (const std::string& call : receiver().hostCalls()) {
        EXPECT_NE(call, "openRequest");
        EXPECT_NE(call, "connectRequest");
    }
    EXPECT_TRUE(LogCapture::contains("differs from the pinned one"));
    // The pin is kept.
    EXPECT_EQ(readFile(settingsFolder + "/receiver-pins"), "127.0.0.1 " + fingerprintHex(sCert) + "\n");
}

TEST_F(ClientFixture, CertificateFromATrustedIssuerIsAccepted) {
    std::string issuer, cert, key;
    ASSERT_TRUE(TestCertificates::issued(dir.path(), &issuer, &cert, &key));
    {
        // The inner scope matters: QSettings writes its changes out at the latest in its
        // destructor, so sender.ini is on disk before the client connects.
        QSettings settings(QString::fromStdString(settingsFolder + "/sender.ini"), QSettings::IniFormat);
        settings.setValue("receiver/trusted_issuers", QString::fromStdString(issuer));
    }
    // Even a pin of another certificate does not stand in the way of a trusted issuer.
    wcpsourceprovider::WCPReceiverTrust trust(QString::fromStdString(settingsFolder));
    // Has the length of a SHA-256 digest, so it is stored as a valid pin, yet it is not the digest
    // of the receiver's certificate. Without the trusted issuer this would be the
    // changed-certificate case.
    ASSERT_TRUE(trust.storePin("127.0.0.1", QByteArray(32, 'x')));

    int port = startReceiver({}, cert, key);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("connectResult"));
    // rfind with position 0 can match only at the start, so this is a prefix test; the client id
    // and receiver name that follow "true" are not checked.
    EXPECT_EQ(app.lastDetail("connectResult").rfind("true", 0), 0u);
}

struct UnusablePinFile {
    // Becomes the suffix of the generated test's name, so it must be unique in the suite and hold
    // only characters GoogleTest accepts there.
    const char* name;
    const char* content;  // null: the pin file's path is a folder, which cannot be read as a file
};

class UnusablePins : public ClientFixture, public ::testing::WithParamInterface<UnusablePinFile> {};

// A pin file that exists but cannot be read or parsed refuses the receiver's certificate: it is not
// taken for "no pins", so nothing is pinned over it and no log-in starts.
TEST_P(UnusablePins, RefuseEveryCertificateAndStayUntouched) {
    std::string pinFile = settingsFolder + "/receiver-pins";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(settingsFolder)));
    if (GetParam().content == nullptr) {
        // Opening a folder as a file fails for every user, root included, which removing the read
        // permission would not ensure.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(pinFile)));
    } else {
        QFile file(QString::fromStdString(pinFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile goes out of scope at the end of this block, which flushes and closes it before
        // the client reads the pins.
        file.write(GetParam().content);
    }
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("disconnectResult"));
    settle();
    for (const char* name : {"createBasicOpenInfo", "channelEstablished", "authResult", "connectResult"}) {
        EXPECT_EQ(app.count(name), 0) << name;
    }
    // A failed connection, not a changed receiver: nothing says the receiver is another one.
    EXPECT_EQ(app.names(), (std::vector<std::string>{"channelDisestablished", "disconnectResult"}));
    EXPECT_EQ(app.lastDetail("disconnectResult"), "false");
    EXPECT_TRUE(LogCapture::contains("cannot be read or parsed: the certificate of 127.0.0.1 is refused"));
    // The bad content must survive byte for byte. The folder case has no text to compare.
    if (GetParam().content != nullptr) EXPECT_EQ(readFile(pinFile), GetParam().content);
    wcpsourceprovider::WCPReceiverTrust trust(QString::fromStdString(settingsFolder));
    // Unusable must stay distinct from None, because None is the answer that lets a first
    // connection pin its certificate. Storing is refused as well, since it would write over
    // content that could not be understood.
    EXPECT_EQ(trust.lookupPin("127.0.0.1").kind, wcpsourceprovider::WCPReceiverTrust::PinLookup::Unusable);
    EXPECT_FALSE(trust.storePin("127.0.0.1", QByteArray(32, 'a')));
}

INSTANTIATE_TEST_SUITE_P(
    Trust, UnusablePins,
    ::testing::Values(UnusablePinFile{"unreadable", nullptr}, UnusablePinFile{"garbage", "\x01\x02 not a pin\n"},
                      UnusablePinFile{"shortDigest", "127.0.0.1 abcd\n"},
                      UnusablePinFile{"notHex", "10.0.0.1 zz3456789012345678901234567890123456789012345678901234567890ab\n"},
                      UnusablePinFile{"goodThenBad", "10.0.0.1 0000000000000000000000000000000000000000000000000000000000000000\nbroken\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The settings folder does not exist below the temporary one yet, so storePin has to make the
// folder as well as the file.
TEST(ReceiverTrust, AbsentPinFileMeansNoPinsAndIsMadeOnStore) {
    sendertest::TempDir folder("trust-absent");
    wcpsourceprovider::WCPReceiverTrust trust(QString::fromStdString(folder.path() + "/settings"));
    EXPECT_EQ(trust.lookupPin("10.0.0.1").kind, wcpsourceprovider::WCPReceiverTrust::PinLookup::None);
    ASSERT_TRUE(trust.storePin("10.0.0.1", QByteArray(32, 'a')));
    auto found = trust.lookupPin("10.0.0.1");
    EXPECT_EQ(found.kind, wcpsourceprovider::WCPReceiverTrust::PinLookup::Pinned);
    EXPECT_EQ(found.digest, QByteArray(32, 'a'));
}

TEST(ReceiverTrust, PinsAreKeptPerAddressAndOddAddressesRefused) {
    sendertest::TempDir dir("trust");
    wcpsourceprovider::WCPReceiverTrust trust(QString::fromStdString(dir.path() + "/settings"));
    EXPECT_FALSE(trust.pinFor("10.0.0.1").has_value());
    ASSERT_TRUE(trust.storePin("10.0.0.1", QByteArray(32, 'a')));
    // Stored in capitals and found below in small letters: the case of an IPv6 address's hex
    // digits makes no difference to the lookup.
    ASSERT_TRUE(trust.storePin("FE80::1", QByteArray(32, 'b')));
    EXPECT_EQ(trust.pinFor("10.0.0.1"), QByteArray(32, 'a'));
    EXPECT_EQ(trust.pinFor("fe80::1"), QByteArray(32, 'b'));
    // A second store for an address replaces its digest, and the other address keeps its own.
    ASSERT_TRUE(trust.storePin("10.0.0.1", QByteArray(32, 'c')));
    EXPECT_EQ(trust.pinFor("10.0.0.1"), QByteArray(32, 'c'));
    EXPECT_EQ(trust.pinFor("fe80::1"), QByteArray(32, 'b'));
    EXPECT_FALSE(trust.storePin("10.0.0.2 ab", QByteArray(32, 'd')));
    EXPECT_FALSE(trust.storePin("10.0.0.2\n10.0.0.3", QByteArray(32, 'd')));
    EXPECT_FALSE(trust.storePin("", QByteArray(32, 'd')));
}

// ---- input from the receiver

struct BadInput {
    const char* name;
    bool text;            // sent as a text frame
    const char* frame;
    const char* logged;   // a fragment of the log line it leaves
};

class ReceiverInput : public ClientFixture, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ReceiverInput, IsDroppedWithALogLineAndNoCallback) {
    const BadInput& input = GetParam();
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("remoteAnnotationModuleSetupOk"));
    settle(200);
    // Taken after the log-in's callbacks have settled; a late one would otherwise be counted as
    // caused by the bad input. The log is cleared for the same reason, as fragments such as
    // "[WCP][E]" are general enough to match earlier lines.
    size_t before = app.events().size();
    LogCapture::clear();
    if (input.text) {
        receiver().sendText(QString::fromUtf8(input.frame));
    } else {
        receiver().sendBinary(QByteArray(input.frame));
    }
    // A good notification behind it shows the connection still works and the bad one was passed.
    receiver().sendBinary(QByteArray(R"({"jsonrpc":"2.0","method":"Basic.ServerState","params":{"State":"Lock"}})"));
    ASSERT_TRUE(app.waitFor("serverStateNotification"));
    std::vector<Event> events = app.events();
    // Frames of one connection arrive in order, so once the good notification is reported the bad
    // frame has been handled. Exactly one new event means the bad one caused none.
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().detail, "Lock");
    EXPECT_TRUE(LogCapture::contains(input.logged)) << LogCapture::all();
}

// The textFrame message is well formed, so only its frame type can get it dropped. Its state is
// "UnLock" while the good notification says "Lock", so the detail check tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Client, ReceiverInput,
    ::testing::Values(
        BadInput{"textFrame", true, R"({"jsonrpc":"2.0","method":"Basic.ServerState","params":{"State":"UnLock"}})",
                 "text frame of"},
        BadInput{"emptyFrame", false, "", "empty frame dropped"},
        BadInput{"malformedJson", false, R"({"jsonrpc":"2.0","method":"Basic.Ser)", "parse exception"},
        BadInput{"notAnObject", false, "[1,2,3]", "[WCP][E]"},
        BadInput{"wrongTypeState", false, R"({"jsonrpc":"2.0","method":"Basic.ServerState","params":{"State":5}})", "[WCP][E]"},
        BadInput{"nonNumericRequestModuleClient", false,
                 R"({"jsonrpc":"2.0","method":"Basic.RequestModule","params":{"Action":"open","ClientID":"7a","ModelName":"Streaming"}})",
                 "ClientID is not a number"},
        BadInput{"nonNumericConfigNotifyClient", false,
                 R"({"jsonrpc":"2.0","method":"Basic.ConfigNotify","params":{"ClientID":"","Features":[{"Name":1,"Value":"on"}]}})",
                 "ClientID is not a number"},
        BadInput{"wrongTypeFeatures", false,
                 R"({"jsonrpc":"2.0","method":"Basic.ConfigNotify","params":{"ClientID":"7","Features":"on"}})", "[WCP][E]"},
        BadInput{"unanswerableResponse", false, R"({"jsonrpc":"2.0","id":9999,"result":{"ClientID":"x"}})", "[WCP]"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClientIdCase {
    const char* name;
    const char* text;
};

class NonDecimalClientId : public ClientFixture, public ::testing::WithParamInterface<ClientIdCase> {};

// An accepting answer whose id is not a whole decimal number is a refusal: the application hears
// connectResult(false) and the channel closes, as after a refused connect.
TEST_P(NonDecimalClientId, InTheConnectAnswerIsARefusal) {
    ReceiverPolicy policy;
    // Sends the id as raw text in an answer that otherwise accepts, since rejectCode stays empty.
    policy.connectClientIdText = GetParam().text;
    int port = startReceiver(policy);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("connectResult"));
    // The detail reads accepted, client id, receiver name: false, -1 and an empty name, which
    // leaves the blank at the end.
    EXPECT_EQ(app.lastDetail("connectResult"), "false -1 ");
    EXPECT_TRUE(LogCapture::contains("ClientID is not a decimal number"));
    ASSERT_TRUE(app.waitFor("channelDisestablished"));
    EXPECT_TRUE(source->isChannelClosed());
    settle();
    EXPECT_EQ(app.count("connectResult"), 1);
    // A refusal must leave nothing of a log-in behind: no further result, no client id and no
    // bound modules.
    EXPECT_EQ(app.count("connectResultInfo"), 0);
    EXPECT_EQ(source->getClientId(), -1);
    EXPECT_TRUE(source->boundOptionalModules().empty());
}

// A lenient number parser would read both "12abc" and " 12" as 12, so these cases hold the check
// to the whole text; "seven" has no digits at all.
INSTANTIATE_TEST_SUITE_P(Login, NonDecimalClientId,
                         ::testing::Values(ClientIdCase{"word", "seven"}, ClientIdCase{"trailing", "12abc"},
                                           ClientIdCase{"leadingBlank", " 12"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One frame of more messages than a batch may hold: no peer of ours batches, so the connection is
// closed (as on a read error), and none of the messages is dispatched.
TEST_F(ClientFixture, ABatchBeyondTheLimitClosesTheConnection) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    std::string batch = "[";
    // The <= adds one message beyond the limit: with a limit of 64, i runs from 0 to 64 and gives
    // 65 messages. Each is valid alone, so only their number can be the reason for the close.
    for (size_t i = 0; i <= jsonrpcpp::Parser::kMaxBatchLength; ++i)
        batch += std::string(i ? "," : "") + R"({"jsonrpc":"2.0","method":"Basic.ServerState","params":{"State":"Lock"}})";
    receiver().sendBinary(QByteArray::fromStdString(batch + "]"));
    ASSERT_TRUE(app.waitFor("channelDisestablished"));
    // The text spells out 65 and 64, so it has to change along with kMaxBatchLength.
    EXPECT_TRUE(LogCapture::contains("batch of 65 messages, more than 64: the connection is closed"));
    EXPECT_EQ(app.count("serverStateNotification"), 0);
    EXPECT_TRUE(source->isChannelClosed());
}
