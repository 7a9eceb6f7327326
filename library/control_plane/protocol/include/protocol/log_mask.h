// Login codes and passwords never reach a log line: every protocol message is passed through this
// before it is logged.
#pragma once

#include <string>
#include <string_view>

namespace wirelesscollaborationprotocol {

// The credential members of the protocol: "VerificationOfPinHash", "VerificationOfClient",
// "Password" and "NewPassword"; and "RemoteTextContent", text typed for this machine.
bool isCredentialKey(std::string_view key);

// Returns text with the value of every credential member replaced by "******", and the ICE passwords
// of the session descriptions it carries ("a=ice-pwd:..." to the end of its line, escaped characters
// and all) by ******. Works on partial or malformed JSON too (inbound text is logged before it is
// parsed); keys written with escapes are recognised.
std::string maskCredentials(std::string_view text);

}  // namespace wirelesscollaborationprotocol
