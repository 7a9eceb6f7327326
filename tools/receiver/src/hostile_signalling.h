// The texts a hostile receiver sends in place of its real answer and candidates. Plain text in,
// text out, so that each can be checked on its own.
#pragma once

#include <string>
#include <vector>

namespace testreceiver {

// Not a session description at all.
extern const char* const kBadAnswer;

// The answer without its DTLS fingerprints: it parses, but a peer that requires DTLS must refuse it.
std::string refusedAnswer(const std::string& sdp);

// Candidate texts of the wrong shape: not JSON, JSON but not an object, members missing, members
// of the wrong types, the candidate line not a candidate.
std::vector<std::string> wrongShapeCandidates();

// The candidate (JSON {"candidate","sdpMLineIndex","sdpMid"}) with its connection address
// lengthened by one digit (127.0.0.2 -> 127.0.0.21): an address that holds the real one as a prefix
// and, on loopback, still names nobody's interface. Empty when the text is not such a candidate.
std::string otherAddressCandidate(const std::string& json);

// The SDP with its origin line ("o=...") replaced by `origin`, as it stands; the line's own end
// ("\r\n" or "\n") stays.
std::string withOrigin(const std::string& sdp, const std::string& origin);

// The candidate (JSON as otherAddressCandidate takes it) with `text` after its foundation; empty when
// the text is not such a candidate.
std::string withFoundationText(const std::string& json, const std::string& text);

// The connection address of a candidate line ("candidate:f 1 udp prio ADDRESS port typ ..."),
// empty when the line has no such field.
std::string candidateAddress(const std::string& line);

}  // namespace testreceiver
