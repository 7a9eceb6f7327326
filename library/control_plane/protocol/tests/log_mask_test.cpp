/*
 * Feeds log text to maskCredentials and compares the whole result, so both a leaked credential and
 * a damaged neighbour fail a row. Two kinds of secret are covered: the values of certain JSON
 * members, and the ice-pwd lines of session descriptions, either inside a JSON string or as plain
 * text. Log text may be cut off or not be JSON at all, so the rows include broken input as well.
 * Text without a credential must come back unchanged.
 */
#include "protocol/log_mask.h"

#include <gtest/gtest.h>

using wirelesscollaborationprotocol::maskCredentials;

namespace {

struct MaskCase {
    const char* name;
    // In the raw literals \r\n is a backslash and a letter, as JSON text writes a line break. The
    // plain_sdp rows use ordinary literals and so contain real control characters. A new row must
    // pick the form it means to exercise.
    std::string input;
    // The mask is six asterisks whatever the length of the value, so "pw" and "1234" look alike. A
    // bare number is replaced by a quoted mask, which keeps the line readable as JSON.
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
        // A JSON writer may escape any character of the password ("/" and "+" are common): the value
        // goes to the end of its SDP line as the JSON text writes it.
        {"sdp_escaped_solidus", R"({"SDP":"a=ice-pwd:ab\/cdEF+gh\r\na=ice-options:trickle\r\n"})",
         R"({"SDP":"a=ice-pwd:******\r\na=ice-options:trickle\r\n"})"},
        {"sdp_escaped_plus", R"({"SDP":"a=ice-pwd:ab\u002bcdEF\u002Bgh\r\n"})", R"({"SDP":"a=ice-pwd:******\r\n"})"},
        {"sdp_escaped_quote", R"({"SDP":"a=ice-pwd:ab\"cd\"ef\n","x":1})", R"({"SDP":"a=ice-pwd:******\n","x":1})"},
        {"sdp_escaped_backslash_then_r", R"({"SDP":"a=ice-pwd:ab\\rcd\\nef\r\n"})",
         R"({"SDP":"a=ice-pwd:******\r\n"})"},
        {"sdp_line_breaks_as_code_points", R"({"SDP":"a=ice-pwd:ab\/cd\u000D\u000aa=ice-options:trickle"})",
         R"({"SDP":"a=ice-pwd:******\u000D\u000aa=ice-options:trickle"})"},
        {"sdp_last_line_ends_with_the_string", R"({"SDP":"a=ice-pwd:ab\/cd","Type":1})",
         R"({"SDP":"a=ice-pwd:******","Type":1})"},
        {"sdp_cut_in_an_escape", R"({"SDP":"a=ice-pwd:ab\/cd\u00)", R"({"SDP":"a=ice-pwd:******)"},
        {"sdp_cut_after_a_backslash", R"({"SDP":"a=ice-pwd:ab\/cd\)", R"({"SDP":"a=ice-pwd:******)"},
        // Plain session descriptions (not JSON text) end their lines with CR LF.
        {"plain_sdp", "v=0\r\na=ice-pwd:x9+Yz/0=Qw\r\na=ice-options:trickle\r\n",
         "v=0\r\na=ice-pwd:******\r\na=ice-options:trickle\r\n"},
        {"plain_sdp_line_feed_only", "a=ice-pwd:x9 Yz\na=ice-pwd:Qw", "a=ice-pwd:******\na=ice-pwd:******"},
        // The credential members' values, escapes and all.
        {"code_with_escapes", R"({"VerificationOfPinHash":"12\u00334\/","Type":"password"})",
         R"({"VerificationOfPinHash":"******","Type":"password"})"},
        {"password_ending_in_a_backslash", R"({"Password":"pw\\","x":"kept"})", R"({"Password":"******","x":"kept"})"},
    };
    // The check is not fatal, so one run reports every failing row, each by its name.
    for (const auto& c : cases) EXPECT_EQ(maskCredentials(c.input), c.expected) << c.name;
}

}  // namespace
