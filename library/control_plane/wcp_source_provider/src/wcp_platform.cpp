/*
 * Supplies the protocol library with what it asks of its host: the sender's identity, log output,
 * the current time and timers. The constructor fills in the identity, and the getters hand out
 * copies of it; the user name can be replaced later, so its getter and setter share a mutex.
 * Timers run in mTimerManager, whose callbacks come back through timerHandler to the library's
 * timer object.
 */
#include "wcpsourceprovider/wcp_platform.h"

#include <QCryptographicHash>
#include <QString>
#include <QSysInfo>
#include <cstdarg>

#include "wcp_log.h"

namespace wcpsourceprovider {

namespace {
constexpr const char* kDefaultUserName = "User";
// Keeps the derived id specific to this application: another program hashing the same machine id
// gets a different value, and nobody can go back from the id to the machine id.
constexpr const char* kUUIDContext = "lumenweave-sender/receiver-id/v1:";
}  // namespace

WCPPlatform::WCPPlatform() {
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPPlatform::%s++\n", "WCPPlatform");
    mVendorName = "Lumenweave";
    mUUID = deriveSenderUUID(QSysInfo::machineUniqueId().toStdString());
    mName = "Vazud Idudod";
    mVersion = "0.0.1";
    mUserName = kDefaultUserName;
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPPlatform::%s--\n", "WCPPlatform");
}

WCPPlatform::~WCPPlatform() {
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPPlatform::%s++\n", "~WCPPlatform");
    // The timer callbacks capture this, so they are cancelled while the object is still whole.
    mTimerManager.cancelAll();
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPPlatform::%s--\n", "~WCPPlatform");
}

// Hashes the context followed by the machine id, so the same machine gets the same id on each
// start. With an empty machine id the host name stands in, and the id then changes when the host
// is renamed.
std::string WCPPlatform::deriveSenderUUID(const std::string& machineId) {
    QByteArray source = machineId.empty() ? QSysInfo::machineHostName().toUtf8() : QByteArray::fromStdString(machineId);
    QByteArray digest = QCryptographicHash::hash(QByteArray(kUUIDContext) + source, QCryptographicHash::Sha256);
    QByteArray bytes = digest.left(16);
    // The layout of a name-based UUID (version 5, RFC 4122 variant), so receivers that expect one
    // see one.
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x50);
    // The top two bits become 10 and the lower six stay: 0xC7 gives 0x07, then 0x87.
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
    std::string hex = bytes.toHex().toUpper().toStdString();
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

void WCPPlatform::wcp_log(WCP_LOG_LEVEL level, std::string format, ...) {
    static const char* const kPrefixes[] = {"[WCP][F]", "[WCP][E]", "[WCP][W]", "[WCP][I]", "[WCP][D]", "[WCP][V]"};
    int index = static_cast<int>(level);
    // Drops a level without a prefix before va_start, so this return owes no va_end.
    if (index < 0 || index > 5) return;
    va_list args;
    va_start(args, format);
    try {
        writeLogLine(kPrefixes[index], false, format.c_str(), args);
    } catch (...) {
        // va_end has to run on the throwing path too, before the exception travels on.
        va_end(args);
        throw;
    }
    va_end(args);
}

std::string WCPPlatform::getUUID() { return mUUID; }
std::string WCPPlatform::getOS() { return "Linux"; }
std::string WCPPlatform::getName() { return mName; }
std::string WCPPlatform::getVersion() { return mVersion; }
std::string WCPPlatform::getUserName() {
    std::lock_guard<std::mutex> lock(mUserNameMutex);
    return mUserName;
}
std::string WCPPlatform::getModelName() { return ""; }
std::string WCPPlatform::getVendorName() { return mVendorName; }
std::string WCPPlatform::getOrientation() { return ""; }
std::string WCPPlatform::getCurrentSystemTime() { return Common::getCurrentUTCDateTime(); }

void WCPPlatform::setUserName(std::string userName) {
    std::lock_guard<std::mutex> lock(mUserNameMutex);
    mUserName = std::move(userName);
}

long long WCPPlatform::createTimer(wirelesscollaborationprotocol::PlatformTimer* timer, unsigned long interval,
                                   bool oneShot) {
    // The callback keeps the bare timer pointer, so the timer object must stay alive until
    // destroyTimer has returned for this id.
    uint64_t id = mTimerManager.add(static_cast<long long>(interval), oneShot, [this, timer](unsigned long long timerId) {
        timerHandler(static_cast<int>(timerId), timer);
    });
    return static_cast<long long>(id);
}

bool WCPPlatform::destroyTimer(long long timerId) {
    if (timerId < 0) return false;
    // Cancel first, then wait: the wait covers a callback already under way, so the caller can
    // dispose of the timer object afterwards. The result tells whether the cancel disarmed the
    // timer, not whether a callback had to be waited for.
    int disarmed = mTimerManager.cancel(static_cast<unsigned long long>(timerId));
    mTimerManager.waitWhileRunning(static_cast<unsigned long long>(timerId));
    return disarmed == 1;
}

void WCPPlatform::timerHandler(int timerId, wirelesscollaborationprotocol::PlatformTimer* timer) {
    if (timer != nullptr) timer->timerCallback(static_cast<long long>(timerId));
}

}  // namespace wcpsourceprovider
