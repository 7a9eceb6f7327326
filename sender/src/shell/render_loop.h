#pragma once

#include <sys/types.h>

#include <QString>
#include <optional>

namespace senderui {

// Whether a renderer of that name draws in software (Mesa's llvmpipe, softpipe or swrast).
bool isSoftwareRenderer(const QString& renderer);

// The renderer's name asked of lumenweave-opengl-probe (beside the executable) in a process of its
// own, started as the application starts, before Qt: asking in the application itself loads the
// driver into it, and Mesa's software rasterizer brings a compiler with it that stays resident
// (some 50 MiB) even where the windows are then not drawn with OpenGL at all.
class OpenGLProbe {
public:
    // Starts `program` (by default the probe beside this executable) where there is a display.
    explicit OpenGLProbe(const QString& program = QString());
    ~OpenGLProbe();
    OpenGLProbe(const OpenGLProbe&) = delete;
    OpenGLProbe& operator=(const OpenGLProbe&) = delete;

    // The renderer's name ("" where no OpenGL context can be made), waiting at most `timeoutMs`
    // for the answer; nothing where the probe could not tell (not there, failed, too slow).
    std::optional<QString> renderer(int timeoutMs);

private:
    void finish();

    pid_t mPid = -1;
    int mOutput = -1;
    std::optional<QString> mAnswer;
    bool mDone = false;
};

// Picks how Qt Quick draws, before the first window exists, from the renderer's name the probe gave.
// The driver is never asked in this process.
//
// Where OpenGL renders in software (no graphics processor: Xvfb, many virtual machines), Qt Quick
// draws with its own software renderer ("software"): OpenGL there compiled every shader on the
// processor at each window's first frame and kept the rasterizer's compiler resident, for nothing
// the pages need (they use no shader effects).
//
// Where the user chose the scene graph (QT_QUICK_BACKEND) and it is OpenGL in software, one context
// on the main thread serves every window ("basic"): Qt's default gives each window a render thread
// and a context of its own, and the event loop waits while a window's context is made and its first
// frame drawn. Qt's own check whether OpenGL may run on other threads (a context of its own) is then
// skipped (QT_OPENGL_NO_SANITY_CHECK), and the text's glyph textures grow from a copy kept in memory
// (QML_USE_GLYPHCACHE_WORKAROUND) instead of through a shader the rasterizer first compiles. A
// QSG_RENDER_LOOP or glyph setting the user made is kept; a user's software scene graph needs none.
//
// Where the probe could not tell (missing, failed or late), Qt Quick's software renderer draws too,
// as it can everywhere: asking here would load the driver into the application for good, and a probe
// that failed says little good of it. A scene graph the user chose is then left as it is.
//
// Returns what was chosen: "software", "basic", or an empty string where Qt's default stays.
const char* chooseSceneGraph(const std::optional<QString>& probedRenderer);

}  // namespace senderui
