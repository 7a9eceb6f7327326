// The moderator's thumbnails into the preview places: decoding, the blank picture of an empty place,
// and the buffers the data plane handed over. Kept apart from the bridge so it builds without WebRTC.
#pragma once

#include <QImage>

#include <functional>
#include <vector>

#include "thumbnail/thumbnail_data.h"

namespace Sender {

// Where a place's picture goes (the preview image provider); called on the caller's thread. Pictures
// stay images here (no GUI application needed); the bridge makes the pixmaps the provider keeps.
using PreviewPictureSink = std::function<void(int place, const QImage& picture)>;

// The largest thumbnail a place takes, either way round: a presenter's whole picture after the
// capture fit. The moderation window's places show far less (a quarter of the window each), so
// nothing a sender makes is refused; a picture above it (a one-colour PNG of 20000 x 20000 is a
// few hundred kilobytes and would decode to 1.6 GB, twice per place every second) is.
constexpr int kMaxThumbnailLongSide = 1920;
constexpr int kMaxThumbnailShortSide = 1080;

// The picture of a place without a presenter: 200 x 200, fully transparent.
QImage blankPreviewPicture();

// A list whose length differs from the playing list's is dropped; otherwise thumbnail i goes to
// place i (a picture that does not decode, or is larger than the bound, leaves its place as it was) and the places from the list's
// end up to place 3 get the blank picture. Every buffer is released either way. True when the places
// were filled, that is when the pages should be told.
bool placeModerationThumbnails(std::vector<DataPlaneWebrtc::ThumbnailData>& thumbnails, int playingCount,
                               const PreviewPictureSink& updateView);

}  // namespace Sender
