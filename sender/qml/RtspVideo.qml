import QtQuick 2.15
import NativeRtspVideo 1.0

// The receiver's screen: the player paints the latest frame letterboxed into this item.
NativeRtspVideo {
    id: video
}
