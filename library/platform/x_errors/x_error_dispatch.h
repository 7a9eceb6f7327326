// Xlib reports every protocol error of every display through one process-wide handler, and its
// default handler ends the process. Several parts of this program trap errors: our platform layer
// (XErrorTrap) and the media engine's capturers, whose trap installs a handler of its own for its
// length and treats an error of any other display as a fatal fault. With both in one process, an
// error raised by one thread's requests reached whichever trap happened to be installed last, on
// any thread.
//
// So there is one owner of the handler: the dispatcher below. Every static call of
// XSetErrorHandler in a program that links this library is redirected here (the linker's
// --wrap=XSetErrorHandler, which the library's users inherit): a handler installed that way is
// kept for the thread that installed it, until that thread puts back what it was given. An error
// goes to what the thread that reads it has installed (the innermost of a handler installed
// through XSetErrorHandler and a recorder of ours); an error no trap on that thread waits for
// is logged and ignored.
#pragma once

#include <X11/Xlib.h>

namespace SenderX11 {

// Where a trap of ours records the errors of its thread.
class ErrorRecorder {
public:
    virtual void record(int errorCode) = 0;

protected:
    ~ErrorRecorder() = default;
};

// What receives the errors read on one thread: the innermost wins, a foreign handler (installed
// through XSetErrorHandler on this thread) over the recorder below it.
struct ThreadErrorState {
    XErrorHandler foreign = nullptr;
    ErrorRecorder* recorder = nullptr;
};

// Once per process: XInitThreads. Each time: the dispatcher made the process's handler again (a
// shared library outside the redirection, Qt's X11 plug-in for one, may have set its own since).
void installErrorDispatch();

// Sets this thread's state, returns the one before (to be given back when the trap ends).
ThreadErrorState exchangeThreadErrorState(ThreadErrorState next);

// How many errors no trap was waiting for (they were logged and ignored).
unsigned long untrappedErrorCount();

}  // namespace SenderX11
