#include "key_table.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace SenderPlatform {

// Each code maps to the key the receiver's user meant. Where the Android key has no key of the same
// name on a Mac keyboard the Mac build chose a neighbour (F13 for SysRq, Help for Insert, right
// Command for Menu); an X keyboard has the real keys, so those rows name them.
const RemoteKeyRow kRemoteKeyTable[] = {
    // KEYCODE_0 .. KEYCODE_9
    {7, XK_0}, {8, XK_1}, {9, XK_2}, {10, XK_3}, {11, XK_4},
    {12, XK_5}, {13, XK_6}, {14, XK_7}, {15, XK_8}, {16, XK_9},
    // KEYCODE_A .. KEYCODE_Z (the unshifted letter: Shift travels as its own key)
    {29, XK_a}, {30, XK_b}, {31, XK_c}, {32, XK_d}, {33, XK_e}, {34, XK_f}, {35, XK_g},
    {36, XK_h}, {37, XK_i}, {38, XK_j}, {39, XK_k}, {40, XK_l}, {41, XK_m}, {42, XK_n},
    {43, XK_o}, {44, XK_p}, {45, XK_q}, {46, XK_r}, {47, XK_s}, {48, XK_t}, {49, XK_u},
    {50, XK_v}, {51, XK_w}, {52, XK_x}, {53, XK_y}, {54, XK_z},
    // KEYCODE_NUMPAD_0 .. KEYCODE_NUMPAD_9
    {144, XK_KP_0}, {145, XK_KP_1}, {146, XK_KP_2}, {147, XK_KP_3}, {148, XK_KP_4},
    {149, XK_KP_5}, {150, XK_KP_6}, {151, XK_KP_7}, {152, XK_KP_8}, {153, XK_KP_9},
    // KEYCODE_F1 .. KEYCODE_F12
    {131, XK_F1}, {132, XK_F2}, {133, XK_F3}, {134, XK_F4}, {135, XK_F5}, {136, XK_F6},
    {137, XK_F7}, {138, XK_F8}, {139, XK_F9}, {140, XK_F10}, {141, XK_F11}, {142, XK_F12},
    {143, XK_Num_Lock},
    {154, XK_KP_Divide},
    {155, XK_KP_Multiply},
    {156, XK_KP_Subtract},
    {157, XK_KP_Add},
    {158, XK_KP_Decimal},
    {160, XK_KP_Enter},
    {111, XK_Escape},
    {61, XK_Tab},
    {115, XK_Caps_Lock},
    {57, XK_Alt_L},
    {58, XK_Alt_R},
    {59, XK_Shift_L},
    {113, XK_Control_L},
    {60, XK_Shift_R},
    {114, XK_Control_R},
    {66, XK_Return},
    {67, XK_BackSpace},  // KEYCODE_DEL deletes backwards
    {73, XK_backslash},
    {76, XK_slash},
    {68, XK_grave},
    {69, XK_minus},
    {70, XK_equal},
    {71, XK_bracketleft},
    {72, XK_bracketright},
    {74, XK_semicolon},
    {75, XK_apostrophe},
    {55, XK_comma},
    {56, XK_period},
    {82, XK_Menu},
    {120, XK_Print},  // KEYCODE_SYSRQ: the Print / SysRq key
    {116, XK_Scroll_Lock},
    {121, XK_Pause},  // KEYCODE_BREAK: the Pause / Break key
    {124, XK_Insert},
    {112, XK_Delete},  // KEYCODE_FORWARD_DEL
    {122, XK_Home},
    {123, XK_End},
    {92, XK_Page_Up},
    {93, XK_Page_Down},
    {62, XK_space},
    {19, XK_Up},
    {20, XK_Down},
    {21, XK_Left},
    {22, XK_Right},
};

const size_t kRemoteKeyTableSize = sizeof(kRemoteKeyTable) / sizeof(kRemoteKeyTable[0]);

}  // namespace SenderPlatform
