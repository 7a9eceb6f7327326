#include "shell/font_warm_up.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>

#include <pthread.h>

namespace senderui {

namespace {

// Reads a byte of every page of a resource kept uncompressed in the executable: the page is then
// mapped for every thread of the process, and the main thread's copy of the font does not stop at
// each of them (a first touch of a page is dear on some virtual machines: 15 us a page was measured).
unsigned touchPages(const QResource& resource) {
    if (resource.compressionAlgorithm() != QResource::NoCompression || resource.data() == nullptr) return 0;
    unsigned sum = 0;
    const volatile uchar* bytes = resource.data();
    for (qint64 at = 0; at < resource.size(); at += 4096) sum += bytes[at];
    return sum;
}

}  // namespace

FontWarmUp::FontWarmUp() {
    mThread = std::thread([] {
        pthread_setname_np(pthread_self(), "font warm-up");
        // The database is locked for each call, so the main thread only waits if it asks meanwhile.
        QFontDatabase().families();
        QDirIterator fonts(QStringLiteral(":/"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
        unsigned sum = 0;
        while (fonts.hasNext()) sum += touchPages(QResource(fonts.next()));
        (void)sum;
    });
}

FontWarmUp::~FontWarmUp() { mThread.join(); }

}  // namespace senderui
