#include "mdns_advertiser.h"

#include <QNetworkDatagram>

#include <cctype>
#include <climits>
#include <cstdio>

namespace testreceiver {

namespace {

constexpr quint16 kMdnsPort = 5353;
const QHostAddress kGroup(QStringLiteral("224.0.0.251"));
const mdnswire::Name kService = {"_wps_pairing", "_tcp", "local"};
constexpr uint16_t kTypeA = 1, kTypePtr = 12, kTypeTxt = 16, kTypeSrv = 33, kTypeAny = 255;
constexpr uint16_t kClassIn = 1, kCacheFlush = 0x8000, kUnicastResponse = 0x8000;
// A one-shot querier (another source port) may not keep what it is told for long (RFC 6762 6.7).
constexpr uint32_t kLegacyTtl = 10, kTtl = 120;
constexpr size_t kMaxTxtString = 255;

// A host label from the receiver's name: lower case letters, digits and '-'.
std::string hostLabel(const QString& name) {
    std::string label;
    for (char c : name.toStdString()) {
        const unsigned char u = static_cast<unsigned char>(c);
        label.push_back(std::isalnum(u) && u < 0x80 ? static_cast<char>(std::tolower(u)) : '-');
        if (label.size() == 63) break;
    }
    return label.empty() ? "receiver" : label;
}

}  // namespace

void addMdnsOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {"mdns", "Advertise _wps_pairing._tcp.local. over mDNS (multicast: tests run it in a private network "
                 "namespace)."},
        {"mdns-address", "Address the mDNS answers come from and the A record holds (default: --address).",
         "address"},
        {"mdns-id", "Pairing record \"id\".", "id", "test-receiver"},
        {"mdns-hostname", "Pairing record \"hostname\" (default: --name).", "name"},
        {"mdns-ssid", "Pairing record \"ssid\".", "ssid", "Test Receiver Network"},
        {"mdns-ipaddr", "Pairing record \"ipaddr\" (default: the mDNS address).", "address"},
        {"mdns-age", "Pairing record \"age\" in seconds (default: the receiver's uptime).", "seconds"},
        {"mdns-pwd", "Pairing record \"pwd\": 1 for a secured network, 0 for an open one.", "flag", "0"},
        {"mdns-solution", "Pairing record \"solution\".", "name", "Lumenweave"},
        {"mdns-colors", "Pairing record colours, two numbers of the colour table: a,b.", "a,b", "1,5"},
    });
}

bool readMdnsOptions(const QCommandLineParser& parser, MdnsOptions* options, QString* error) {
    options->enabled = parser.isSet("mdns");
    options->address = parser.value("mdns-address");
    if (!options->address.isEmpty() && QHostAddress(options->address).protocol() != QAbstractSocket::IPv4Protocol) {
        *error = "--mdns-address needs an IPv4 address: " + options->address;
        return false;
    }
    options->id = parser.value("mdns-id");
    if (parser.isSet("mdns-hostname")) options->hostname = parser.value("mdns-hostname");
    options->ssid = parser.value("mdns-ssid");
    if (parser.isSet("mdns-ipaddr")) options->ipaddr = parser.value("mdns-ipaddr");
    if (parser.isSet("mdns-age")) {
        bool ok = false;
        const int age = parser.value("mdns-age").toInt(&ok);
        if (!ok || age < 0) {
            *error = "--mdns-age needs a number of seconds: " + parser.value("mdns-age");
            return false;
        }
        options->age = age;
    }
    options->pwd = parser.value("mdns-pwd");
    if (options->pwd != "0" && options->pwd != "1") {
        *error = "--mdns-pwd takes 0 or 1: " + options->pwd;
        return false;
    }
    options->solution = parser.value("mdns-solution");
    const QStringList colors = parser.value("mdns-colors").split(',');
    bool ok = colors.size() == 2;
    for (int i = 0; ok && i < 2; ++i) {
        options->colors[i] = colors[i].toInt(&ok);
        ok = ok && options->colors[i] >= 0 && options->colors[i] <= 7;
    }
    if (!ok) {
        *error = "--mdns-colors takes two colour numbers from 0 to 7: " + parser.value("mdns-colors");
        return false;
    }
    return true;
}

namespace mdnswire {

MessageWriter::MessageWriter(uint16_t id, uint16_t flags) {
    u16(id);
    u16(flags);
    for (int i = 0; i < 4; ++i) u16(0);
}

void MessageWriter::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value >> 8));
    u8(static_cast<uint8_t>(value));
}

void MessageWriter::u32(uint32_t value) {
    u16(static_cast<uint16_t>(value >> 16));
    u16(static_cast<uint16_t>(value));
}

void MessageWriter::bumpCount(int index) {
    const int at = 4 + 2 * index;
    const uint16_t count = static_cast<uint16_t>(static_cast<uint8_t>(mBytes[at]) << 8 | static_cast<uint8_t>(mBytes[at + 1])) + 1;
    mBytes[at] = static_cast<char>(count >> 8);
    mBytes[at + 1] = static_cast<char>(count);
}

void MessageWriter::name(const Name& name) {
    for (size_t first = 0; first < name.size(); ++first) {
        const Name suffix(name.begin() + static_cast<std::ptrdiff_t>(first), name.end());
        for (const auto& [written, offset] : mWritten) {
            if (written == suffix) {
                u16(static_cast<uint16_t>(0xC000 | offset));
                return;
            }
        }
        if (mBytes.size() < 0x3FFF) mWritten.emplace_back(suffix, static_cast<uint16_t>(mBytes.size()));
        u8(static_cast<uint8_t>(name[first].size()));
        bytes(name[first]);
    }
    u8(0);
}

void MessageWriter::question(const Name& name, uint16_t type, uint16_t rclass) {
    this->name(name);
    u16(type);
    u16(rclass);
    bumpCount(0);
}

void MessageWriter::beginRecord(int section, const Name& name, uint16_t type, uint16_t rclass, uint32_t ttl) {
    this->name(name);
    u16(type);
    u16(rclass);
    u32(ttl);
    mLengthAt = mBytes.size();
    u16(0);
    bumpCount(section);
}

void MessageWriter::endRecord() {
    const int length = mBytes.size() - mLengthAt - 2;
    mBytes[mLengthAt] = static_cast<char>(length >> 8);
    mBytes[mLengthAt + 1] = static_cast<char>(length);
    mLengthAt = -1;
}

namespace {

// Reads a name at `at`; pointers may only aim backwards, so a name cannot loop.
bool readName(const QByteArray& message, int* at, Name* name) {
    int position = *at;
    int bound = *at;
    int resume = -1;
    for (;;) {
        if (position >= message.size()) return false;
        const uint8_t length = static_cast<uint8_t>(message[position++]);
        if (length == 0) break;
        if (length >= 0xC0) {
            if (position >= message.size()) return false;
            const int target = (length & 0x3F) << 8 | static_cast<uint8_t>(message[position++]);
            if (target >= bound) return false;
            if (resume < 0) resume = position;
            bound = position = target;
            continue;
        }
        if (length >= 0x40 || message.size() - position < length) return false;
        name->emplace_back(message.constData() + position, length);
        position += length;
    }
    *at = resume >= 0 ? resume : position;
    return true;
}

uint16_t readU16(const QByteArray& message, int at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(message[at]) << 8 | static_cast<uint8_t>(message[at + 1]));
}

}  // namespace

std::optional<Query> readQuery(const QByteArray& message) {
    if (message.size() < 12) return std::nullopt;
    Query query;
    query.id = readU16(message, 0);
    query.flags = readU16(message, 2);
    if (query.flags & 0x8000 || (query.flags >> 11 & 0xF) != 0) return std::nullopt;  // a response, or not a query
    const uint16_t count = readU16(message, 4);
    int at = 12;
    for (uint16_t i = 0; i < count; ++i) {
        Question question;
        if (!readName(message, &at, &question.name) || message.size() - at < 4) return std::nullopt;
        question.type = readU16(message, at);
        question.rclass = readU16(message, at + 2);
        at += 4;
        query.questions.push_back(std::move(question));
    }
    return query;
}

bool sameName(const Name& a, const Name& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (size_t j = 0; j < a[i].size(); ++j)
            if (std::tolower(static_cast<unsigned char>(a[i][j])) != std::tolower(static_cast<unsigned char>(b[i][j])))
                return false;
    }
    return true;
}

}  // namespace mdnswire

MdnsAdvertiser::MdnsAdvertiser(MdnsOptions options, const QString& receiverAddress, const QString& receiverName,
                               quint16 port, QObject* parent)
    : QObject(parent), mOptions(std::move(options)), mPort(port) {
    mHostname = mOptions.hostname.value_or(receiverName);
    mAddress = QHostAddress(mOptions.address.isEmpty() ? receiverAddress : mOptions.address);
    // A DNS label is never empty: an empty one would end the name where it stands.
    const std::string instanceLabel = mHostname.toStdString().substr(0, 63);
    mInstance = {instanceLabel.empty() ? std::string("receiver") : instanceLabel};
    mInstance.insert(mInstance.end(), kService.begin(), kService.end());
    mHost = {hostLabel(mHostname), "local"};
    mUptime.start();
}

QString MdnsAdvertiser::instanceName() const {
    QStringList labels;
    for (const auto& label : mInstance) labels << QString::fromStdString(label);
    return labels.join('.') + '.';
}

std::string MdnsAdvertiser::pairingRecord(std::optional<int> age) const {
    nlohmann::json record = {
        {"id", mOptions.id.toStdString()},
        {"hostname", mHostname.toStdString()},
        {"ssid", mOptions.ssid.toStdString()},
        {"ipaddr", mOptions.ipaddr.value_or(mAddress.toString()).toStdString()},
        {"age", age.value_or(mOptions.age.value_or(static_cast<int>(mUptime.elapsed() / 1000)))},
        {"pwd", mOptions.pwd.toStdString()},
        {"solution", mOptions.solution.toStdString()},
        {"color_info_t", {{mOptions.colors[0]}, {mOptions.colors[1]}}},
    };
    return "PAIRING_INFO=" + record.dump();
}

QByteArray MdnsAdvertiser::answer(uint16_t id, const mdnswire::Question* echoed, bool legacy) const {
    // A one-shot querier gets its identifier and question back and no cache-flush bits (RFC 6762 6.7,
    // 18.1); group answers carry identifier 0 and mark the instance's own records as unique.
    const uint32_t ttl = legacy ? kLegacyTtl : kTtl;
    const uint16_t unique = legacy ? kClassIn : (kClassIn | kCacheFlush);
    mdnswire::MessageWriter writer(legacy ? id : 0, 0x8400);
    if (echoed) writer.question(echoed->name, echoed->type, echoed->rclass);
    writer.beginRecord(1, kService, kTypePtr, kClassIn, ttl);
    writer.name(mInstance);
    writer.endRecord();
    writer.beginRecord(3, mInstance, kTypeSrv, unique, ttl);
    writer.u16(0);  // priority
    writer.u16(0);  // weight
    writer.u16(mPort);
    writer.name(mHost);
    writer.endRecord();
    const std::string text = pairingRecord();
    writer.beginRecord(3, mInstance, kTypeTxt, unique, ttl);
    writer.u8(static_cast<uint8_t>(text.size()));
    writer.bytes(text);
    writer.endRecord();
    writer.beginRecord(3, mHost, kTypeA, unique, ttl);
    writer.u32(mAddress.toIPv4Address());
    writer.endRecord();
    return writer.message();
}

bool MdnsAdvertiser::start(QString* error) {
    if (mAddress.protocol() != QAbstractSocket::IPv4Protocol) {
        *error = "mDNS: no IPv4 address to advertise: " + mAddress.toString();
        return false;
    }
    // The age grows with the uptime: checked at its widest, a record that fits now fits for ever,
    // and the TXT length byte can never wrap.
    const std::string widest = pairingRecord(mOptions.age.value_or(INT_MAX));
    if (widest.size() > kMaxTxtString) {
        *error = QString("mDNS: the pairing record takes up to %1 bytes, a TXT string holds %2")
                     .arg(widest.size())
                     .arg(kMaxTxtString);
        return false;
    }
    const auto shared = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    if (!mGroupSocket.bind(QHostAddress::AnyIPv4, kMdnsPort, shared) || !mGroupSocket.joinMulticastGroup(kGroup)) {
        *error = "mDNS: cannot listen on the group: " + mGroupSocket.errorString();
        return false;
    }
    if (!mSendSocket.bind(mAddress, kMdnsPort, shared)) {
        *error = "mDNS: cannot bind " + mAddress.toString() + ":5353: " + mSendSocket.errorString();
        return false;
    }
    mSendSocket.setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    mSendSocket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    connect(&mGroupSocket, &QUdpSocket::readyRead, this, [this] { onReadyRead(&mGroupSocket); });
    connect(&mSendSocket, &QUdpSocket::readyRead, this, [this] { onReadyRead(&mSendSocket); });
    return true;
}

void MdnsAdvertiser::onReadyRead(QUdpSocket* socket) {
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        handle(datagram.data(), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}

void MdnsAdvertiser::handle(const QByteArray& datagram, const QHostAddress& from, quint16 port) {
    const std::optional<mdnswire::Query> query = mdnswire::readQuery(datagram);
    if (!query) return;
    for (const mdnswire::Question& question : query->questions) {
        if (!mdnswire::sameName(question.name, kService) || (question.type != kTypePtr && question.type != kTypeAny))
            continue;
        const bool unicastAsked = question.rclass & kUnicastResponse;
        if (port != kMdnsPort) {
            // A querier on another port hears only what is sent to that port; a plain (QM) question is
            // answered on the group as well, where every listener on the link sees it.
            mdnswire::Question echoed = question;
            mSendSocket.writeDatagram(answer(query->id, &echoed, true), from, port);
            if (!unicastAsked) mSendSocket.writeDatagram(answer(0, nullptr, false), kGroup, kMdnsPort);
        } else {
            mSendSocket.writeDatagram(answer(0, nullptr, false), unicastAsked ? from : kGroup, kMdnsPort);
        }
        return;  // one answer per query, however often the service is asked for in it
    }
}

}  // namespace testreceiver
