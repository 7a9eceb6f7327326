#include "hostile_thumbnails.h"

#include <nlohmann/json.hpp>

namespace testreceiver {

namespace {

ThumbnailMessage header(long long index, long long size, bool isLast) {
    return {nlohmann::json{{"messageType", 3}, {"index", index}, {"size", size}, {"extension", "png"}, {"isLast", isLast}}
                .dump(),
            false};
}

// One picture's header and chunks, with the index and last mark given.
void appendFile(std::vector<ThumbnailMessage>& out, const ThumbnailPicture& picture, long long index, bool isLast,
                size_t chunkSize) {
    out.push_back(header(index, static_cast<long long>(picture.bytes.size()), isLast));
    for (size_t at = 0; at < picture.bytes.size(); at += chunkSize) out.push_back({picture.bytes.substr(at, chunkSize), true});
}

}  // namespace

QStringList hostileThumbnailKinds() {
    return {"garbage", "shape", "oversize", "negative", "no-first", "two-last", "empty-chunk", "cut"};
}

std::vector<ThumbnailMessage> thumbnailAnswer(const QString& kind, const std::vector<ThumbnailPicture>& pictures,
                                              size_t chunkSize) {
    std::vector<ThumbnailMessage> out;
    const ThumbnailPicture first = pictures.empty() ? presenterPicture(0) : pictures[0];
    if (kind == "garbage") {
        out.push_back({"abc", false});
    } else if (kind == "shape") {
        out.push_back({"[3]", false});
        out.push_back({"{\"messageType\":\"3\"}", false});
        out.push_back({"{\"messageType\":3,\"index\":0,\"size\":\"5\",\"extension\":\"png\",\"isLast\":true}", false});
    } else if (kind == "oversize" || kind == "negative") {
        out.push_back(header(0, kind == "oversize" ? (1LL << 40) : -5, true));
        out.push_back({"xyz", true});  // read as a header again: not JSON
    } else if (kind == "no-first") {
        appendFile(out, first, 1, false, chunkSize);
        appendFile(out, first, 2, true, chunkSize);
    } else if (kind == "two-last") {
        appendFile(out, first, 0, true, chunkSize);
        appendFile(out, first, 1, true, chunkSize);
    } else if (kind == "empty-chunk") {
        out.push_back(header(0, static_cast<long long>(first.bytes.size()), true));
        out.push_back({"", true});
        for (size_t at = 0; at < first.bytes.size(); at += chunkSize) out.push_back({first.bytes.substr(at, chunkSize), true});
    } else if (kind == "cut") {
        appendFile(out, first, 0, false, chunkSize);
        out.push_back(header(1, static_cast<long long>(first.bytes.size()), true));
        out.push_back({first.bytes.substr(0, first.bytes.size() / 2), true});
        return out;
    }
    const std::vector<ThumbnailMessage> batch = thumbnailBatchMessages(pictures, chunkSize);
    out.insert(out.end(), batch.begin(), batch.end());
    return out;
}

}  // namespace testreceiver
