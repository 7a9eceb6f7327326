#pragma once

#include <thread>

namespace senderui {

// Readies the font machinery on a thread of its own while start-up goes on, so that the main window's
// font loaders and first texts find it done: fontconfig's configuration and the application's font
// database are read (Qt does that on first use, which was the first of the pages' 19 font loaders,
// inside the one uninterrupted step that makes the window's objects), and the resource fonts' bytes,
// which each loader copies, are brought into the process's memory. Nothing is added to the database:
// the pages' font loaders still load every font themselves, as before. Needs the application object.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();  // waits for the thread (it never waits on anything itself)
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread mThread;
};

}  // namespace senderui
