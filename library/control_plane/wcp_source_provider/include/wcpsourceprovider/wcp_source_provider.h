// The factory in front of the sources: owns the one platform (and with it the protocol timer
// thread) that every source shares, and builds a socket, a channel and a source wired together.
#pragma once

#include <QString>
#include <memory>
#include <set>
#include <string>

#include "wcpsourceprovider/wcp_source.h"

namespace wcpsourceprovider {

class WCPPlatform;
class WCPReceiverTrust;

class WCPSourceProvider {
public:
    // Implemented by the application.
    class WCPSourceProviderCallbackFunction {
    public:
        // Never raised: the provider does not report new sources.
        virtual void providerAddSource() = 0;
        // Raised by destroySource, on its caller's thread: the application stops and deletes the
        // current source (from a thread of its own).
        virtual void providerRemoveSource() = 0;

    protected:
        ~WCPSourceProviderCallbackFunction() = default;
    };

    WCPSourceProvider();
    ~WCPSourceProvider();
    WCPSourceProvider(const WCPSourceProvider&) = delete;
    WCPSourceProvider& operator=(const WCPSourceProvider&) = delete;

    // 0; -32766 when the platform cannot be created.
    int32_t open();
    // Every source must be stopped before; joins the timer thread. 0.
    int32_t close();
    // On the calling thread, which becomes the source's session thread (it must run an event loop).
    // The caller owns the source. Null before open or when a step fails.
    WCPSource* createSource(std::string ipAddress, int port);
    int32_t destroySource();
    int32_t setSourceProviderCallbackFunctionHandler(WCPSourceProviderCallbackFunction* callback);

    WCPPlatform* getPlatform() const { return mPlatform; }
    WCPSource* getSource() const { return mSource; }
    // The folder of the receiver trust settings and pins (default: the user's settings folder).
    // Takes effect for sources created afterwards.
    void setSettingsFolder(QString folder);
    // The addresses the user has connected to: those with a pinned certificate in the pin file of
    // `settingsFolder` (empty: the user's settings folder). Nothing when the file is unusable. Reads
    // the file on the calling thread.
    static std::set<std::string> pinnedAddresses(const QString& settingsFolder);

private:
    WCPPlatform* mPlatform = nullptr;
    WCPSource* mSource = nullptr;
    WCPSourceProviderCallbackFunction* mSourceProviderCallbackFunction = nullptr;
    std::shared_ptr<WCPReceiverTrust> mTrust;
};

}  // namespace wcpsourceprovider
