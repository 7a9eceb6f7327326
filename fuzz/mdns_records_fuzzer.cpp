// Arbitrary datagrams through the DNS reader, the unicast path's record walk and TXT split, and the
// multicast path's record parse. No read may leave the datagram.
#include <QCoreApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "discovery/device_discovery.h"
#include "mdns/mdns.h"

namespace {

int txtCallback(const sockaddr*, int, uint16_t, uint16_t, uint32_t, const void* data, size_t size, size_t offset,
                size_t length, void*) {
    mdns::TxtPair pairs[mdns::kMaxTxtPairs];
    mdns_record_parse_txt(data, size, offset, length, pairs, mdns::kMaxTxtPairs);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "mdns_records_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Sender::DeviceDiscovery discovery;  // never opened: records are parsed, not stored

    mdns_message_parse(nullptr, data, size, txtCallback, nullptr);
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype position = size > 0 ? data[0] % (static_cast<qsizetype>(size) + 1) : 0;
    for (int i = 0; i < 16 && discovery.parseRecord(message, position, "127.0.0.2"); ++i) {
    }
    return 0;
}
