/*
 * Samples the X server's key state on a private thread and turns key presses into one sticky flag.
 * Start launches Run, which asks for the keymap again and again, compares it with the preceding
 * sample and raises mKeyWentDown when a watched key changes from up to down. TakeKeyPress reads
 * and clears that flag from another thread. Stop raises mStop, which both of Run's loops check,
 * and then joins.
 */
#include "x11_keymap.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {

namespace {

constexpr int kSamplePeriodMs = 10;

}  // namespace

void KeymapSampler::Start() {
    // A thread stays joinable after Run has returned by itself, so sampling begins again only
    // after a Stop.
    if (mThread.joinable()) return;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return;
    mStop = false;
    mKeyWentDown = false;
    mThread = std::thread([this, name = std::string(display)] { Run(name); });
}

void KeymapSampler::Stop() {
    if (!mThread.joinable()) return;
    mStop = true;
    mThread.join();
}

void KeymapSampler::Run(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        RTC_LOG(LS_WARNING) << "No typing detection: cannot reach the X display";
        return;
    }
    const int fd = xcb_get_file_descriptor(connection);
    bool wasDown[kWatchedKeys] = {};
    while (!mStop.load()) {
        const xcb_query_keymap_cookie_t cookie = xcb_query_keymap(connection);
        // xcb_poll_for_reply does not send buffered requests; without the flush the reply might
        // never come.
        xcb_flush(connection);
        // The reply is awaited in short polls, so that a stopped or stalled server cannot keep Stop
        // waiting.
        xcb_query_keymap_reply_t* reply = nullptr;
        while (!mStop.load()) {
            xcb_generic_error_t* error = nullptr;
            void* answer = nullptr;
            // An error also ends the wait, but leaves reply null, so the outer loop asks again.
            if (xcb_poll_for_reply(connection, cookie.sequence, &answer, &error) != 0) {
                reply = static_cast<xcb_query_keymap_reply_t*>(answer);
                std::free(error);
                break;
            }
            if (xcb_connection_has_error(connection)) break;
            pollfd readable{fd, POLLIN, 0};
            poll(&readable, 1, kSamplePeriodMs);
        }
        if (reply == nullptr) {
            if (xcb_connection_has_error(connection)) {
                RTC_LOG(LS_WARNING) << "Typing detection ended: the X display went away";
                break;
            }
            continue;
        }
        bool wentDown = false;
        for (int key = 0; key < kWatchedKeys; ++key) {
            const int code = key + kFirstKeyCode;
            // The keymap holds one bit per key code: code 38 is bit 6 of byte 4.
            const bool down = (reply->keys[code / 8] >> (code % 8)) & 1;
            // A held key counts once; one already down at the first sample counts too.
            if (down && !wasDown[key]) wentDown = true;
            wasDown[key] = down;
        }
        std::free(reply);
        if (wentDown) mKeyWentDown.store(true, std::memory_order_release);
        poll(nullptr, 0, kSamplePeriodMs);
    }
    xcb_disconnect(connection);
}

}  // namespace DataPlaneWebrtc
