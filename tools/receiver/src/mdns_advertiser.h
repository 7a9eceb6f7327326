// The receiver's mDNS advertisement: it answers PTR queries for "_wps_pairing._tcp.local." with the
// PTR, SRV, TXT and A records of its instance, the TXT record holding "PAIRING_INFO=<record>".
//
// Messages are read and written by a small codec of this file's own, not by the sender's mDNS
// module: the two sides of a test must not share a fault that would make them agree while both are
// wrong. Send only inside a private network namespace in tests (testing/netns-run).
#pragma once

#include <QByteArray>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testreceiver {

struct MdnsOptions {
    bool enabled = false;
    QString address;  // answers come from here and the A record holds it; empty: the receiver's address
    QString id = "test-receiver";
    std::optional<QString> hostname;  // empty: the receiver's name
    QString ssid = "Test Receiver Network";
    std::optional<QString> ipaddr;  // empty: the advertised address
    std::optional<int> age;         // empty: the receiver's uptime in seconds, at each answer
    QString pwd = "0";
    QString solution = "Lumenweave";
    std::array<int, 2> colors = {1, 5};
};

// The --mdns* options, kept here so the receiver's option list only calls these two.
void addMdnsOptions(QCommandLineParser& parser);
bool readMdnsOptions(const QCommandLineParser& parser, MdnsOptions* options, QString* error);

namespace mdnswire {

// DNS names as label lists, so an instance label may hold dots and spaces.
using Name = std::vector<std::string>;

// Builds one DNS message. Names are compressed against the names written before them.
class MessageWriter {
public:
    MessageWriter(uint16_t id, uint16_t flags);
    void question(const Name& name, uint16_t type, uint16_t rclass);
    // Record data is written between beginRecord and endRecord, which fills in its length.
    void beginRecord(int section, const Name& name, uint16_t type, uint16_t rclass, uint32_t ttl);
    void endRecord();
    void name(const Name& name);
    void u8(uint8_t value) { mBytes.push_back(static_cast<char>(value)); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void bytes(const std::string& data) { mBytes.append(data.data(), static_cast<int>(data.size())); }
    const QByteArray& message() const { return mBytes; }

private:
    void bumpCount(int index);
    QByteArray mBytes;
    std::vector<std::pair<Name, uint16_t>> mWritten;  // suffixes written so far and their offsets
    int mLengthAt = -1;
};

struct Question {
    Name name;
    uint16_t type = 0;
    uint16_t rclass = 0;
};

struct Query {
    uint16_t id = 0;
    uint16_t flags = 0;
    std::vector<Question> questions;
};

// Reads the header and questions of a query; nullopt for a response or a malformed message.
std::optional<Query> readQuery(const QByteArray& message);

bool sameName(const Name& a, const Name& b);  // DNS names compare without regard to ASCII case

}  // namespace mdnswire

class MdnsAdvertiser : public QObject {
    Q_OBJECT
public:
    // `receiverAddress` and `receiverName` fill the options left empty; `port` goes into the SRV record.
    MdnsAdvertiser(MdnsOptions options, const QString& receiverAddress, const QString& receiverName, quint16 port,
                   QObject* parent = nullptr);
    // Binds the mDNS port, joins the group. False with a message on failure (also for a record that
    // does not fit one TXT string).
    bool start(QString* error);
    QString instanceName() const;

    // The record as the TXT string carries it, and the whole answer to a query.
    // The TXT string; `age` stands in for the record's age when given (start checks the widest).
    std::string pairingRecord(std::optional<int> age = std::nullopt) const;
    QByteArray answer(uint16_t id, const mdnswire::Question* echoed, bool legacy) const;

private:
    void onReadyRead(QUdpSocket* socket);
    void handle(const QByteArray& datagram, const QHostAddress& from, quint16 port);

    MdnsOptions mOptions;
    QString mHostname;
    QHostAddress mAddress;
    quint16 mPort;
    mdnswire::Name mInstance;
    mdnswire::Name mHost;
    QElapsedTimer mUptime;
    QUdpSocket mGroupSocket;  // 0.0.0.0:5353, joined: the queries on the group
    QUdpSocket mSendSocket;   // <address>:5353: what answers come from
};

}  // namespace testreceiver
