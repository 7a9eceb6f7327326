// The unit that crosses the channel interfaces, and the abstract transport.
#pragma once

#include <functional>

#include <cstddef>

#include "protocol/types.h"

namespace wirelesscollaborationprotocol {

// One serialised protocol message. A message built from bytes owns size + 1 bytes, the last one zero,
// so its buffer is also a zero-terminated text. The size is never 0.
class Message {
public:
    Message(MessageType type, const char* messageBuffer, unsigned long messageBufferSize);
    explicit Message(const Message* message);
    ~Message();
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    MessageType getMessageType() const { return mType; }
    const char* getMessageBuffer() const { return mBuffer; }
    unsigned long long getMessageBufferSize() const { return mSize; }

private:
    MessageType mType;
    char* mBuffer;
    unsigned long long mSize;
};

// Implemented by the engine (Protocol): the receiving end of the channel's forwarders.
class MessageChannelCallbackFunction {
public:
    virtual ~MessageChannelCallbackFunction() = default;
    // Frames and sends one outgoing message; the caller keeps ownership. Any thread.
    virtual int onMessageSend(Message* message) = 0;
    // Parses and dispatches one inbound message; the caller keeps ownership. Channel thread.
    virtual int onMessageReceive(Message* message) = 0;
    virtual int onChannelConnect() = 0;
    virtual int onChannelDisconnect() = 0;
    virtual int onChannelReadError() = 0;
    virtual void onSendKeepAlive() = 0;
    virtual void onSendKeepAliveMessageStr() = 0;
    virtual void onReadKeepAlive() = 0;
};

// The host derives its transport from this class, implements the three virtual operations and calls
// the forwarders when bytes arrive or the connection changes. Forwarders do nothing while no callback
// is bound; they must not be called after the bound engine is destroyed.
class MessageChannel {
public:
    virtual ~MessageChannel() = default;

    // Sends size bytes to the peer as one message. May be called from the channel and timer threads.
    virtual void sendData(const char* data, unsigned long size) = 0;
    // The periodic keepalive is due: send a transport keepalive or call onSendKeepAliveMessageStr().
    virtual void sendKeepAlive() = 0;
    // Nothing arrived within the keepalive time-out: close the connection and report the loss.
    virtual void onChannelKeepAliveTimeout() = 0;
    // Work of the engine's timer thread that reaches the modules' handlers (the answer of a request
    // given up): a channel whose messages are dispatched on a thread of their own runs it there,
    // between two dispatches, so that a handler is never called on two threads at once nor deleted
    // under a call. It may drop the work once the connection has gone. By default it runs at once.
    virtual void runOnChannelThread(std::function<void()> work) { work(); }

    // A null pointer is ignored and the previous callback stays.
    void setCallbackFunction(MessageChannelCallbackFunction* callback);

    void onReadData(char* data, unsigned long size);
    void onReadKeepAlive();
    void onSendKeepAliveMessageStr();
    void onChannelReadyForRead();
    void onChannelStopRead();
    void onChannelError();

protected:
    MessageChannelCallbackFunction* callback() const { return mCallback; }

private:
    MessageChannelCallbackFunction* mCallback = nullptr;
};

}  // namespace wirelesscollaborationprotocol
