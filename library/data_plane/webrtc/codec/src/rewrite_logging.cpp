/*
 * Sends the lines reported by the NALU rewriter to WebRTC's log at error level.
 */
#include "codec/rewrite_logging.h"

#include "h264_rewrite/nalu_rewriter.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {

void InstallRewriteLogging() {
    SetRewriteLogFunction([](const std::string& line) { RTC_LOG(LS_ERROR) << line; });
}

}  // namespace DataPlaneWebrtc
