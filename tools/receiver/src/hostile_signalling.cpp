#include "hostile_signalling.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace testreceiver {

const char* const kBadAnswer = "this is not a session description";

std::string refusedAnswer(const std::string& sdp) {
    std::istringstream lines(sdp);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("a=fingerprint:", 0) == 0) continue;
        result += line + "\n";
    }
    return result;
}

std::vector<std::string> wrongShapeCandidates() {
    return {
        "not json at all",
        "[\"candidate:1 1 udp 2122260223 127.0.0.1 40000 typ host\",\"0\",0]",
        "\"candidate:1 1 udp 2122260223 127.0.0.1 40000 typ host\"",
        "{\"sdpMLineIndex\":0,\"sdpMid\":\"0\"}",
        "{\"candidate\":\"candidate:1 1 udp 2122260223 127.0.0.1 40000 typ host\",\"sdpMid\":\"0\"}",
        "{\"candidate\":42,\"sdpMLineIndex\":\"0\",\"sdpMid\":0}",
        "{\"candidate\":\"no candidate line\",\"sdpMLineIndex\":0,\"sdpMid\":\"0\"}",
    };
}

std::string withOrigin(const std::string& sdp, const std::string& origin) {
    std::istringstream lines(sdp);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("o=", 0) == 0) line = origin + (line.back() == '\r' ? "\r" : "");
        result += line + "\n";
    }
    return result;
}

namespace {
std::vector<std::string> fields(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string field; stream >> field;) result.push_back(field);
    return result;
}
}  // namespace

std::string candidateAddress(const std::string& line) {
    std::vector<std::string> parts = fields(line);
    return parts.size() > 5 && parts[0].rfind("candidate:", 0) == 0 ? parts[4] : std::string();
}

std::string otherAddressCandidate(const std::string& json) {
    nlohmann::json candidate = nlohmann::json::parse(json, nullptr, false);
    if (!candidate.is_object() || !candidate.contains("candidate") || !candidate["candidate"].is_string()) return "";
    std::vector<std::string> parts = fields(candidate["candidate"].get<std::string>());
    if (parts.size() <= 5 || candidateAddress(candidate["candidate"].get<std::string>()).empty()) return "";
    std::string& address = parts[4];
    const size_t dot = address.rfind('.');
    if (dot == std::string::npos || address.find(':') != std::string::npos) return "";
    const int last = std::atoi(address.c_str() + dot + 1);
    // One more digit while it stays an octet; past 25 the digit goes instead (250 -> 25).
    address = address.substr(0, dot + 1) + (last <= 25 ? std::to_string(last) + "1" : std::to_string(last / 10));
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : " ") + part;
    candidate["candidate"] = line;
    return candidate.dump();
}

std::string withFoundationText(const std::string& json, const std::string& text) {
    nlohmann::json candidate = nlohmann::json::parse(json, nullptr, false);
    if (!candidate.is_object() || !candidate.contains("candidate") || !candidate["candidate"].is_string()) return "";
    std::string line = candidate["candidate"].get<std::string>();
    if (candidateAddress(line).empty()) return "";
    line.insert(line.find(' '), text);
    candidate["candidate"] = line;
    return candidate.dump();
}

}  // namespace testreceiver
