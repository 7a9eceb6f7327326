// Text a hostile receiver chooses to forge log lines: a line break, then what reads like a line of
// ours (its date, a prefix of ours), then a terminal escape (ESC [ 2 J clears the screen of whoever
// follows the log in a terminal). The test receiver sends it where it may choose text (its options
// below), and the tests of every layer that logs what the receiver sent look at their lines.
#pragma once

#include <string>
#include <vector>

namespace sendertest {

inline const std::string kForgedLine = "2026-01-01 00:00:00.000 [PROVIDER][E] FORGED";

// `head` followed by the hostile text.
inline std::string hostileText(const std::string& head) { return head + "\n" + kForgedLine + "\x1b[2J"; }
// The same as a JSON string's content writes it (what a frame carries).
inline std::string hostileTextInJson(const std::string& head) { return head + "\\n" + kForgedLine + "\\u001b[2J"; }
// The same as an escaped log line shows it.
inline std::string hostileTextShown(const std::string& head) { return head + "\\n" + kForgedLine + "\\x1b[2J"; }

// The frames the receiver sends once the sender is logged in (--send): a notification with a line
// break between its members and the hostile text in a method of the basic module; one for a module
// that does not exist, named with the hostile text; and one that is not JSON at all, with the
// escape and the line break as raw bytes.
inline std::vector<std::string> hostileFrames() {
    return {"{\"jsonrpc\":\"2.0\",\n\"method\":\"Basic." + hostileTextInJson("Forged") + "\",\"params\":{}}",
            "{\"jsonrpc\":\"2.0\",\"method\":\"" + hostileTextInJson("Nobody") + ".Event\",\"params\":{}}",
            "\x1b[2J{not JSON\n" + kForgedLine};
}

// The test receiver's options that make it say all of the above, and answer the module sync with
// the hostile text as each module's version.
inline std::vector<std::string> hostileTextReceiverOptions() {
    std::vector<std::string> options = {"--sync-version", hostileText("1.0")};
    for (const std::string& frame : hostileFrames()) {
        options.push_back("--send");
        options.push_back(frame);
    }
    return options;
}

// The lines that hold a control character (the one line break that ends a line aside).
inline std::vector<std::string> linesWithControls(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        const size_t end = !line.empty() && line.back() == '\n' ? line.size() - 1 : line.size();
        for (size_t i = 0; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(line[i]);
            if (byte < 0x20 || byte == 0x7f) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

}  // namespace sendertest
