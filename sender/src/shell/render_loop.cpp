#include "shell/render_loop.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include <cstring>

// After Qt: Xlib's macros (Bool, Status...) break Qt's headers.
#include <GL/glx.h>
#include <X11/Xlib.h>

#ifndef GLX_RENDERER_ACCELERATED_MESA
#define GLX_RENDERER_ACCELERATED_MESA 0x8186
#endif

namespace senderui {

namespace {

bool hasExtension(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

bool glxRendererAccelerated(const char* display, bool* known) {
    *known = false;
    Display* connection = XOpenDisplay(display);
    if (!connection) return true;
    bool accelerated = true;
    int errorBase = 0;
    int eventBase = 0;
    const int screen = DefaultScreen(connection);
    if (glXQueryExtension(connection, &errorBase, &eventBase) &&
        hasExtension(glXQueryExtensionsString(connection, screen), "GLX_MESA_query_renderer")) {
        using Query = Bool (*)(Display*, int, int, int, unsigned int*);
        auto query = reinterpret_cast<Query>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
        unsigned int value = 1;
        if (query && query(connection, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &value)) {
            *known = true;
            accelerated = value != 0;
        }
    }
    XCloseDisplay(connection);
    return accelerated;
}

const char* chooseRenderLoop() {
    if (qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) return "";
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return "";
    bool known = false;
    if (glxRendererAccelerated(nullptr, &known) || !known) return "";
    qputenv("QSG_RENDER_LOOP", "basic");
    return "basic";
}

}  // namespace senderui
