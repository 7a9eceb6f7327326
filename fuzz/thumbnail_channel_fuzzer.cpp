// The moderator's thumbnail channel carries whatever the receiver sends: JSON headers and raw chunks
// in any order and of any shape. The input's first byte chooses what the consumer does with the
// lists offered to it (take each, refuse each, refuse every other, or no consumer at all); the rest
// is split at the bytes FF FE (never part of a JSON text) into the channel's messages. Every list
// taken is read to its last byte and freed the way the UI frees it, so a buffer handed up twice, cut
// short or leaked shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "thumbnail/thumbnail_receiver.h"

using namespace DataPlaneWebrtc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int mode = data[0] % 4;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    int offers = 0;
    ThumbnailReceiver::HandOver handOver;
    if (mode != 3) {
        handOver = [&](std::vector<ThumbnailData> list) {
            ++offers;
            if (mode == 1 || (mode == 2 && offers % 2 == 1)) return false;
            if (list.empty()) std::abort();
            for (const ThumbnailData& record : list) {
                if (record.size < 0 || record.size > ThumbnailReceiver::kMaxThumbnailBytes || !record.data)
                    std::abort();
                volatile char sink = 0;
                for (int32_t i = 0; i <= record.size; ++i) sink = sink ^ record.data[i];
                delete[] record.data;
            }
            return true;
        };
    }
    ThumbnailReceiver receiver([](ThumbnailLogSeverity, const std::string& line) {
        if (line.empty()) std::abort();
    }, handOver);

    constexpr std::string_view separator("\xff\xfe", 2);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find(separator, start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view message = input.substr(start, end - start);
        receiver.OnMessage(message.data(), message.size(), (end - start) % 2 == 1);
        start = end + separator.size();
    }
    return 0;
}
