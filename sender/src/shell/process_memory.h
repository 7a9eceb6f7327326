#pragma once

namespace senderui {

// The process's memory in normal pages only. The H.264 encoder (x264) asks for transparent huge
// pages for every block of 2 MB or more it allocates, and a huge page is resident whole however
// little of it is used: about 20 MB of its blocks while a 1080p screen is shared (its per-thread
// blocks, a few hundred kilobytes used of each 2 MB page). Returns false where the kernel refuses.
bool useNormalPagesOnly();

}  // namespace senderui
