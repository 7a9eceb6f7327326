/*
 * Feeds bytes and channel events into a MessageChannel and checks what reaches a bound callback.
 * The recording callback copies a delivered message while still inside the call and notes other
 * events by name, so a test can compare contents and order afterwards. A channel subclass with
 * empty overrides lets the tests call the read-side entry points by hand, with no connection
 * behind them. Message is also checked on its own, for length-based storage and independent
 * copies.
 */
#include "protocol/message_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wirelesscollaborationprotocol;

namespace {

// Plain snapshot of one delivered message, so later checks need neither the Message object nor its
// buffer.
struct Received {
    MessageType type;
    std::string bytes;
    unsigned long long size;
    char terminator;
};

// Records what the channel's forwarders deliver.
class RecordingCallback : public MessageChannelCallbackFunction {
public:
    std::vector<Received> messages;
    std::vector<std::string> calls;

    int onMessageSend(Message*) override { calls.push_back("send"); return 1; }
    int onMessageReceive(Message* m) override {
        // Building the string from pointer and size keeps embedded zeros. Indexing with the size
        // reads one byte past the payload, which relies on Message storing a zero there.
        messages.push_back({m->getMessageType(), std::string(m->getMessageBuffer(), m->getMessageBufferSize()),
                            m->getMessageBufferSize(), m->getMessageBuffer()[m->getMessageBufferSize()]});
        return 1;
    }
    int onChannelConnect() override { calls.push_back("connect"); return 1; }
    int onChannelDisconnect() override { calls.push_back("disconnect"); return 1; }
    int onChannelReadError() override { calls.push_back("error"); return 1; }
    void onSendKeepAlive() override { calls.push_back("sendKeepAlive"); }
    void onSendKeepAliveMessageStr() override { calls.push_back("keepAliveStr"); }
    void onReadKeepAlive() override { calls.push_back("readKeepAlive"); }
};

class TestChannel : public MessageChannel {
public:
    void sendData(const char*, unsigned long) override {}
    void sendKeepAlive() override {}
    void onChannelKeepAliveTimeout() override {}
};

TEST(Message, HoldsTheBytesFollowedByAZero) {
    // The zero in the middle shows that the size sets the length: sizeof gives 4, while a
    // strlen-style copy would stop after 2.
    const char bytes[] = {'a', 'b', '\0', 'c'};
    Message message(MESSAGE_TYPE_REQUEST, bytes, sizeof bytes);
    EXPECT_EQ(message.getMessageType(), MESSAGE_TYPE_REQUEST);
    ASSERT_EQ(message.getMessageBufferSize(), 4u);
    EXPECT_EQ(std::string(message.getMessageBuffer(), 4), std::string(bytes, 4));
    EXPECT_EQ(message.getMessageBuffer()[4], '\0');

    Message copy(&message);
    EXPECT_EQ(copy.getMessageType(), MESSAGE_TYPE_REQUEST);
    ASSERT_EQ(copy.getMessageBufferSize(), 4u);
    EXPECT_EQ(std::string(copy.getMessageBuffer(), 4), std::string(bytes, 4));
    EXPECT_NE(copy.getMessageBuffer(), message.getMessageBuffer());
}

TEST(MessageChannel, ReadDataWrapsACopyAsRaw) {
    TestChannel channel;
    RecordingCallback callback;
    channel.setCallbackFunction(&callback);
    char text[] = "{\"x\":1}";
    // 7 leaves out the array's closing zero; a recorded size of 8 would mean the terminator was
    // counted as payload.
    channel.onReadData(text, 7);
    ASSERT_EQ(callback.messages.size(), 1u);
    EXPECT_EQ(callback.messages[0].type, MESSAGE_TYPE_RAW);
    EXPECT_EQ(callback.messages[0].size, 7u);
    EXPECT_EQ(callback.messages[0].bytes, "{\"x\":1}");
    EXPECT_EQ(callback.messages[0].terminator, '\0');
}

TEST(MessageChannel, EmptyOrNullReadsDeliverNothing) {
    TestChannel channel;
    RecordingCallback callback;
    channel.setCallbackFunction(&callback);
    char text[] = "x";
    // Two separate guards: a null pointer with a non-zero length, then a valid pointer with length
    // zero.
    channel.onReadData(nullptr, 5);
    channel.onReadData(text, 0);
    EXPECT_TRUE(callback.messages.empty());
}

TEST(MessageChannel, ForwardersReachTheCallbackOnlyWhenBound) {
    TestChannel channel;
    char text[] = "x";
    // Nothing bound: every forwarder is a no-op (and the wrapped message is still released).
    channel.onReadData(text, 1);
    channel.onChannelReadyForRead();
    channel.onChannelError();

    RecordingCallback callback;
    channel.setCallbackFunction(&callback);
    channel.setCallbackFunction(nullptr);  // ignored: the first binding stays
    channel.onChannelReadyForRead();
    channel.onChannelStopRead();
    channel.onChannelError();
    channel.onReadKeepAlive();
    channel.onSendKeepAliveMessageStr();
    // Comparing the whole vector checks order and count: "connect" and "error" appear once
    // although both forwarders ran twice, the first time unbound.
    EXPECT_EQ(callback.calls,
              (std::vector<std::string>{"connect", "disconnect", "error", "readKeepAlive", "keepAliveStr"}));
}

}  // namespace
