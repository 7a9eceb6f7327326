#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace senderui {

// Family named by the pages -> free family drawn in its place.
const std::vector<std::pair<QString, QString>>& fontSubstitutes();
void installFontSubstitutes();

}  // namespace senderui
