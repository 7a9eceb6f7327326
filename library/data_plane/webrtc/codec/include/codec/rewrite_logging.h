// Sends the H.264 rewriting's failure lines to WebRTC's logging (error level). The encoder and
// decoder call it when they are made; calling it again does no harm.
#pragma once

namespace DataPlaneWebrtc {
void InstallRewriteLogging();
}
