// What a hostile receiver sends the moderator for a thumbnail request: a sequence of one kind of
// fault, then (for every kind but "cut") a well-formed batch, so a test sees both the fault's
// line and that the sender recovers from it.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

#include "thumbnail_batch.h"

namespace testreceiver {

// garbage: a header that is not JSON; shape: JSON headers of other shapes; oversize / negative: a
// file header announcing more than any thumbnail (2^40 bytes) or a negative size, followed by
// bytes; no-first: a batch whose indexes start at 1; two-last: two files marked last; empty-chunk:
// an empty chunk before a file's bytes; cut: a batch that stops in the middle of its second file.
QStringList hostileThumbnailKinds();

// The messages answering one request; kind empty: the well-formed batch alone.
std::vector<ThumbnailMessage> thumbnailAnswer(const QString& kind, const std::vector<ThumbnailPicture>& pictures,
                                              size_t chunkSize);

}  // namespace testreceiver
