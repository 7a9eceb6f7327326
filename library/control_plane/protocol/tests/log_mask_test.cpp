#include "protocol/log_mask.h"

#include <gtest/gtest.h>

using wirelesscollaborationprotocol::maskCredentials;

namespace {

struct MaskCase {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(MaskCredentials, Table) {
    const MaskCase cases[] = {
        {"pin", R"({"params":{"VerificationOfPinHash":"1234","Type":"password"}})",
         R"({"params":{"VerificationOfPinHash":"******","Type":"password"}})"},
        {"client", R"({"VerificationOfClient":"secret"})", R"({"VerificationOfClient":"******"})"},
        {"passwords", R"({"NewPassword":"n3w","Password":"old"})", R"({"NewPassword":"******","Password":"******"})"},
        {"framed", R"({"id":1,"params":{"Password":"pw"}, "timestamp":"1700000000"})",
         R"({"id":1,"params":{"Password":"******"}, "timestamp":"1700000000"})"},
        {"spaces", R"({ "Password" : "a b c" })", R"({ "Password" : "******" })"},
        {"escaped_quote", R"({"Password":"a\"b","x":1})", R"({"Password":"******","x":1})"},
        {"escaped_key", R"({"Pass\u0077ord":"pw"})", R"({"Pass\u0077ord":"******"})"},
        {"number_value", R"({"Password":1234,"x":1})", R"({"Password":"******","x":1})"},
        {"key_as_value", R"({"Type":"Password","x":"y"})", R"({"Type":"Password","x":"y"})"},
        {"other_keys", R"({"PasswordLength":4,"LoginType":"password"})", R"({"PasswordLength":4,"LoginType":"password"})"},
        {"unterminated", R"({"Password":"abc)", R"({"Password":"******")"},
        {"cut_after_colon", R"({"Password":)", R"({"Password":"******")"},
        {"not_json", "plain text", "plain text"},
        {"remote_text", R"({"RemoteTextContent":"typed","x":1})", R"({"RemoteTextContent":"******","x":1})"},
        {"in_array", R"([{"Password":"x"},{"Password":"y"}])", R"([{"Password":"******"},{"Password":"******"}])"},
        // The session descriptions of the streaming setup carry ICE passwords.
        {"setup_sdp",
         R"({"method":"Streaming.Setup","params":{"SDP":"v=0\r\na=ice-ufrag:Ab1c\r\na=ice-pwd:x9+Yz/0=Qw\r\na=ice-options:trickle\r\n"}})",
         R"({"method":"Streaming.Setup","params":{"SDP":"v=0\r\na=ice-ufrag:Ab1c\r\na=ice-pwd:******\r\na=ice-options:trickle\r\n"}})"},
        {"two_sections", R"({"SDP":"a=ice-pwd:first\r\nm=video\r\na=ice-pwd:second\r\n"})",
         R"({"SDP":"a=ice-pwd:******\r\nm=video\r\na=ice-pwd:******\r\n"})"},
        {"sdp_cut_in_its_password", R"({"SDP":"a=ice-pwd:abc)", R"({"SDP":"a=ice-pwd:******)"},
        {"password_with_a_credential", R"({"Password":"pw","SDP":"a=ice-pwd:abc\r\n"})",
         R"({"Password":"******","SDP":"a=ice-pwd:******\r\n"})"},
        {"ufrag_kept", R"({"SDP":"a=ice-ufrag:Ab1c\r\n"})", R"({"SDP":"a=ice-ufrag:Ab1c\r\n"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskCredentials(c.input), c.expected) << c.name;
}

}  // namespace
