// What the session controller's source files share: the result codes, the entry/exit trace, the
// upward call through the handler gate, and the escape of the receiver's text in log lines
// (logtext::printable: a line break in a name must not start a line of its own).
#pragma once

#include <QDebug>

#include <cstdint>
#include <shared_mutex>

#include "log_text/log_text.h"
#include "session/session_controller.h"

namespace Sender {
namespace detail {

constexpr int32_t kNoSource = -32753;
constexpr int32_t kNoSession = -32767;
constexpr int32_t kNotReady = -32765;
constexpr int32_t kCreateFailed = -32766;
constexpr int32_t kGeneralFailure = -32768;
constexpr int32_t kNotModerator = -32767;
constexpr int32_t kPresenterAsksModerator = -32764;
constexpr int32_t kNoAnnotation = -32767;

// Depth of upward calls on this thread: a handler that calls back into the controller does not
// take the handler gate a second time.
inline thread_local int tUpwardDepth = 0;

struct Trace {
    explicit Trace(const char* name) : name(name) { qDebug("SessionController::%s ++", name); }
    ~Trace() { qDebug("SessionController::%s --", name); }
    const char* name;
};

}  // namespace detail

template <typename Call>
void SessionController::up(Call call) {
    std::shared_lock<std::shared_mutex> lock;
    if (detail::tUpwardDepth == 0) lock = std::shared_lock(mHandlerGate);
    SessionControllerCallbackFunctionHandler* handler = mCallBackFunctionHandler.load();
    if (handler == nullptr) return;
    ++detail::tUpwardDepth;
    call(*handler);
    --detail::tUpwardDepth;
}

}  // namespace Sender
