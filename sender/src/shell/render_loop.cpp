#include "shell/render_loop.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtGlobal>

namespace senderui {

bool softwareOpenGL(QString* renderer) {
    renderer->clear();
    // Qt asks the same of a context of its own before the first window; the driver set up for this
    // one serves that one too.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    if (const auto* name = context.functions()->glGetString(GL_RENDERER))
        *renderer = QString::fromLatin1(reinterpret_cast<const char*>(name));
    context.doneCurrent();
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (renderer->contains(QLatin1String(software), Qt::CaseInsensitive)) return true;
    return false;
}

const char* chooseRenderLoop() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return "";
    const bool userLoop = qEnvironmentVariableIsSet("QSG_RENDER_LOOP");
    const bool userGlyphs = qEnvironmentVariableIsSet("QML_USE_GLYPHCACHE_WORKAROUND");
    if (userLoop && userGlyphs) return "";
    QString renderer;
    if (!softwareOpenGL(&renderer)) return "";
    if (!userGlyphs) qputenv("QML_USE_GLYPHCACHE_WORKAROUND", "1");
    if (userLoop) return "";
    qputenv("QSG_RENDER_LOOP", "basic");
    // Qt asks whether OpenGL may run on other threads before it reads QSG_RENDER_LOOP, and finds out
    // with a context of its own (the third at start, after ours and before the window's): the answer
    // no longer matters once the loop is "basic".
    if (!qEnvironmentVariableIsSet("QT_OPENGL_NO_SANITY_CHECK")) qputenv("QT_OPENGL_NO_SANITY_CHECK", "1");
    return "basic";
}

}  // namespace senderui
