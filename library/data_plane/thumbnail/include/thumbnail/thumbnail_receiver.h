// Reassembly of the moderator's thumbnails from the receiver's "FileSharing" data channel.
//
// Each picture arrives as one JSON header message followed by chunk messages with the file's bytes;
// the pictures of a batch are collected and handed up together when the file marked last completes.
// The class knows nothing of WebRTC: the peer connection client feeds it each message of the channel
// and forwards its log lines to the engine's log, so the sanitizer and fuzz builds reach it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "thumbnail/thumbnail_data.h"

namespace DataPlaneWebrtc {

// The media engine's severities with its own numbers, so the client can pass them on unchanged.
enum class ThumbnailLogSeverity { Verbose = 0, Info = 1, Error = 3 };

// The last file header read.
struct ThumbnailInfo {
    int32_t index = 0;
    int64_t size = 0;
    std::string extension;
    bool isLast = false;
};

// Not thread-safe: the engine delivers a channel's messages one at a time on its signaling thread,
// and only that thread may call OnMessage.
class ThumbnailReceiver {
public:
    // Gets each finished line; called on the thread that calls OnMessage.
    using LogSink = std::function<void(ThumbnailLogSeverity, const std::string&)>;
    // Offered each completed batch, synchronously from OnMessage. Returning true takes the list and
    // with it every buffer in it (free each `data` with delete[]); returning false (nobody to give it
    // to) leaves the records with the receiver, which frees them when a new batch empties the pool
    // or when it is destroyed.
    using HandOver = std::function<bool(std::vector<ThumbnailData>)>;

    // A thumbnail is a small picture of one presenter's screen; even an uncompressed 32-bit full-HD
    // frame (about 8 MiB) fits. A larger announced size is refused before anything is allocated, so
    // a peer cannot make the sender reserve gigabytes, and the size always fits the record's int32.
    static constexpr int64_t kMaxThumbnailBytes = 16 * 1024 * 1024;
    // What one batch may hold: a picture per presenter, and the bytes of all of them. A receiver that
    // never marks a file last (nor starts again at index 0) would otherwise grow the pool until
    // memory runs out; beyond either bound the batch is dropped (its pictures freed, the rest of it
    // read and discarded) with a log line, and the next batch starts afresh.
    static constexpr size_t kMaxBatchFiles = 64;
    static constexpr int64_t kMaxBatchBytes = 64 * 1024 * 1024;

    ThumbnailReceiver(LogSink log, HandOver handOver);
    ThumbnailReceiver(const ThumbnailReceiver&) = delete;
    ThumbnailReceiver& operator=(const ThumbnailReceiver&) = delete;

    // One message of the channel. Whether it is a header or a chunk follows from the receive state
    // alone; `binary` (the engine's text-or-bytes flag) is not looked at. Never throws on any bytes.
    void OnMessage(const char* bytes, size_t size, bool binary);

    // For tests: the completed pictures held for the current batch, and their bytes.
    size_t pooledFiles() const { return mThumbnailPool.size(); }
    int64_t pooledBytes() const { return mPoolBytes; }

private:
    // The one owner of a file's buffer until it is handed up.
    struct OwnedThumbnail {
        int32_t size = 0;
        std::unique_ptr<char[]> data;
    };

    // False when the header was dropped (its error line written, nothing changed).
    bool readHeader(const char* bytes, size_t size);
    void storeChunk(const char* bytes, size_t size);
    void completeFile();
    void handUp();
    // Frees the pool and discards the rest of the batch: the why goes into the log line.
    void dropBatch(const std::string& why);
    void log(ThumbnailLogSeverity severity, const std::string& line) const;

    LogSink mLog;
    HandOver mHandOver;

    bool mHeaderExpected = true;
    ThumbnailInfo mThumbnailInfo;
    // 64 bits: the chunks' full lengths are added up, surplus bytes included, and must not wrap.
    int64_t currentDataSize_ = 0;
    OwnedThumbnail mCurrentThumbnail;
    std::vector<OwnedThumbnail> mThumbnailPool;
    int64_t mPoolBytes = 0;
    // The batch was dropped: its files are read and discarded until it ends (a file marked last) or
    // a new one starts (index 0).
    bool mDiscardingBatch = false;
    // The current file is read and discarded: nothing is allocated for it.
    bool mDiscardingFile = false;
};

}  // namespace DataPlaneWebrtc
