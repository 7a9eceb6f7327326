#include "x_error_dispatch.h"

#include <QtGlobal>
#include <atomic>
#include <mutex>

// The library's own Xlib entry point, which the linker's --wrap leaves to this file.
extern "C" XErrorHandler __real_XSetErrorHandler(XErrorHandler handler);

namespace SenderX11 {

namespace {

thread_local ThreadErrorState tState;
std::atomic<unsigned long> gUntrapped{0};

int dispatchError(Display* display, XErrorEvent* event) {
    const ThreadErrorState state = tState;
    if (state.foreign != nullptr) return state.foreign(display, event);
    if (state.recorder != nullptr) {
        state.recorder->record(event->error_code);
        return 0;
    }
    gUntrapped.fetch_add(1, std::memory_order_relaxed);
    char text[128] = {0};
    XGetErrorText(display, event->error_code, text, sizeof text - 1);
    qWarning("X error outside a trap ignored: %s (request %d.%d, resource 0x%lx)", text, int(event->request_code),
             int(event->minor_code), static_cast<unsigned long>(event->resourceid));
    return 0;
}

}  // namespace

void installErrorDispatch() {
    static std::once_flag once;
    std::call_once(once, [] { XInitThreads(); });
    __real_XSetErrorHandler(dispatchError);
}

ThreadErrorState exchangeThreadErrorState(ThreadErrorState next) {
    const ThreadErrorState previous = tState;
    tState = next;
    return previous;
}

unsigned long untrappedErrorCount() { return gUntrapped.load(std::memory_order_relaxed); }

}  // namespace SenderX11

// Every other XSetErrorHandler of the program (the media engine's traps among them): the handler
// is this thread's until the thread installs another; what it replaced is returned, so that a trap
// that puts back "the original handler" puts back this thread's previous one. XSetErrorHandler(0),
// Xlib's way of asking for its default (an exit on every error), leaves the thread untrapped.
extern "C" XErrorHandler __wrap_XSetErrorHandler(XErrorHandler handler) {
    SenderX11::installErrorDispatch();
    SenderX11::ThreadErrorState state = SenderX11::exchangeThreadErrorState({});
    const XErrorHandler previous = state.foreign;
    state.foreign = handler;
    SenderX11::exchangeThreadErrorState(state);
    return previous;
}
