// Enum values and the words that carry them on the wire: one table per enum, read both ways.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace wirelesscollaborationprotocol {

// The words are the modules' own constants, so a table holds pointers to them and a word has one
// spelling in the whole library.
template <typename Value>
struct WordOf {
    Value value;
    const std::string* word;
};

// The word of a value, or nullptr for a value the table does not name.
template <typename Value, size_t N>
const std::string* wordOf(const WordOf<Value> (&table)[N], Value value) {
    for (const auto& entry : table) {
        if (entry.value == value) return entry.word;
    }
    return nullptr;
}

// The value of a word, or nothing for a word the table does not know (exact, case-sensitive match).
template <typename Value, size_t N>
std::optional<Value> valueOf(const WordOf<Value> (&table)[N], const std::string& word) {
    for (const auto& entry : table) {
        if (*entry.word == word) return entry.value;
    }
    return std::nullopt;
}

}  // namespace wirelesscollaborationprotocol
