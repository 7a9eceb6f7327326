// Method words and the handlers that serve them: one table per handler, so the words a module
// knows are exactly those its table serves.
#pragma once

#include <cstddef>
#include <string>

namespace wirelesscollaborationprotocol {

// The words are the modules' own constants (pointers to them), as in the word tables.
template <typename Handler>
struct MethodEntry {
    const std::string* method;
    Handler handler;
};

// The handler of a method word, or nullptr for a word the table does not serve (exact match).
template <typename Handler, size_t N>
const Handler* handlerOf(const MethodEntry<Handler> (&table)[N], const std::string& method) {
    for (const auto& entry : table) {
        if (*entry.method == method) return &entry.handler;
    }
    return nullptr;
}

}  // namespace wirelesscollaborationprotocol
