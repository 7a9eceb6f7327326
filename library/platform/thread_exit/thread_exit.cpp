#include "platform/thread_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <dlfcn.h>

namespace SenderPlatform {

void* loadedOpenSslFunction(const char* name) {
    // Debian 12's OpenSSL 3, which Qt Network's libssl names; only when it is loaded already.
    void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    void* function = dlsym(library, name);
    dlclose(library);  // Qt Network's own hold keeps it loaded
    return function;
}

void endThreadTls() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (auto stop = reinterpret_cast<void (*)()>(loadedOpenSslFunction("OPENSSL_thread_stop"))) stop();
}

void TlsThread::run() {
    exec();
    endThreadTls();
}

}  // namespace SenderPlatform
