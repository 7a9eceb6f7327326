// lumenweave-opengl-probe: prints the name of the OpenGL renderer that draws for $DISPLAY's default
// screen and exits 0; exits 1 where no OpenGL context can be made there. The application runs it
// in a process of its own as it starts, so that asking does not load the driver into the
// application (Mesa's software rasterizer brings a compiler of some 50 MiB with it).
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    int code = 1;
    int attributes[] = {GLX_RGBA, None};
    const int screen = DefaultScreen(display);
    if (XVisualInfo* visual = glXChooseVisual(display, screen, attributes)) {
        const Window root = RootWindow(display, screen);
        XSetWindowAttributes window_attributes{};
        window_attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        // Never mapped: a drawable for the context, nothing on the screen.
        const Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                            visual->visual, CWColormap, &window_attributes);
        if (GLXContext context = glXCreateContext(display, visual, nullptr, True)) {
            if (glXMakeCurrent(display, window, context)) {
                if (const GLubyte* name = glGetString(GL_RENDERER)) {
                    std::printf("%s\n", reinterpret_cast<const char*>(name));
                    code = 0;
                }
                glXMakeCurrent(display, None, nullptr);
            }
            glXDestroyContext(display, context);
        }
        XDestroyWindow(display, window);
        XFreeColormap(display, window_attributes.colormap);
        XFree(visual);
    }
    XCloseDisplay(display);
    return code;
}
