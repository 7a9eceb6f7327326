#pragma once
// Fields of a text between delimiters, read the way a text stream reads lines: an empty text has no
// field, and a delimiter at the very end adds no empty last field.
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

template <typename OutputIterator>
void split(const std::string& text, char delimiter, OutputIterator out) {
    std::istringstream stream(text);
    std::string field;
    while (std::getline(stream, field, delimiter)) *out++ = field;
}

inline std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> fields;
    split(text, delimiter, std::back_inserter(fields));
    return fields;
}
