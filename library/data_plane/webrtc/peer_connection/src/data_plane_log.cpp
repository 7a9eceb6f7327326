#include "peer_connection/data_plane_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log_text/log_text.h"

namespace DataPlaneWebrtc {
namespace {

// The characters an ICE password is made of.
bool isIceChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The engine's form of a candidate in its own lines: "Cand[:foundation:component:protocol:priority:
// address:port:type:related:ufrag:pwd:network id:network cost:generation]". The address may be an
// IPv6 address in brackets, so the fields are counted from the end.
std::string maskCandidatePasswords(std::string text) {
    size_t from = 0;
    for (;;) {
        const size_t open = text.find("Cand[", from);
        if (open == std::string::npos) return text;
        size_t close = text.find(']', open + 5);
        while (close != std::string::npos && close + 1 < text.size() && text[close + 1] == ':')
            close = text.find(']', close + 1);
        if (close == std::string::npos) return text;
        // Back over generation, network cost and network id to the password.
        size_t end = close;
        bool found = true;
        for (int i = 0; i < 3 && found; ++i) {
            const size_t colon = text.rfind(':', end - 1);
            found = colon != std::string::npos && colon > open;
            if (found) end = colon;
        }
        const size_t start = found ? text.rfind(':', end - 1) : std::string::npos;
        if (start != std::string::npos && start > open && end > start + 1) {
            text.replace(start + 1, end - start - 1, "******");
            close = text.find(']', start);
        }
        from = close == std::string::npos ? text.size() : close + 1;
    }
}

}  // namespace

std::string maskIcePasswords(std::string_view input) {
    const std::string candidatesMasked = maskCandidatePasswords(std::string(input));
    const std::string_view text = candidatesMasked;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (;;) {
        const size_t at = text.find("pwd", from);
        if (at == std::string_view::npos) break;
        size_t value = at + 3;
        if (value < text.size() && (text[value] == ':' || text[value] == '=')) {
            ++value;
            while (value < text.size() && text[value] == ' ') ++value;
            size_t end = value;
            while (end < text.size() && isIceChar(text[end])) ++end;
            if (end > value) {
                out.append(text.substr(from, value - from));
                out.append("******");
                from = end;
                continue;
            }
        }
        out.append(text.substr(from, at + 3 - from));
        from = at + 3;
    }
    out.append(text.substr(from));
    return out;
}

rtc::LoggingSeverity engineLogThreshold() {
    const char* asked = std::getenv("LUMENWEAVE_ENGINE_LOG");
    if (asked == nullptr) return rtc::LS_WARNING;
    const struct {
        const char* name;
        rtc::LoggingSeverity severity;
    } levels[] = {{"verbose", rtc::LS_VERBOSE}, {"info", rtc::LS_INFO}, {"warning", rtc::LS_WARNING},
                  {"error", rtc::LS_ERROR}, {"none", rtc::LS_NONE}};
    for (const auto& level : levels)
        if (std::strcmp(asked, level.name) == 0) return level.severity;
    return rtc::LS_WARNING;
}

void DataPlaneLogSink::OnLogMessage(const std::string& message) {
    // Our lines and the engine's quote what the receiver sent (its SDP and candidates, its channel's
    // messages, the statistics that carry them): escaped by the tree's one rule, a line break or a
    // terminal escape in them neither starts a line of its own nor reaches whoever reads the log.
    // The newline the engine ends each message with stays (a message that brought its own as well
    // shows that one escaped).
    std::string line = logtext::printableLine(maskIcePasswords(message));
    if (mLogFunction) {
        // The log function writes lines of its own: with the engine's newline every message would
        // also leave an empty line behind.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        mLogFunction("%s", line.c_str());
    } else {
        std::printf("%s", line.c_str());
        std::fflush(stdout);
    }
}

}  // namespace DataPlaneWebrtc
