// Pairing records arrive from any device on the network (mDNS TXT entries, beacon elements); the
// known-device table takes them as they come and must never throw or misbehave on them.
// The input is split at newlines into texts; its first byte chooses what takes them: a sender's import
// (the table rebuilt per call, then handed out), a table kept across two imports and a pruning pass
// as a receiver keeps it, or the reading of a list text. One path per run keeps the runs short.
// Each text's source (mDNS or beacon) and whether its address is known come from the first byte's
// upper bits, turned by the text's place, so every mix of the two sources is reached.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <list>
#include <string>

#include "known_devices/quillory.h"

namespace {

// The library's diagnostics would dominate the run time; they go nowhere here.
struct SilentLogs {
    SilentLogs() {
        std::clog.rdbuf(nullptr);
        std::cerr.rdbuf(nullptr);
    }
} silentLogs;

// Made once: a new object draws a random identifier, and a run that differs every time (and
// touches thousands of edges before the input matters) only slows the search down.
libquillory::Quillory& sender() {
    static libquillory::Quillory quillory("127.0.0.1", nullptr);
    return quillory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t path = data[0] % 3;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    libquillory::Quillory& quillory = sender();
    if (path == 2) {
        (void)quillory.getListFromString(input.c_str());
        return 0;
    }

    std::list<libquillory::pairing_text> texts;
    size_t start = 0;
    for (unsigned place = data[0] / 3; start <= input.size(); ++place) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const auto source = place % 2 ? libquillory::record_source::beacon : libquillory::record_source::mdns;
        const auto claim = static_cast<libquillory::standing>((place / 2) % 3);
        texts.emplace_back(input.substr(start, end - start), source, claim);
        start = end + 1;
    }
    if (path == 1) {
        libquillory::pdb table;
        libquillory::importGivenDeviceList(texts, &table, nullptr, &quillory);
        libquillory::importGivenDeviceList(texts, &table, nullptr, &quillory);
        libquillory::pruneDeviceList(&table, nullptr, &quillory, 0);
    } else {
        quillory.provideJsonStrings(texts);
        (void)quillory.getDeviceList();
    }
    return 0;
}
