#pragma once

#include <QString>

namespace senderui {

// Whether OpenGL renders in software here (Mesa's llvmpipe, softpipe or swrast), read from the
// renderer a small context names; `renderer` gets that name (empty without OpenGL).
bool softwareOpenGL(QString* renderer);

// Picks how Qt Quick draws, before the first window exists. Qt's default gives each window a render
// thread and an OpenGL context of its own, and the event loop waits while a window's context is made
// and its first frame drawn; on a software rasterizer (no graphics processor: Xvfb, many virtual
// machines) that first frame compiles every shader again and held the interface up for a tenth of a
// second each time a window first showed, as the control bar does when a share starts. There one
// context on the main thread serves every window ("basic"). A QSG_RENDER_LOOP the user set is kept.
// Returns the loop chosen, or an empty string where Qt's default stays. With "basic" chosen here, Qt's
// own check whether OpenGL may run on other threads (a context of its own, made when the first
// window is) is skipped (QT_OPENGL_NO_SANITY_CHECK): no other thread draws.
//
// On a software rasterizer the text's glyph textures also grow from a copy kept in memory
// (QML_USE_GLYPHCACHE_WORKAROUND, unless the user set it): growing them on the "GPU" draws the old
// texture into the new one through a shader that the rasterizer first compiles, a tenth of a second
// of the main thread each time a window shows text it has not drawn before.
const char* chooseRenderLoop();

}  // namespace senderui
