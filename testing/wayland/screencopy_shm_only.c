// Preloaded into xdg-desktop-portal-wlr by the Wayland test session, never into the application.
//
// Debian 12's portal (0.7.0) starts a screen cast only when the compositor has described both a
// shared-memory and a dma-buf form of the picture: it compares its own D-Bus interface version (4)
// where it means the screencopy protocol's, so it asks for the dma-buf form from every compositor.
// A compositor on wlroots' software renderer (no GPU: the headless test machine) offers shared
// memory only, and every cast fails with "unable to receive a valid format from wlr_screencopy".
// This shim repeats the shared-memory description as the dma-buf one before the portal reads them;
// the portal finds no dma-buf modifiers (it has no GPU either), offers PipeWire shared-memory
// buffers only, and copies the picture through wl_shm, as it would with an older compositor.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <string.h>

struct wl_proxy;
const char *wl_proxy_get_class(struct wl_proxy *proxy);

struct frame_listener {
    void (*buffer)(void *, void *, uint32_t, uint32_t, uint32_t, uint32_t);
    void (*flags)(void *, void *, uint32_t);
    void (*ready)(void *, void *, uint32_t, uint32_t, uint32_t);
    void (*failed)(void *, void *);
    void (*damage)(void *, void *, uint32_t, uint32_t, uint32_t, uint32_t);
    void (*linux_dmabuf)(void *, void *, uint32_t, uint32_t, uint32_t);
    void (*buffer_done)(void *, void *);
};
enum { kSlots = 64 };
static struct frame {
    void *proxy;
    const struct frame_listener *original;
    uint32_t format, width, height;
    int shm, dmabuf;
} gFrames[kSlots];
static unsigned gNext;

static struct frame *find(void *proxy) {
    for (int i = 0; i < kSlots; ++i) if (gFrames[i].proxy == proxy) return &gFrames[i];
    return 0;
}
static uint32_t drmFromShm(uint32_t format) {
    if (format == 0) return 0x34325241; /* AR24 */
    if (format == 1) return 0x34325258; /* XR24 */
    return format;
}
static void onBuffer(void *d, void *p, uint32_t format, uint32_t w, uint32_t h, uint32_t stride) {
    struct frame *f = find(p);
    f->format = format; f->width = w; f->height = h; f->shm = 1;
    f->original->buffer(d, p, format, w, h, stride);
}
static void onFlags(void *d, void *p, uint32_t flags) { find(p)->original->flags(d, p, flags); }
static void onReady(void *d, void *p, uint32_t a, uint32_t b, uint32_t c) { find(p)->original->ready(d, p, a, b, c); }
static void onFailed(void *d, void *p) { find(p)->original->failed(d, p); }
static void onDamage(void *d, void *p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) { find(p)->original->damage(d, p, x, y, w, h); }
static void onDmabuf(void *d, void *p, uint32_t format, uint32_t w, uint32_t h) {
    find(p)->dmabuf = 1;
    find(p)->original->linux_dmabuf(d, p, format, w, h);
}
static void onBufferDone(void *d, void *p) {
    struct frame *f = find(p);
    if (f->shm && !f->dmabuf) f->original->linux_dmabuf(d, p, drmFromShm(f->format), f->width, f->height);
    f->original->buffer_done(d, p);
}
static const struct frame_listener gWrapped = {onBuffer, onFlags, onReady, onFailed, onDamage, onDmabuf, onBufferDone};

int wl_proxy_add_listener(struct wl_proxy *proxy, void (**implementation)(void), void *data) {
    static int (*real)(struct wl_proxy *, void (**)(void), void *);
    if (!real) real = (int (*)(struct wl_proxy *, void (**)(void), void *))dlsym(RTLD_NEXT, "wl_proxy_add_listener");
    if (strcmp(wl_proxy_get_class(proxy), "zwlr_screencopy_frame_v1") == 0) {
        struct frame *f = find(proxy);
        if (!f) f = &gFrames[gNext++ % kSlots];
        memset(f, 0, sizeof *f);
        f->proxy = proxy;
        f->original = (const struct frame_listener *)implementation;
        return real(proxy, (void (**)(void))&gWrapped, data);
    }
    return real(proxy, implementation, data);
}
