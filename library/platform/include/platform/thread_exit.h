// Threads that talk TLS through Qt Network leave state of OpenSSL's behind (the thread's error
// queue, its random generators), which OpenSSL frees from a thread-key destructor at the thread's
// exit. Qt's threads are detached: QThread::wait() returns before that destructor has run. A
// process that ends meanwhile has OpenSSL's own clean-up at exit delete the keys first, the C
// library then skips the destructor, and the state is lost (LeakSanitizer reports it). A thread
// whose run frees that state itself, before it reports finished, leaves nothing for that race.
#pragma once

#include <QThread>

namespace SenderPlatform {

// The last step of the run of a thread that talked TLS: what was deleted late on it goes first (Qt
// would delete it on the way out, and a socket's end may call into OpenSSL again), then the
// thread's OpenSSL state is freed. Nothing to free while Qt Network has not loaded OpenSSL.
void endThreadTls();

// A function of the OpenSSL that Qt Network loads on its first TLS use, or null while it has not:
// nothing here links OpenSSL, the state to free is that of the one Qt Network uses.
void* loadedOpenSslFunction(const char* name);

// A QThread running its event loop that frees its OpenSSL state at the end of its run.
class TlsThread : public QThread {
public:
    using QThread::QThread;

protected:
    void run() override;
};

}  // namespace SenderPlatform
