// The receiver's key codes (Android KeyEvent numbering) and the X keysym each one stands for.
#pragma once

#include <cstddef>

namespace SenderPlatform {

struct RemoteKeyRow {
    int remoteCode;
    unsigned long keysym;  // an X KeySym
};

// 102 rows, no remote code twice. Codes that are not here (the Meta keys 117 and 118 among them)
// post nothing.
extern const RemoteKeyRow kRemoteKeyTable[];
extern const size_t kRemoteKeyTableSize;

}  // namespace SenderPlatform
