// Both state-machine tables as data: (role, state, event, entity) -> (result, new state, up-calls
// in order, whether a reply was sent).
#include <gtest/gtest.h>

#include "protocol_testing/harness.h"

using namespace wcptest;
using wcp::StateMachine;
using S = StateMachine;

namespace {

// Chooses the entity that goes with the event: a null pointer, a Response built from the row's
// JSON, or an "Authentication.Sync" Request. The Request kind is for the server rows s10 and
// s12_refused_request_is_not_echoed, where the failing event carries the peer's own request and
// nothing with a result may go out in return.
enum class Carry { None, Reply, Request };

// One transition and what must be seen from outside when it runs. The tables fill this struct by
// position, so the order of the fields is part of every row: a field added in the middle shifts
// the values after it.
struct Row {
    const char* name;
    wcp::Role role;
    S::State from;
    S::Event event;
    Carry carry;
    // Parsed only when carry is Reply; rows that carry nothing or a Request leave it empty.
    const char* result;  // JSON result of the carried reply
    // 1 stands both for a row that ran and for a pair that has no row and is ignored. 0 means that
    // the pair has a row but its reply is missing or lacks what the row needs, as in
    // c06_without_reply; in those rows the state stays where it was and the host hears nothing.
    int expectedResult;
    S::State to;
    // The whole sequence, compared as a list, so an extra, missing or swapped up-call fails the
    // row. An empty list means that the host must hear nothing.
    std::vector<std::string> upCalls;
    // True demands exactly one frame, equal to the carried reply. False rules out frames with a
    // "result" member and says nothing about other frames.
    bool sendsReply;
};

// GoogleTest finds this function through the namespace of Row, so it has to stay beside the
// struct. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// GoogleTest builds a new fixture for each row, so frames from one row can't be counted in the
// next. The protocol and the host are made in the test body instead, because they depend on the
// row's role.
class StateTable : public ::testing::TestWithParam<Row> {
protected:
    FakePlatform platform;
    ChannelPair channels;
};

// Starts a real protocol so that the actions have a channel and an authentication module to work
// on, then feeds a second machine one event and compares four things: the return value, the new
// state, the up-calls and the frames on the client channel. The same body serves both roles, since
// the role comes from the row.
TEST_P(StateTable, Row) {
    const Row& row = GetParam();
    wcp::Protocol protocol(&platform, row.role);
    RecordingHost host(&protocol);
    protocol.setCallbackFunctionHandler(&host);
    // An assertion and not an expectation, because the next line dereferences the module that the
    // started protocol hands out.
    ASSERT_EQ(protocol.start(&channels.client(), 0, 0, false), 1);
    // The host is registered twice, with the protocol and with its authentication module. Both
    // report into one list, which is what lets a row such as c08 check that openResponse comes
    // before closeChannel.
    protocol.getAuthenticationModule()->setModuleFunctionHandler(&host);

    // A machine of its own, set straight to the row's state; its actions act on the protocol.
    StateMachine machine(&platform, &protocol, row.role);
    machine.setState(row.from);
    host.bind(nullptr);  // records the call order; the state is checked at the end
    // Starting the protocol may already have caused up-calls and frames. Both records are emptied
    // here, after the setup and before the event, so that what is compared below belongs to the
    // one transition.
    host.clear();
    channels.client().sent.clear();

    // Stays null for Carry::None, which is how the rows without a reply reach setEvent.
    std::shared_ptr<jsonrpcpp::Entity> entity;
    if (row.carry == Carry::Reply) {
        entity = std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(4), Json::parse(row.result));
    } else if (row.carry == Carry::Request) {
        entity = std::make_shared<jsonrpcpp::Request>(jsonrpcpp::Id(4), "Authentication.Sync");
    }
    EXPECT_EQ(machine.setEvent(row.event, entity), row.expectedResult);
    EXPECT_EQ(machine.getState(), row.to);
    EXPECT_EQ(host.names(), row.upCalls);
    // A successful JSON-RPC reply is known by its "result" member, so requests, notifications and
    // error replies among the sent frames don't count as the reply.
    bool sentReply = false;
    for (const auto& bytes : channels.client().sent) {
        if (parseFrame(bytes).contains("result")) sentReply = true;
    }
    EXPECT_EQ(sentReply, row.sendsReply);
    // The frame must be the carried entity itself, id 4 included, and not a reply built anew. The
    // timestamp is taken off first because the entity's own JSON has none. The size is asserted
    // before the first element is read.
    if (row.sendsReply) {
        ASSERT_EQ(channels.client().sent.size(), 1u);
        EXPECT_EQ(stripTimestamp(channels.client().sent[0]), entity->to_json().dump());
    }
    // The host and the machine are declared after the protocol and so are destroyed before it.
    // Stopping here ends the protocol's work while the handlers it was given still exist.
    protocol.stop();
}

// An open reply that asks for a password, which leads to the sync state on both sides: the client
// gets there by receiving it (c06), the server by sending it (s05 and s08). LoginType has to be
// text; c06_login_type_not_text puts 5 there and gets 0.
const char* const kOpenPassword = R"({"LoginType":"password","PasswordLength":4,"ChallengeOfServer":"c"})";
// A complete accept. ClientID is a decimal number written as text, the form that the c13 rows vary
// one by one; the up-call test further down reads "7" and "Room" back from the host and the
// protocol.
const char* const kAccept = R"({"IsAccept":true,"ReceiverUUID":"r","OS":"Linux","ClientID":"7","ReceiverName":"Room"})";

// The client receives the replies, so sendsReply is false throughout. The leading number groups
// variants of one transition. Whether a reply is there can decide the target: a verify failure
// with a reply stays in VERIFY, so another attempt is possible (c12_verify_failure), while one
// without a reply closes. An accept with ClientID "7" leads to WORK; with "7abc", " 7", an empty
// text, the number 7 or no ClientID the host still gets connectReply, but the channel is closed
// and the state is DISCONNECT.
const Row kClientRows[] = {
    {"c01_start_init", wcp::CLIENT, S::STATE_START, S::EVENT_INIT, Carry::None, "", 1, S::STATE_CONNECTION_INIT, {}, false},
    {"c02_init_success", wcp::CLIENT, S::STATE_CONNECTION_INIT, S::EVENT_SUCCESS, Carry::None, "", 1, S::STATE_CHECKVERSION,
     {"createBasicOpenInfo"}, false},
    {"c03_init_failure", wcp::CLIENT, S::STATE_CONNECTION_INIT, S::EVENT_FAILURE, Carry::None, "", 1, S::STATE_DISCONNECT,
     {"closeChannel"}, false},
    {"c04_checkversion_success", wcp::CLIENT, S::STATE_CHECKVERSION, S::EVENT_SUCCESS, Carry::Reply,
     R"({"WCPVersion":2,"RecieverType":"r"})", 1, S::STATE_AUTHENTICATION_OPEN, {"createChannel"}, false},
    {"c04_stopping_during_checkversion", wcp::CLIENT, S::STATE_CHECKVERSION, S::EVENT_SUCCESS, Carry::None, "", 1,
     S::STATE_DISCONNECT, {}, false},
    {"c05_checkversion_error_reply", wcp::CLIENT, S::STATE_CHECKVERSION, S::EVENT_CHECKVERSION_FAILURE, Carry::None, "", 1,
     S::STATE_AUTHENTICATION_OPEN, {"createChannel"}, false},
    {"c06_need_authentication", wcp::CLIENT, S::STATE_AUTHENTICATION_OPEN, S::EVENT_NEED_AUTHENTICATION, Carry::Reply,
     kOpenPassword, 1, S::STATE_AUTHENTICATION_SYNC, {"openResponse"}, false},
    {"c06_without_reply", wcp::CLIENT, S::STATE_AUTHENTICATION_OPEN, S::EVENT_NEED_AUTHENTICATION, Carry::None, "", 0,
     S::STATE_AUTHENTICATION_OPEN, {}, false},
    {"c06_login_type_not_text", wcp::CLIENT, S::STATE_AUTHENTICATION_OPEN, S::EVENT_NEED_AUTHENTICATION, Carry::Reply,
     R"({"LoginType":5})", 0, S::STATE_AUTHENTICATION_OPEN, {}, false},
    {"c07_none_authentication", wcp::CLIENT, S::STATE_AUTHENTICATION_OPEN, S::EVENT_NONE_AUTHENTICATION, Carry::Reply,
     R"({"LoginType":"none"})", 1, S::STATE_AUTHENTICATION_VERIFY, {"openResponse"}, false},
    {"c08_open_failure", wcp::CLIENT, S::STATE_AUTHENTICATION_OPEN, S::EVENT_FAILURE, Carry::Reply, R"({"LoginType":"token"})",
     1, S::STATE_DISCONNECT, {"openResponse", "closeChannel"}, false},
    {"c09_sync_success", wcp::CLIENT, S::STATE_AUTHENTICATION_SYNC, S::EVENT_SUCCESS, Carry::Reply,
     R"({"ResponseOfClient":"x"})", 1, S::STATE_AUTHENTICATION_VERIFY, {"syncResponse"}, false},
    {"c09_sync_success_without_reply", wcp::CLIENT, S::STATE_AUTHENTICATION_SYNC, S::EVENT_SUCCESS, Carry::None, "", 0,
     S::STATE_AUTHENTICATION_SYNC, {}, false},
    {"c09_sync_reply_without_member", wcp::CLIENT, S::STATE_AUTHENTICATION_SYNC, S::EVENT_SUCCESS, Carry::Reply, "{}", 0,
     S::STATE_AUTHENTICATION_SYNC, {}, false},
    {"c10_sync_failure", wcp::CLIENT, S::STATE_AUTHENTICATION_SYNC, S::EVENT_FAILURE, Carry::None, "", 1,
     S::STATE_DISCONNECT, {"syncResponse", "closeChannel"}, false},
    {"c11_verify_success", wcp::CLIENT, S::STATE_AUTHENTICATION_VERIFY, S::EVENT_SUCCESS, Carry::Reply,
     R"({"VerificationOfNone":"none"})", 1, S::STATE_CONNECT, {"verifyResponse"}, false},
    {"c11_verify_reply_without_members", wcp::CLIENT, S::STATE_AUTHENTICATION_VERIFY, S::EVENT_SUCCESS, Carry::Reply, "{}",
     0, S::STATE_AUTHENTICATION_VERIFY, {}, false},
    {"c12_verify_failure", wcp::CLIENT, S::STATE_AUTHENTICATION_VERIFY, S::EVENT_FAILURE, Carry::Reply,
     R"({"VerificationOfPingResult":"invalid password"})", 1, S::STATE_AUTHENTICATION_VERIFY, {"verifyResponse"}, false},
    {"c12_cancel_ends_the_connection", wcp::CLIENT, S::STATE_AUTHENTICATION_VERIFY, S::EVENT_FAILURE, Carry::None, "", 1,
     S::STATE_DISCONNECT, {"closeChannel"}, false},
    {"c13_connect_accept", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_ACCEPT, Carry::Reply, kAccept, 1, S::STATE_WORK,
     {"connectReply"}, false},
    {"c13_accept_without_client_id_closes", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_ACCEPT, Carry::Reply,
     R"({"IsAccept":true,"ReceiverUUID":"r","OS":"Linux"})", 1, S::STATE_DISCONNECT, {"connectReply", "closeChannel"}, false},
    // The id every later message quotes must be a decimal number, or the accept is a refusal.
    {"c13_accept_with_client_id_not_decimal_closes", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_ACCEPT, Carry::Reply,
     R"({"IsAccept":true,"ClientID":"7abc"})", 1, S::STATE_DISCONNECT, {"connectReply", "closeChannel"}, false},
    {"c13_accept_with_client_id_blank_first_closes", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_ACCEPT, Carry::Reply,
     R"({"IsAccept":true,"ClientID":" 7"})", 1, S::STATE_DISCONNECT, {"connectReply", "closeChannel"}, false},
    {"c13_accept_with_empty_client_id_closes", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_ACCEPT, Carry::Reply,
     R"({"IsAccept":true,"ClientID":""})", 1, S::STATE_DISCONNECT, {"connectReply", "closeChannel"}, false},
    {"c13_accept_with_numeric_client_id_closes", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_ACCEPT, Carry::Reply,
     R"({"IsAccept":true,"ClientID":7})", 1, S::STATE_DISCONNECT, {"connectReply", "closeChannel"}, false},
    {"c13_accept_without_reply", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_ACCEPT, Carry::None, "", 0, S::STATE_CONNECT, {},
     false},
    {"c14_connect_reject", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_REJECT, Carry::Reply,
     R"({"IsAccept":false,"RejectCode":"RejectUnsupportedSenderType"})", 1, S::STATE_DISCONNECT,
     {"connectReply", "closeChannel"}, false},
    {"c15_connect_failure", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_FAILURE, Carry::None, "", 1, S::STATE_DISCONNECT,
     {"closeChannel"}, false},
    {"c16_work_disconnect", wcp::CLIENT, S::STATE_WORK, S::EVENT_DISCONNECT, Carry::Reply, R"("OK")", 1,
     S::STATE_DISCONNECT, {"disconnectReply", "closeChannel"}, false},
    {"c16_disconnect_reply_not_ok", wcp::CLIENT, S::STATE_WORK, S::EVENT_DISCONNECT, Carry::Reply, R"("ok")", 1,
     S::STATE_DISCONNECT, {"disconnectReply", "closeChannel"}, false},
    {"c17_work_failure", wcp::CLIENT, S::STATE_WORK, S::EVENT_FAILURE, Carry::None, "", 1, S::STATE_DISCONNECT,
     {"closeChannel"}, false},
    {"c18_disconnect_success", wcp::CLIENT, S::STATE_DISCONNECT, S::EVENT_SUCCESS, Carry::None, "", 1, S::STATE_FINISH, {},
     false},
    {"c19_incomplete_open_reply_closes", wcp::CLIENT, S::STATE_CHECKVERSION, S::EVENT_FAILURE, Carry::Reply,
     R"({"WCPVersion":2})", 1, S::STATE_DISCONNECT, {"closeChannel"}, false},
    // Unmatched pairs: ignored with result 1.
    {"c_unmatched_start_success", wcp::CLIENT, S::STATE_START, S::EVENT_SUCCESS, Carry::None, "", 1, S::STATE_START, {},
     false},
    {"c_unmatched_open_success", wcp::CLIENT, S::STATE_AUTHENTICATION_OPEN, S::EVENT_SUCCESS, Carry::None, "", 1,
     S::STATE_AUTHENTICATION_OPEN, {}, false},
    {"c_unmatched_connect_success", wcp::CLIENT, S::STATE_CONNECT, S::EVENT_SUCCESS, Carry::None, "", 1, S::STATE_CONNECT,
     {}, false},
    {"c_unmatched_work_success", wcp::CLIENT, S::STATE_WORK, S::EVENT_SUCCESS, Carry::None, "", 1, S::STATE_WORK, {},
     false},
    {"c_unmatched_work_error_reply", wcp::CLIENT, S::STATE_WORK, S::EVENT_CHECKVERSION_FAILURE, Carry::None, "", 1,
     S::STATE_WORK, {}, false},
    {"c_unmatched_finish_failure", wcp::CLIENT, S::STATE_FINISH, S::EVENT_FAILURE, Carry::None, "", 1, S::STATE_FINISH, {},
     false},
    {"c_unmatched_finish_init", wcp::CLIENT, S::STATE_FINISH, S::EVENT_INIT, Carry::None, "", 1, S::STATE_FINISH, {}, false},
};

// The server sends the replies that the client rows receive. A failure with a Reply is sent even
// when its result is null (s12_sync_failure), but a carried Request isn't. A failed verification
// is answered and stays in VERIFY, so the client may try again (s14). An error reply in
// CHECKVERSION goes straight to FINISH (s07), where the client would carry on to
// AUTHENTICATION_OPEN (c05). An accept outside CONNECT is ignored and not sent, although it
// carries a full reply.
const Row kServerRows[] = {
    {"s01_start_init", wcp::SERVER, S::STATE_START, S::EVENT_INIT, Carry::None, "", 1, S::STATE_CONNECTION_INIT, {}, false},
    {"s02_init_success", wcp::SERVER, S::STATE_CONNECTION_INIT, S::EVENT_SUCCESS, Carry::None, "", 1, S::STATE_CHECKVERSION,
     {"createChannel"}, false},
    {"s03_init_failure", wcp::SERVER, S::STATE_CONNECTION_INIT, S::EVENT_FAILURE, Carry::None, "", 1, S::STATE_DISCONNECT,
     {"closeChannel"}, false},
    {"s04_checkversion_success", wcp::SERVER, S::STATE_CHECKVERSION, S::EVENT_SUCCESS, Carry::None, "", 1,
     S::STATE_AUTHENTICATION_OPEN, {}, false},
    {"s05_checkversion_need_authentication", wcp::SERVER, S::STATE_CHECKVERSION, S::EVENT_NEED_AUTHENTICATION, Carry::Reply,
     kOpenPassword, 1, S::STATE_AUTHENTICATION_SYNC, {}, true},
    {"s06_checkversion_none_authentication", wcp::SERVER, S::STATE_CHECKVERSION, S::EVENT_NONE_AUTHENTICATION, Carry::Reply,
     R"({"LoginType":"none"})", 1, S::STATE_AUTHENTICATION_VERIFY, {}, true},
    {"s07_checkversion_error_reply", wcp::SERVER, S::STATE_CHECKVERSION, S::EVENT_CHECKVERSION_FAILURE, Carry::None, "", 1,
     S::STATE_FINISH, {}, false},
    {"s08_open_need_authentication", wcp::SERVER, S::STATE_AUTHENTICATION_OPEN, S::EVENT_NEED_AUTHENTICATION, Carry::Reply,
     kOpenPassword, 1, S::STATE_AUTHENTICATION_SYNC, {}, true},
    {"s08_without_reply", wcp::SERVER, S::STATE_AUTHENTICATION_OPEN, S::EVENT_NEED_AUTHENTICATION, Carry::None, "", 0,
     S::STATE_AUTHENTICATION_OPEN, {}, false},
    {"s09_open_none_authentication", wcp::SERVER, S::STATE_AUTHENTICATION_OPEN, S::EVENT_NONE_AUTHENTICATION, Carry::Reply,
     R"({"LoginType":"none"})", 1, S::STATE_AUTHENTICATION_VERIFY, {}, true},
    {"s10_open_failure", wcp::SERVER, S::STATE_AUTHENTICATION_OPEN, S::EVENT_FAILURE, Carry::Request, "", 1,
     S::STATE_DISCONNECT, {"closeChannel"}, false},
    {"s11_sync_success", wcp::SERVER, S::STATE_AUTHENTICATION_SYNC, S::EVENT_SUCCESS, Carry::Reply,
     R"({"ResponseOfClient":"x"})", 1, S::STATE_AUTHENTICATION_VERIFY, {}, true},
    {"s12_sync_failure", wcp::SERVER, S::STATE_AUTHENTICATION_SYNC, S::EVENT_FAILURE, Carry::Reply, "null", 1,
     S::STATE_DISCONNECT, {"closeChannel"}, true},
    {"s12_refused_request_is_not_echoed", wcp::SERVER, S::STATE_AUTHENTICATION_SYNC, S::EVENT_FAILURE, Carry::Request, "", 1,
     S::STATE_DISCONNECT, {"closeChannel"}, false},
    {"s13_verify_success", wcp::SERVER, S::STATE_AUTHENTICATION_VERIFY, S::EVENT_SUCCESS, Carry::Reply,
     R"({"VerificationOfPingResult":"success"})", 1, S::STATE_CONNECT, {}, true},
    {"s14_verify_failure", wcp::SERVER, S::STATE_AUTHENTICATION_VERIFY, S::EVENT_FAILURE, Carry::Reply,
     R"({"VerificationOfPingResult":"invalid password"})", 1, S::STATE_AUTHENTICATION_VERIFY, {}, true},
    {"s15_connect_accept", wcp::SERVER, S::STATE_CONNECT, S::EVENT_ACCEPT, Carry::Reply, kAccept, 1, S::STATE_WORK,
     {"verifyResult"}, true},
    {"s16_connect_reject", wcp::SERVER, S::STATE_CONNECT, S::EVENT_REJECT, Carry::Reply,
     R"({"IsAccept":false,"RejectCode":"RejectNone"})", 1, S::STATE_DISCONNECT, {"closeChannel"}, true},
    {"s17_connect_failure", wcp::SERVER, S::STATE_CONNECT, S::EVENT_FAILURE, Carry::None, "", 1, S::STATE_DISCONNECT, {},
     false},
    {"s18_work_disconnect", wcp::SERVER, S::STATE_WORK, S::EVENT_DISCONNECT, Carry::Reply, R"("OK")", 1,
     S::STATE_DISCONNECT, {"closeChannel"}, true},
    {"s19_work_failure", wcp::SERVER, S::STATE_WORK, S::EVENT_FAILURE, Carry::None, "", 1, S::STATE_DISCONNECT,
     {"closeChannel"}, false},
    {"s20_disconnect_success", wcp::SERVER, S::STATE_DISCONNECT, S::EVENT_SUCCESS, Carry::None, "", 1, S::STATE_FINISH, {},
     false},
    {"s_unmatched_accept_outside_connect", wcp::SERVER, S::STATE_WORK, S::EVENT_ACCEPT, Carry::Reply, kAccept, 1,
     S::STATE_WORK, {}, false},
    {"s_unmatched_open_reply_in_verify", wcp::SERVER, S::STATE_AUTHENTICATION_VERIFY, S::EVENT_NONE_AUTHENTICATION,
     Carry::Reply, R"({"LoginType":"none"})", 1, S::STATE_AUTHENTICATION_VERIFY, {}, false},
    {"s_unmatched_finish", wcp::SERVER, S::STATE_FINISH, S::EVENT_SUCCESS, Carry::None, "", 1, S::STATE_FINISH, {}, false},
};

// The lambda turns the row's name into the test's name, as in
// Client/StateTable.Row/c01_start_init. GoogleTest requires these names to be unique within a
// table and made of letters, digits and underscores, so a new row needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Client, StateTable, ::testing::ValuesIn(kClientRows),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Server, StateTable, ::testing::ValuesIn(kServerRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks for two rows with the same state and event in the tables that the machine is built on,
// since with such a pair the outcome would depend on which row is found first. It does not ask for
// a row for every pair: the unmatched cases above show that a pair without a row is ignored.
TEST(StateTables, HaveOneRowPerStateAndEvent) {
    // The tables are reached through pointers to their first rows because arrays of different
    // lengths can't share one loop variable. The length is lost that way, so the next line gets it
    // back by comparing the pointer.
    for (const auto* table : {&clientActionTable[0], &serverActionTable[0]}) {
        size_t size = table == clientActionTable ? std::size(clientActionTable) : std::size(serverActionTable);
        for (size_t i = 0; i < size; ++i) {
            // Starting at i + 1 skips a row's comparison with itself and takes each pair once:
            // three rows give 0-1, 0-2 and 1-2.
            for (size_t j = i + 1; j < size; ++j) {
                EXPECT_FALSE(table[i].state == table[j].state && table[i].event == table[j].event) << i << " " << j;
            }
        }
    }
}

// The order of up-calls against state changes within a row: the record up-call of row 13 sees the
// old state, the verify up-call of row 11 the new one.
TEST(StateTables, UpCallsSeeTheStateTheRowGives) {
    FakePlatform platform;
    ChannelPair channels;
    wcp::Protocol protocol(&platform, wcp::CLIENT);
    RecordingHost host;
    protocol.setCallbackFunctionHandler(&host);
    ASSERT_EQ(protocol.start(&channels.client(), 0, 0, false), 1);
    protocol.getAuthenticationModule()->setModuleFunctionHandler(&host);
    StateMachine machine(&platform, &protocol, wcp::CLIENT);
    std::vector<S::State> seen;
    // Samples the machine's state at the moment of each up-call. The state after setEvent returns
    // could not show whether the change came before or after the call.
    host.onUpCall = [&](const std::string&) { seen.push_back(machine.getState()); };

    // Starting in VERIFY gives both orders with two events. The success moves to CONNECT and then
    // calls the host, so the first sample is the new state. The accept calls the host while still
    // in CONNECT and moves to WORK afterwards, so the second sample is the old state. That is why
    // both samples are CONNECT although they prove opposite things.
    machine.setState(S::STATE_AUTHENTICATION_VERIFY);
    machine.setEvent(S::EVENT_SUCCESS, std::make_shared<jsonrpcpp::Response>(
                                           jsonrpcpp::Id(1), Json::parse(R"({"VerificationOfNone":"none"})")));
    machine.setEvent(S::EVENT_ACCEPT, std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(2), Json::parse(kAccept)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], S::STATE_CONNECT);
    EXPECT_EQ(seen[1], S::STATE_CONNECT);
    EXPECT_EQ(machine.getState(), S::STATE_WORK);
    // The client id is taken from the accept reply, and the record passed to the host has the id
    // of that reply as its messageId, here 2 and not the 1 of the verify reply.
    EXPECT_EQ(protocol.getClientId(), "7");
    EXPECT_EQ(host.lastConnectResponse.receiverName, "Room");
    EXPECT_EQ(host.lastConnectResponse.messageId, 2);
    protocol.stop();
}

// The verify reply's success flag comes from the row that handles it, never from the reply's texts:
// a success row reports success whatever it carries, a failure row failure, even when the reply
// claims "success" (a reply the module judged a failure for another reason).
struct VerifyCase {
    const char* name;
    S::Event event;
    const char* result;
    bool isSuccess;
};

// Has no members of its own: each case builds its protocol, host and machine in the test body.
class VerifyRows : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyRows, SuccessFlagIsTheRows) {
    const VerifyCase& row = GetParam();
    FakePlatform platform;
    ChannelPair channels;
    wcp::Protocol protocol(&platform, wcp::CLIENT);
    RecordingHost host;
    protocol.setCallbackFunctionHandler(&host);
    ASSERT_EQ(protocol.start(&channels.client(), 0, 0, false), 1);
    protocol.getAuthenticationModule()->setModuleFunctionHandler(&host);
    StateMachine machine(&platform, &protocol, wcp::CLIENT);
    machine.setState(S::STATE_AUTHENTICATION_VERIFY);
    // A record that would read as success if the flag were left as it came.
    host.lastVerifyResponse.isSuccess = !row.isSuccess;

    EXPECT_EQ(machine.setEvent(row.event, std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(3), Json::parse(row.result))), 1);
    // Exactly one up-call must have come. Without this check the flag compared next could still be
    // the value put there before the event.
    ASSERT_EQ(host.names(), std::vector<std::string>{"verifyResponse"});
    EXPECT_EQ(host.lastVerifyResponse.isSuccess, row.isSuccess);
    // A failure that carries a reply leaves the machine in VERIFY, so the failure cases end where
    // they began.
    EXPECT_EQ(machine.getState(), row.isSuccess ? S::STATE_CONNECT : S::STATE_AUTHENTICATION_VERIFY);
    protocol.stop();
}

// Some cases contradict themselves on purpose: success_row_with_failure_text carries "failure" and
// must report true, failure_row_with_success_text carries "success" and must report false. The
// empty object appears only with a failure event, because a success event refuses it with 0, as
// c11_verify_reply_without_members shows, and the test expects 1.
const VerifyCase kVerifyCases[] = {
    {"success_none", S::EVENT_SUCCESS, R"({"VerificationOfNone":"none"})", true},
    {"success_code", S::EVENT_SUCCESS, R"({"VerificationOfPingResult":"success"})", true},
    {"success_token", S::EVENT_SUCCESS, R"({"VerificationOfServer":"proof"})", true},
    {"success_row_with_failure_text", S::EVENT_SUCCESS, R"({"VerificationOfNone":"none","VerificationOfPingResult":"failure"})", true},
    {"failure_wrong_code", S::EVENT_FAILURE, R"({"VerificationOfPingResult":"failure"})", false},
    {"failure_forbidden", S::EVENT_FAILURE, R"({"VerificationOfPingResult":"forbidden"})", false},
    {"failure_row_with_success_text", S::EVENT_FAILURE, R"({"VerificationOfPingResult":"success"})", false},
    {"failure_row_with_none_text", S::EVENT_FAILURE, R"({"VerificationOfNone":"none"})", false},
    {"failure_without_members", S::EVENT_FAILURE, "{}", false},
};

INSTANTIATE_TEST_SUITE_P(Client, VerifyRows, ::testing::ValuesIn(kVerifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
