// What the receiver sends the moderator on the "FileSharing" channel: a batch of presenter pictures,
// each as a JSON header message followed by its bytes in chunks, then the "files done" notification.
// No WebRTC here: whoever owns the data channel sends the messages as they come, in order.
#pragma once

#include <QSize>

#include <cstddef>
#include <string>
#include <vector>

namespace testreceiver {

struct ThumbnailPicture {
    std::string bytes;
    std::string extension;  // the file name extension, without the dot
};

// One data-channel message; `binary` is the channel's flag (headers go as text, chunks as bytes).
struct ThumbnailMessage {
    std::string bytes;
    bool binary;
};

// One header per picture ({"messageType":3} with its index, size, extension and isLast on the last
// one), its bytes in chunks of at most `chunkSize` (a picture of no bytes gets one empty chunk, which
// is what completes it at the sender), and finally {"messageType":2,"notification":1}.
// Throws std::invalid_argument for a chunk size of 0.
std::vector<ThumbnailMessage> thumbnailBatchMessages(const std::vector<ThumbnailPicture>& pictures, size_t chunkSize);

// A small PNG for presenter slot `presenter` (0 and up): a colour of its own with `presenter` + 1
// light bars across it, so a test can tell the slots apart after decoding.
ThumbnailPicture presenterPicture(int presenter, QSize size = QSize(160, 90));

}  // namespace testreceiver
