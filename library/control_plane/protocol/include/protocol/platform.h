// What the protocol library needs of its host: logging, identity texts and timers.
#pragma once

#include <string>

namespace wirelesscollaborationprotocol {

// Implemented by the engine: the upcall a platform timer makes.
class PlatformTimer {
public:
    virtual ~PlatformTimer() = default;
    // Called on the platform's timer thread each time the timer's interval elapses.
    virtual void timerCallback(long long timerId) = 0;
};

// Implemented by the host. Every operation may be called from the API, channel and timer threads
// at once, and must be safe to call concurrently.
class Platform {
public:
    enum WCP_LOG_LEVEL : int32_t {
        WCP_LOG_FATAL = 0,
        WCP_LOG_ERROR = 1,
        WCP_LOG_WARNING = 2,
        WCP_LOG_INFO = 3,
        WCP_LOG_DEBUG = 4,
        WCP_LOG_VERBOSE = 5,
    };

    virtual ~Platform() = default;

    // One printf-style log line. Callers never put a login code or password into the arguments.
    virtual void wcp_log(WCP_LOG_LEVEL level, std::string format, ...) = 0;
    // Whether wcp_log keeps lines of this level. Callers ask before they format or mask a line, so
    // a host that drops a level pays nothing for it; one that keeps every level need not override.
    virtual bool isLogLevelOn(WCP_LOG_LEVEL level) const {
        (void)level;
        return true;
    }

    virtual std::string getUUID() = 0;
    virtual std::string getOS() = 0;
    virtual std::string getName() = 0;
    virtual std::string getVersion() = 0;
    virtual std::string getUserName() = 0;
    virtual std::string getModelName() = 0;
    virtual std::string getVendorName() = 0;
    virtual std::string getOrientation() = 0;
    virtual std::string getCurrentSystemTime() = 0;

    // Starts a timer that calls timer->timerCallback(id) on the timer thread each time interval ms
    // elapse (once only when oneShot). A negative id reports failure.
    virtual long long createTimer(PlatformTimer* timer, unsigned long interval, bool oneShot) = 0;
    // Stops the timer. No callback of it starts afterwards; when a callback is running on another
    // thread, this waits for it to return (a call from inside the callback itself does not wait).
    virtual bool destroyTimer(long long timerId) = 0;
};

}  // namespace wirelesscollaborationprotocol
