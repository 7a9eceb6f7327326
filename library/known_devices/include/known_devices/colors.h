#pragma once
// The colour pairs by which a user tells the devices in a room apart.
#include <cstdint>
#include <string>

namespace libquillory {

enum color_name : uint32_t { NONE = 0, RED = 1, ORANGE = 2, YELLOW = 3, GREEN = 4, BLUE = 5, GRAY = 6, VIOLET = 7 };

constexpr uint32_t color_count = 8;  // NONE included

struct color_info {
    color_name color = NONE;
    const char* hex = "#000000";  // points into the colour table
    uint32_t value = 0;           // the hexadecimal text read as a number
};

// Name for log lines ("RED"); "NONE" for numbers outside the table.
const char* color_to_name(color_name color);
// Hexadecimal text for the user interface ("#E4002B"); "#000000" outside the table.
const char* color_to_hex(color_name color);
// The colour of a number from a record; NONE when the number is not in the table.
color_name color_from_number(int64_t number);
// A complete color_info of the table.
color_info make_color_info(color_name color);

// "#E4002B" -> 0xE4002B: the text after its first character as a hexadecimal number.
uint32_t named_color_to_uint32(const std::string& hex);

}  // namespace libquillory
