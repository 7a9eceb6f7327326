#include "thumbnail/thumbnail_receiver.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace DataPlaneWebrtc {

namespace {

using json = nlohmann::json;

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// A header member read as an integer within [min, max]; nullopt when the member is missing, of
// another JSON kind, or out of range (so a huge value never wraps into a small one).
std::optional<int64_t> integerMember(const json& header, const char* key, int64_t min, int64_t max) {
    const auto member = header.find(key);
    if (member == header.end() || !member->is_number_integer()) return std::nullopt;
    if (member->is_number_unsigned()) {
        const uint64_t value = member->get<uint64_t>();
        if (value > static_cast<uint64_t>(max)) return std::nullopt;
        return static_cast<int64_t>(value);
    }
    const int64_t value = member->get<int64_t>();
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::string missing(const char* key, const char* kind) {
    return std::string("\"") + key + "\" missing or not " + kind;
}

}  // namespace

ThumbnailReceiver::ThumbnailReceiver(LogSink log, HandOver handOver)
    : mLog(std::move(log)), mHandOver(std::move(handOver)) {}

void ThumbnailReceiver::log(ThumbnailLogSeverity severity, const std::string& line) const {
    if (mLog) mLog(severity, line);
}

void ThumbnailReceiver::OnMessage(const char* bytes, size_t size, bool /*binary*/) {
    log(ThumbnailLogSeverity::Info, "OnMessage+++");
    log(ThumbnailLogSeverity::Verbose, "OnMessage size = " + std::to_string(size));
    if (mHeaderExpected) {
        // A dropped header leaves no exit line; readHeader has logged why.
        if (!readHeader(bytes, size)) return;
    } else {
        storeChunk(bytes, size);
    }
    log(ThumbnailLogSeverity::Info, "OnMessage---");
}

bool ThumbnailReceiver::readHeader(const char* bytes, size_t size) {
    // The header is read as a C string: whatever follows an embedded NUL is not part of it.
    const char* nul = size == 0 ? nullptr : static_cast<const char*>(std::memchr(bytes, '\0', size));
    const std::string text(bytes, nul ? static_cast<size_t>(nul - bytes) : size);

    json header;
    try {
        header = json::parse(text);
    } catch (const json::exception& e) {
        log(ThumbnailLogSeverity::Error,
            std::string("OnMessage data header json parse error exception: ") + e.what() + ",msg:" + text);
        return false;
    }

    // Valid JSON of another shape (not an object, a member missing or of another kind) is dropped
    // the way text that does not parse is: one error line, no state changed, a header expected next.
    const auto dropped = [&](const std::string& why) {
        log(ThumbnailLogSeverity::Error, "OnMessage data header unexpected shape: " + why + ",msg:" + text);
        return false;
    };
    if (!header.is_object()) return dropped("not an object");
    const auto messageType = integerMember(header, "messageType", kInt32Min, kInt32Max);
    if (!messageType) return dropped(missing("messageType", "an integer"));
    log(ThumbnailLogSeverity::Verbose, "OnMessage messageType = " + std::to_string(*messageType));

    if (*messageType == 2) {
        const auto notification = integerMember(header, "notification", kInt32Min, kInt32Max);
        if (!notification) return dropped(missing("notification", "an integer"));
        if (*notification == 1) log(ThumbnailLogSeverity::Verbose, "OnMessage rx receives files done");
        return true;
    }
    if (*messageType != 3) return true;

    // Every member is checked before any is stored, so a refused header changes nothing.
    const auto index = integerMember(header, "index", kInt32Min, kInt32Max);
    if (!index) return dropped(missing("index", "a 32-bit integer"));
    const auto sizeMember = header.find("size");
    if (sizeMember == header.end() || !sizeMember->is_number_integer())
        return dropped(missing("size", "an integer"));
    const auto extension = header.find("extension");
    if (extension == header.end() || !extension->is_string()) return dropped(missing("extension", "a string"));
    const auto isLast = header.find("isLast");
    if (isLast == header.end() || !isLast->is_boolean()) return dropped(missing("isLast", "a boolean"));

    // A negative size, or one beyond what a thumbnail can need (which also covers every size the
    // 32-bit record cannot hold), is refused before it reaches an allocation.
    const auto fileSize = integerMember(header, "size", 0, kMaxThumbnailBytes);
    if (!fileSize) {
        log(ThumbnailLogSeverity::Error, "OnMessage data header size refused: " + sizeMember->dump() +
                                             " (allowed 0 to " + std::to_string(kMaxThumbnailBytes) +
                                             "),msg:" + text);
        return false;
    }

    mThumbnailInfo.index = static_cast<int32_t>(*index);
    mThumbnailInfo.size = *fileSize;
    mThumbnailInfo.extension = extension->get<std::string>();
    mThumbnailInfo.isLast = isLast->get<bool>();
    mHeaderExpected = false;
    currentDataSize_ = 0;
    // Index 0 starts a new batch: the pool it replaces goes when this file completes.
    if (mThumbnailInfo.index == 0) mDiscardingBatch = false;
    const int64_t kept = mThumbnailInfo.index == 0 ? 0 : mPoolBytes;
    if (!mDiscardingBatch && kept + mThumbnailInfo.size > kMaxBatchBytes) {
        dropBatch("its pictures would take more than " + std::to_string(kMaxBatchBytes) + " bytes");
    }
    mDiscardingFile = mDiscardingBatch;
    log(ThumbnailLogSeverity::Verbose, "OnMessage index = " + std::to_string(mThumbnailInfo.index));
    log(ThumbnailLogSeverity::Verbose, "OnMessage size = " + std::to_string(mThumbnailInfo.size));
    log(ThumbnailLogSeverity::Verbose, "OnMessage extension = " + mThumbnailInfo.extension);
    log(ThumbnailLogSeverity::Verbose, std::string("OnMessage isLast = ") + (mThumbnailInfo.isLast ? "1" : "0"));
    return true;
}

void ThumbnailReceiver::storeChunk(const char* bytes, size_t size) {
    const int64_t announced = mThumbnailInfo.size;
    log(ThumbnailLogSeverity::Verbose, "OnMessage binary type");
    log(ThumbnailLogSeverity::Verbose, "OnMessage currentDataSize_ = " + std::to_string(currentDataSize_));
    log(ThumbnailLogSeverity::Verbose, "OnMessage mThumbnailInfo size = " + std::to_string(announced));

    // The file's first chunk. An empty chunk leaves the count at 0, so the next one is "first" again
    // and gets a fresh buffer: the one it replaces is freed here rather than lost.
    // Every byte below `size` is written before the file can complete; the extra byte is set to NUL
    // so that a consumer reading the buffer as text stops there.
    if (mDiscardingFile) {
        // Counted, so that the file ends where its sender meant it to, but neither kept nor copied.
    } else if (currentDataSize_ == 0) {
        mCurrentThumbnail.data.reset(new char[static_cast<size_t>(announced) + 1]);
        mCurrentThumbnail.data[static_cast<size_t>(announced)] = '\0';
        mCurrentThumbnail.size = static_cast<int32_t>(announced);
    }

    // Bytes past the announced size are dropped; the count still grows by the whole chunk.
    if (!mDiscardingFile && currentDataSize_ < announced && size > 0) {
        const size_t room = static_cast<size_t>(announced - currentDataSize_);
        std::memcpy(mCurrentThumbnail.data.get() + currentDataSize_, bytes, std::min(room, size));
    }
    if (announced > 0) currentDataSize_ += static_cast<int64_t>(size);

    if (currentDataSize_ >= announced) completeFile();
}

void ThumbnailReceiver::completeFile() {
    mHeaderExpected = true;
    log(ThumbnailLogSeverity::Verbose, "OnMessage receive size:" + std::to_string(currentDataSize_));

    // Index 0 begins a new batch. Records of the previous one that were never handed up (its last
    // file never came, or nobody took it) are freed with the pool.
    if (mThumbnailInfo.index == 0) {
        mThumbnailPool.clear();
        mPoolBytes = 0;
    }
    if (!mDiscardingFile && mThumbnailPool.size() >= kMaxBatchFiles) {
        dropBatch("it holds more than " + std::to_string(kMaxBatchFiles) + " pictures");
    }
    if (mDiscardingFile) {
        mCurrentThumbnail = OwnedThumbnail{};
        mDiscardingFile = false;
        // A file marked last ends the dropped batch: the next file starts a new one.
        if (mThumbnailInfo.isLast) mDiscardingBatch = false;
        log(ThumbnailLogSeverity::Verbose, "OnMessage file of a dropped batch discarded");
        return;
    }
    mPoolBytes += mCurrentThumbnail.size;
    mThumbnailPool.push_back(std::move(mCurrentThumbnail));
    mCurrentThumbnail = OwnedThumbnail{};

    // The line reports the batch as completed, before a hand-over empties the pool.
    const size_t poolSize = mThumbnailPool.size();
    if (mThumbnailInfo.isLast) {
        log(ThumbnailLogSeverity::Verbose,
            "PeerConnectionClient::OnMessage is last one with index " + std::to_string(mThumbnailInfo.index));
        handUp();
    }
    log(ThumbnailLogSeverity::Verbose, "PeerConnectionClient::OnMessage thumbnail pool size = " + std::to_string(poolSize));
}

void ThumbnailReceiver::handUp() {
    if (!mHandOver) return;
    std::vector<ThumbnailData> list;
    list.reserve(mThumbnailPool.size());
    for (const OwnedThumbnail& record : mThumbnailPool) list.push_back({record.size, record.data.get()});
    if (!mHandOver(std::move(list))) return;
    // The buffers belong to the list's receiver now. The pool starts empty, so a batch that does not
    // begin with index 0, or a second file marked last, never hands the same buffers up again: each
    // hand-over carries the files completed since the one before (or since the last index 0).
    for (OwnedThumbnail& record : mThumbnailPool) (void)record.data.release();
    mThumbnailPool.clear();
    mPoolBytes = 0;
}

void ThumbnailReceiver::dropBatch(const std::string& why) {
    log(ThumbnailLogSeverity::Error, "OnMessage thumbnail batch dropped: " + why + " (" +
                                         std::to_string(mThumbnailPool.size()) + " pictures freed)");
    mThumbnailPool.clear();
    mPoolBytes = 0;
    mDiscardingBatch = true;
    mDiscardingFile = true;
}

}  // namespace DataPlaneWebrtc
