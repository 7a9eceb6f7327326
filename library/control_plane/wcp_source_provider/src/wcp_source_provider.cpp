/*
 * Builds the sender's connection objects and keeps the state they share. open() allocates the
 * platform, createSource() wires a socket, a message channel and a source on top of it, and
 * close() deletes the platform again. createSource() returns null while no platform exists, so
 * open() has to come first. Each channel is given the mTrust of that moment, so a settings folder
 * must be set before the source that should use it is created. destroySource() deletes nothing
 * itself and only passes the request to the registered callback.
 */
#include "wcpsourceprovider/wcp_source_provider.h"

#include <QWebSocket>
#include <new>

#include "wcp_log.h"
#include "wcp_message_channel.h"
#include "wcpsourceprovider/wcp_platform.h"
#include "wcp_receiver_trust.h"

namespace wcpsourceprovider {

#define PROVIDER_ENTER(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSourceProvider::%s++\n", name)
#define PROVIDER_EXIT(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSourceProvider::%s--\n", name)

WCPSourceProvider::WCPSourceProvider() {
    PROVIDER_ENTER("WCPSourceProvider");
    mTrust = std::make_shared<WCPReceiverTrust>(WCPReceiverTrust::defaultSettingsFolder());
    PROVIDER_EXIT("WCPSourceProvider");
}

WCPSourceProvider::~WCPSourceProvider() {
    PROVIDER_ENTER("~WCPSourceProvider");
    PROVIDER_EXIT("~WCPSourceProvider");
}

int32_t WCPSourceProvider::open() {
    PROVIDER_ENTER("open");
    // A repeated open() keeps the existing platform, because sources were already given its
    // pointer.
    if (mPlatform == nullptr) mPlatform = new (std::nothrow) WCPPlatform();
    if (mPlatform == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_FATAL, "WCPSourceProvider::%s Platform init fail.\n", "open");
        close();
        return WCP_ERROR_CREATE_FAILED;
    }
    PROVIDER_EXIT("open");
    return WCP_OK;
}

int32_t WCPSourceProvider::close() {
    PROVIDER_ENTER("close");
    delete mPlatform;
    // Resetting the pointer makes a second close() harmless and lets open() build a fresh
    // platform.
    mPlatform = nullptr;
    PROVIDER_EXIT("close");
    return WCP_OK;
}

void WCPSourceProvider::setSettingsFolder(QString folder) { mTrust = std::make_shared<WCPReceiverTrust>(std::move(folder)); }

std::set<std::string> WCPSourceProvider::pinnedAddresses(const QString& settingsFolder) {
    // Reads through a temporary object and not through mTrust, so the answer depends only on the
    // folder passed in; an empty one selects the default.
    const WCPReceiverTrust trust(settingsFolder.isEmpty() ? WCPReceiverTrust::defaultSettingsFolder() : settingsFolder);
    std::set<std::string> addresses;
    for (const QString& address : trust.pinnedAddresses()) addresses.insert(address.toStdString());
    return addresses;
}

WCPSource* WCPSourceProvider::createSource(std::string ipAddress, int port) {
    PROVIDER_ENTER("createSource");
    if (mPlatform == nullptr) {
        PROVIDER_EXIT("createSource");
        return nullptr;
    }
    // All three allocations run before the check, so a single failure branch can release whatever
    // exists; deleting null does nothing.
    auto* socket = new (std::nothrow) QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr);
    auto* channel = new (std::nothrow) WCPMessageChannel(nullptr);
    auto* source = new (std::nothrow) WCPSource(mPlatform, ipAddress, port);
    bool ok = socket != nullptr && channel != nullptr && source != nullptr;
    if (ok) ok = channel->open(socket) == WCP_OK;
    if (ok) {
        channel->setReceiverTrust(mTrust);
        ok = source->setMessageChannel(channel) == WCP_OK;
    }
    if (!ok) {
        // The source owns the channel only once setMessageChannel succeeded, and it failed here.
        delete source;
        delete channel;
        delete socket;
        PROVIDER_EXIT("createSource");
        return nullptr;
    }
    mSource = source;
    source->setSourceProvider(this);
    PROVIDER_EXIT("createSource");
    return source;
}

int32_t WCPSourceProvider::destroySource() {
    PROVIDER_ENTER("destroySource");
    if (mSourceProviderCallbackFunction != nullptr) mSourceProviderCallbackFunction->providerRemoveSource();
    PROVIDER_EXIT("destroySource");
    return WCP_OK;
}

int32_t WCPSourceProvider::setSourceProviderCallbackFunctionHandler(WCPSourceProviderCallbackFunction* callback) {
    PROVIDER_ENTER("setSourceProviderCallbackFunctionHandler");
    // Null is refused, so a callback can be replaced here but not cleared.
    if (callback == nullptr) return WCP_ERROR_INVALID_ARGUMENT;
    mSourceProviderCallbackFunction = callback;
    PROVIDER_EXIT("setSourceProviderCallbackFunctionHandler");
    return WCP_OK;
}

}  // namespace wcpsourceprovider
