// A thumbnail receiver whose log lines and hand-overs a test can read back. It stands where the
// list's last consumer stands: it copies each handed-up buffer's bytes and frees the buffer with
// delete[], so a leak or a buffer handed up twice shows in the sanitizer run.
#pragma once

#include <string>
#include <vector>

#include "thumbnail/thumbnail_receiver.h"

namespace DataPlaneWebrtc::testing {

struct ChannelMessage {
    std::string bytes;
    bool binary;
};

class ThumbnailRecorder {
public:
    // `declined`: how many offered lists to refuse (as a client without a callback does) before
    // taking the rest. `withHandOver` false gives the receiver no hand-over at all.
    explicit ThumbnailRecorder(int declined = 0, bool withHandOver = true)
        : mDeclined(declined),
          mReceiver([this](ThumbnailLogSeverity severity, const std::string& line) { record(severity, line); },
                    withHandOver ? ThumbnailReceiver::HandOver([this](std::vector<ThumbnailData> list) {
                        return take(std::move(list));
                    })
                                 : ThumbnailReceiver::HandOver()) {}

    void feed(const ChannelMessage& message) {
        mReceiver.OnMessage(message.bytes.data(), message.bytes.size(), message.binary);
    }
    void feed(const std::vector<ChannelMessage>& messages) {
        for (const ChannelMessage& message : messages) feed(message);
    }

    // Each line as "<V|I|E> text".
    const std::vector<std::string>& lines() const { return mLines; }
    // The bytes of each record of each list taken, in order.
    const std::vector<std::vector<std::string>>& handOvers() const { return mHandOvers; }
    int offers() const { return mOffers; }
    const ThumbnailReceiver& receiver() const { return mReceiver; }

private:
    void record(ThumbnailLogSeverity severity, const std::string& line) {
        const char* tag = severity == ThumbnailLogSeverity::Verbose ? "V " : severity == ThumbnailLogSeverity::Info ? "I " : "E ";
        mLines.push_back(tag + line);
    }
    bool take(std::vector<ThumbnailData> list) {
        ++mOffers;
        if (mDeclined > 0) {
            --mDeclined;
            return false;
        }
        std::vector<std::string> files;
        for (const ThumbnailData& record : list) {
            files.emplace_back(record.data, static_cast<size_t>(record.size));
            delete[] record.data;
        }
        mHandOvers.push_back(std::move(files));
        return true;
    }

    int mDeclined;
    int mOffers = 0;
    std::vector<std::string> mLines;
    std::vector<std::vector<std::string>> mHandOvers;
    ThumbnailReceiver mReceiver;
};

}  // namespace DataPlaneWebrtc::testing
