/*
 * Carries bytes and events from a channel to one registered callback. Incoming data is wrapped in
 * a Message, which owns a zero-terminated copy of the bytes, while connect, disconnect, error and
 * keep-alive events are passed straight on. While mCallback is null, all of them are dropped
 * silently.
 */
#include "protocol/message_channel.h"

#include <cassert>
#include <cstring>

namespace wirelesscollaborationprotocol {

Message::Message(MessageType type, const char* messageBuffer, unsigned long messageBufferSize)
    : mType(type), mBuffer(nullptr), mSize(messageBufferSize) {
    assert(messageBuffer != nullptr && "messageBuffer != nullptr");
    assert(messageBufferSize > 0 && "messageBufferSize > 0");
    // The extra byte, zeroed by the trailing (), ends the text: 5 bytes of input get a 6-byte
    // buffer, and mSize stays 5.
    mBuffer = new char[mSize + 1]();
    if (messageBuffer != nullptr) std::memcpy(mBuffer, messageBuffer, mSize);
}

Message::Message(const Message* message) : mType(MESSAGE_TYPE_RAW), mBuffer(nullptr), mSize(0) {
    assert(message != nullptr && "message != nullptr");
    if (message == nullptr) return;
    mType = message->mType;
    mSize = message->mSize;
    // The copy carries the terminating zero byte too, so it can be read as text like the original.
    mBuffer = new char[mSize + 1]();
    std::memcpy(mBuffer, message->mBuffer, mSize);
}

Message::~Message() { delete[] mBuffer; }

void MessageChannel::setCallbackFunction(MessageChannelCallbackFunction* callback) {
    // A null is ignored, so a callback set earlier stays in place.
    if (callback != nullptr) mCallback = callback;
}

void MessageChannel::onReadData(char* data, unsigned long size) {
    if (data == nullptr || size == 0) return;
    // The Message lives on the stack and is destroyed on return, so a callback that wants to keep
    // it must make its own copy.
    Message message(MESSAGE_TYPE_RAW, data, size);
    if (mCallback != nullptr) mCallback->onMessageReceive(&message);
}

void MessageChannel::onReadKeepAlive() {
    if (mCallback != nullptr) mCallback->onReadKeepAlive();
}

void MessageChannel::onSendKeepAliveMessageStr() {
    if (mCallback != nullptr) mCallback->onSendKeepAliveMessageStr();
}

void MessageChannel::onChannelReadyForRead() {
    if (mCallback != nullptr) mCallback->onChannelConnect();
}

void MessageChannel::onChannelStopRead() {
    if (mCallback != nullptr) mCallback->onChannelDisconnect();
}

void MessageChannel::onChannelError() {
    if (mCallback != nullptr) mCallback->onChannelReadError();
}

}  // namespace wirelesscollaborationprotocol
