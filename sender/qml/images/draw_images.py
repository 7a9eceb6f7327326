#!/usr/bin/python3
"""Draws the application's flat icons as SVG (our own drawings, in the pages' palette) and renders
the raster files the resources name (PNG through rsvg-convert, ICO and ICNS packed from PNGs).

Run from anywhere: python3 draw_images.py [output folder, default: this folder]."""
import os
import struct
import subprocess
import sys

BLUE = "#415284"
DARK = "#01256B"
ACCENT = "#4996da"
GREY = "#444444"
LIGHT = "#9a9a9a"
RED = "#e4002b"
GREEN = "#3aa65c"
WHITE = "#ffffff"


def svg(body, size=24, w=None, h=None):
    w = w or size
    h = h or size
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">%s</svg>\n'
            % (w, h, w, h, body))


def stroke(d, color, width=2, cap="round"):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
            'stroke-linejoin="round"/>' % (d, color, width, cap))


def fill(d, color):
    return '<path d="%s" fill="%s"/>' % (d, color)


def circle(cx, cy, r, color, width=None, dash=None):
    if width is None:
        return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (cx, cy, r, color)
    extra = ' stroke-dasharray="%s"' % dash if dash else ""
    return ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"%s/>'
            % (cx, cy, r, color, width, extra))


def rect(x, y, w, h, color, rx=0, width=None):
    if width is None:
        return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (x, y, w, h, rx, color)
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="%s" stroke-width="%s"/>'
            % (x, y, w, h, rx, color, width))


def cross(c, color, r=5, width=2):
    return stroke("M%s %sL%s %sM%s %sL%s %s" % (c - r, c - r, c + r, c + r, c + r, c - r, c - r, c + r),
                  color, width)


def gear(color):
    teeth = ""
    import math
    for i in range(8):
        a = i * math.pi / 4
        x, y = 12 + 8.2 * math.cos(a), 12 + 8.2 * math.sin(a)
        teeth += ('<rect x="%.2f" y="%.2f" width="4" height="4" rx="1" fill="%s" transform="rotate(%.1f %.2f %.2f)"/>'
                  % (x - 2, y - 2, color, math.degrees(a), x, y))
    return teeth + circle(12, 12, 7, color) + circle(12, 12, 3, BLUE)


def monitor(color, body_fill=None):
    inner = rect(3, 4, 18, 12, body_fill, 1.5) if body_fill else ""
    return inner + rect(3, 4, 18, 12, color, 1.5, 2) + stroke("M9 20H15M12 16V20", color)


def speaker(color):
    return fill("M4 9H8L13 5V19L8 15H4Z", color)


def mic(color):
    return rect(9, 3, 6, 11, color, 3) + stroke("M6 11A6 6 0 0 0 18 11M12 17V21M9 21H15", color)


def pen(color):
    return fill("M15.5 4.5L19.5 8.5L9 19H5V15Z", color) + stroke("M13.5 6.5L17.5 10.5", WHITE, 1.2)


def eraser(color):
    return fill("M14 4L20 10L11 19H7L4 16Z", color) + stroke("M4 20H20", color) + stroke("M9 9L15 15", WHITE, 1.2)


def laser(color):
    return circle(12, 12, 4, color) + circle(12, 12, 8, color, 1.5) + stroke("M12 1V3M12 21V23M1 12H3M21 12H23", color)


def person(color):
    return circle(12, 8, 4, color) + fill("M4 21C4 15.5 8 13.5 12 13.5C16 13.5 20 15.5 20 21Z", color)


def eye(color, crossed):
    out = stroke("M2 12C5 6.5 19 6.5 22 12C19 17.5 5 17.5 2 12Z", color) + circle(12, 12, 3, color)
    if crossed:
        out += stroke("M4 4L20 20", color)
    return out


def card_mirror(banned):
    tone = LIGHT if banned else BLUE
    out = rect(14, 22, 104, 66, "#dfe6f1", 6) + rect(14, 22, 104, 66, tone, 6, 5)
    out += stroke("M50 104H82M66 88V104", tone, 6)
    out += stroke("M40 55L58 55M52 47L60 55L52 63", tone, 5)
    out += rect(66, 40, 34, 30, tone, 3)
    if banned:
        out += circle(104, 96, 16, WHITE) + circle(104, 96, 13, RED, 4) + stroke("M95 87L113 105", RED, 4)
    return svg(out, w=132, h=127)


def picker_desktop():
    """The picker's Desktop tile where no picture of the screen can be had: the screen, and the
    desktop's own dialog on it."""
    out = rect(14, 22, 104, 66, "#dfe6f1", 6) + rect(14, 22, 104, 66, BLUE, 6, 5)
    out += stroke("M50 104H82M66 88V104", BLUE, 6)
    out += rect(38, 36, 56, 38, WHITE, 4) + rect(38, 36, 56, 38, BLUE, 4, 3)
    out += stroke("M46 46H86", BLUE, 3) + rect(66, 58, 20, 9, BLUE, 3)
    return svg(out, w=132, h=127)


def card_remote():
    out = rect(22, 16, 88, 58, "#dfe6f1", 6) + rect(22, 16, 88, 58, BLUE, 6, 5)
    out += rect(44, 62, 44, 44, WHITE, 5) + rect(44, 62, 44, 44, BLUE, 5, 5)
    out += stroke("M66 74V96M58 88L66 96L74 88", BLUE, 5)
    return svg(out, w=132, h=127)


def card_conference():
    out = rect(14, 18, 104, 66, "#dfe6f1", 6) + rect(14, 18, 104, 66, BLUE, 6, 5)
    out += circle(48, 44, 9, BLUE) + fill("M32 72C32 60 40 56 48 56C56 56 64 60 64 72Z", BLUE)
    out += circle(84, 44, 9, BLUE) + fill("M68 72C68 60 76 56 84 56C92 56 100 60 100 72Z", BLUE)
    out += stroke("M50 102H82M66 84V102", BLUE, 6)
    return svg(out, w=132, h=127)


def no_result():
    out = circle(44, 44, 26, "#c9d1e1", 8) + stroke("M63 63L86 86", "#c9d1e1", 10)
    out += stroke("M34 34L54 54M54 34L34 54", BLUE, 6)
    return svg(out, size=100)


def code_error():
    out = circle(60, 60, 54, "#fde7e4") + circle(60, 60, 40, "#ea4025")
    out += stroke("M60 38V66", WHITE, 8) + circle(60, 80, 5, WHITE)
    return svg(out, size=120)


def logo(size=256):
    s = size / 24.0
    body = ('<g transform="scale(%s)">' % s + rect(0, 0, 24, 24, BLUE, 5)
            + rect(4.5, 6, 15, 10, WHITE, 1.5) + rect(6.5, 8, 11, 6, BLUE, 0.5)
            + stroke("M9 19.5H15M12 16V19.5", WHITE, 1.6) + circle(18.5, 5.5, 2.5, ACCENT) + "</g>")
    return svg(body, size=size)


def base_thumbnail():
    out = rect(0, 0, 320, 180, "#e9edf3") + rect(0, 0, 320, 22, "#c9d1e1")
    out += circle(12, 11, 4, WHITE) + circle(26, 11, 4, WHITE) + circle(40, 11, 4, WHITE)
    out += rect(120, 60, 80, 60, "#c9d1e1", 6) + stroke("M140 100L155 85L168 96L180 80", WHITE, 5)
    return svg(out, w=320, h=180)


def laser_cursor():
    return svg(circle(16, 16, 14, "#ff3b30", 0) + circle(16, 16, 10, "#ff3b30") + circle(16, 16, 14, "#ff3b30", 2),
               size=32)


def build_icons():
    icons = {
        # title bars: dark glyphs on the coloured circles
        "icon_titlebar_close": svg(cross(12, "#4d0000", 5, 2.4)),
        "icon_titlebar_min": svg(stroke("M6 12H18", "#5a3a00", 2.4)),
        "icon_titlebar_zoomin": svg(fill("M7 7H15L7 15Z", "#0b4a00") + fill("M17 17H9L17 9Z", "#0b4a00")),
        "icon_titlebar_zoomout": svg(fill("M11 11H4L11 4Z", "#0b4a00") + fill("M13 13H20L13 20Z", "#0b4a00")),
        # work page and connection form
        "icon_menu_settings": svg(gear(WHITE)),
        "icon_connection_ip": svg(monitor(BLUE) + stroke("M8 10H16", BLUE)),
        "icon_connection_refresh": svg(stroke("M19 12A7 7 0 1 1 16.5 6.6", WHITE, 2.2) + fill("M14 3H20V9Z", WHITE)),
        "icon_no_result": no_result(),
        "icon_login_exit": svg(stroke("M14 5L7 12L14 19", WHITE, 2.4)),
        # sharing page
        "icon_menu_exit": svg(stroke("M10 4H5V20H10", WHITE) + stroke("M11 12H20M16 8L20 12L16 16", WHITE)),
        "icon_menu_pro": svg(fill("M12 2L20 5V11C20 16 16.5 20 12 22C7.5 20 4 16 4 11V5Z", WHITE)
                             + stroke("M8.5 12L11 14.5L15.5 9.5", BLUE)),
        "icon_menu_mirror": card_mirror(False),
        "icon_menu_mirror_banned": card_mirror(True),
        "icon_menu_remoreview": card_remote(),
        # window picker
        "icon_picker_desktop": picker_desktop(),
        "icon_conference": card_conference(),
        # settings, licences, moderator password
        "icon_login_roomname_close": svg(cross(12, GREY)),
        "icon_settings_edit": svg(pen(ACCENT)),
        "icon_settings_save": svg(stroke("M5 12.5L10 17.5L19 7", ACCENT, 2.6)),
        "icon_settings_oss_more": svg(stroke("M9 5L16 12L9 19", GREY)),
        "icon_oss_back": svg(stroke("M15 5L8 12L15 19", GREY, 2.4)),
        "icon_oss_open": svg(stroke("M6 9L12 15L18 9", GREY)),
        "icon_oss_fold": svg(stroke("M6 15L12 9L18 15", GREY)),
        "icon_moderation_pro_close": svg(cross(12, GREY)),
        "icon_moderation_pro_hide": svg(eye(GREY, True)),
        "icon_moderation_pro_unhide": svg(eye(GREY, False)),
        # failure window
        "img_login_code_error": code_error(),
        "icon_back": svg(stroke("M15 5L8 12L15 19", WHITE, 2.4)),
        # control bar, standby reminder, network window
        "icon_pause": svg(rect(6, 5, 4, 14, BLUE, 1) + rect(14, 5, 4, 14, BLUE, 1)),
        "icon_play": svg(fill("M7 4.5L19 12L7 19.5Z", BLUE)),
        "icon_mute": svg(speaker(WHITE) + stroke("M16 9L21 14M21 9L16 14", WHITE)),
        "icon_unmute": svg(speaker(WHITE) + stroke("M16 9A4 4 0 0 1 16 15M18.5 6.5A7.5 7.5 0 0 1 18.5 17.5", WHITE)),
        "icon_mute_disabled": svg(speaker(LIGHT) + stroke("M16 9L21 14M21 9L16 14", LIGHT)),
        "icon_unmute_disabled": svg(speaker(LIGHT) + stroke("M16 9A4 4 0 0 1 16 15M18.5 6.5A7.5 7.5 0 0 1 18.5 17.5", LIGHT)),
        "icon_mic_not_permitted": svg(mic(LIGHT) + stroke("M4 4L20 20", RED)),
        "icon_screen_full": svg(stroke("M4 9V4H9M15 4H20V9M20 15V20H15M9 20H4V15", BLUE)),
        "icon_screen_split": svg(rect(3, 5, 18, 14, BLUE, 1.5, 2) + stroke("M12 5V19", BLUE)),
        "icon_stopshare": svg(circle(12, 12, 9, RED) + rect(8.5, 8.5, 7, 7, WHITE, 1)),
        "icon_annotation": svg(pen(WHITE)),
        "icon_annotation_selected": svg(circle(12, 12, 11.5, ACCENT) + pen(WHITE)),
        "icon_quad_split": svg(rect(3, 4, 8, 7, WHITE, 1) + rect(13, 4, 8, 7, WHITE, 1)
                               + rect(3, 13, 8, 7, WHITE, 1) + rect(13, 13, 8, 7, WHITE, 1)),
        "icon_network": svg(stroke("M2.5 9A14 14 0 0 1 21.5 9M5.5 12.5A9.5 9.5 0 0 1 18.5 12.5M8.5 16A5 5 0 0 1 15.5 16",
                                   ACCENT) + circle(12, 19.5, 1.8, ACCENT)),
        # annotation and remote view
        "icon_annotation_pen": svg(pen(GREY)),
        "icon_annotation_pen_select": svg(pen(ACCENT)),
        "icon_annotation_eraser": svg(eraser(GREY)),
        "icon_annotation_eraser_select": svg(eraser(ACCENT)),
        "icon_annotation_laser": svg(laser(GREY)),
        "icon_annotation_laser_select": svg(laser(ACCENT)),
        "icon_annotation_save": svg(stroke("M12 4V15M7.5 10.5L12 15L16.5 10.5M5 19H19", GREY)),
        "icon_annotation_delete": svg(stroke("M5 7H19M10 4H14M7 7L8 20H16L17 7", GREY)),
        "icon_annotation_exit": svg(cross(12, GREY, 6)),
        "icon_rv_annotation": svg(pen(WHITE)),
        "icon_rv_annotation_diabled": svg(pen(LIGHT)),
        "icon_rv_annotation_save": svg(stroke("M12 4V15M7.5 10.5L12 15L16.5 10.5M5 19H19", WHITE)),
        # moderation window and its preview controls
        "icon_moderation_blue_circle": svg(circle(12, 12, 10, ACCENT)),
        "icon_moderation_checkbox": svg(rect(4, 4, 16, 16, LIGHT, 3, 2)),
        "icon_moderation_checked": svg(rect(3, 3, 18, 18, ACCENT, 3) + stroke("M7.5 12L10.5 15L16.5 9", WHITE)),
        "icon_moderation_dashed_circle": svg(circle(12, 12, 9.5, LIGHT, 2, "3 2.5")),
        "icon_moderation_dropdown_collapse": svg(stroke("M6 15L12 9L18 15", GREY)),
        "icon_moderation_dropdown_open": svg(stroke("M6 9L12 15L18 9", GREY)),
        "icon_moderation_list_more": svg(circle(6, 12, 2, GREY) + circle(12, 12, 2, GREY) + circle(18, 12, 2, GREY)),
        "icon_moderation_list_share": svg(monitor(ACCENT) + stroke("M9 10H15M12.5 7.5L15 10L12.5 12.5", ACCENT, 1.6)),
        "icon_moderation_list_share_disabled": svg(monitor(LIGHT) + stroke("M9 10H15M12.5 7.5L15 10L12.5 12.5", LIGHT, 1.6)),
        "icon_moderation_permission": svg(fill("M12 2L20 5V11C20 16 16.5 20 12 22C7.5 20 4 16 4 11V5Z", ACCENT)),
        "icon_moderation_permission_normal": svg(stroke("M12 2.5L19.5 5.5V11C19.5 15.7 16.3 19.3 12 21.3C7.7 19.3 4.5 15.7 4.5 11V5.5Z", GREY)),
        "icon_moderation_playing_list_stop": svg(circle(12, 12, 9, GREY, 2) + rect(9, 9, 6, 6, GREY, 1)),
        "icon_moderation_refresh": svg(stroke("M19 12A7 7 0 1 1 16.5 6.6", GREY, 2.2) + fill("M14 3H20V9Z", GREY)),
        "icon_moderation_search": svg(circle(10.5, 10.5, 6, GREY, 2) + stroke("M15 15L20 20", GREY, 2.4)),
        "icon_moderation_search_cancel": svg(circle(12, 12, 9, LIGHT) + cross(12, WHITE, 3.5)),
        "icon_moderation_standby": svg(circle(12, 12, 9, GREY, 2) + stroke("M12 7V12L15.5 14", GREY)),
        "icon_moderation_user": svg(person(LIGHT)),
        "icon_moderation_user_blue": svg(person(ACCENT)),
        "icon_moderation_stop": svg(rect(6, 6, 12, 12, WHITE, 2)),
        "icon_screen_full_white": svg(stroke("M4 9V4H9M15 4H20V9M20 15V20H15M9 20H4V15", WHITE)),
        "icon_screen_split_white": svg(rect(3, 5, 18, 14, WHITE, 1.5, 2) + stroke("M12 5V19", WHITE)),
        # sources of the rasters below
        "logo": logo(),
    }
    rasters = {
        "icon_laser_cursor": (laser_cursor(), 32),
        "base_thnmbnail": (base_thumbnail(), 320),
        "icon_moderation_confirmPassword_error": (svg(circle(12, 12, 10, RED) + cross(12, WHITE, 4)), 48),
        "icon_moderation_confirmPassword_ok": (svg(circle(12, 12, 10, GREEN) + stroke("M7.5 12L10.5 15L16.5 9", WHITE)), 48),
        "icon_moderation_mute": (svg(rect(0, 0, 24, 24, "#00000080", 12) + speaker(WHITE)
                                     + stroke("M16 9L21 14M21 9L16 14", WHITE)), 48),
        "logo_mac_systemtray": (logo(), 64),
    }
    return icons, rasters


def render_png(svg_text, width, tmp_dir, name):
    source = os.path.join(tmp_dir, name + ".source.svg")
    with open(source, "w") as f:
        f.write(svg_text)
    try:
        return subprocess.run(["rsvg-convert", "-w", str(width), source], check=True,
                              stdout=subprocess.PIPE).stdout
    finally:
        os.remove(source)


def ico(pngs):
    """An ICO file holding PNG images (sizes up to 256)."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries = b""
    data = b""
    for size, png in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return header + entries + data


def icns(pngs):
    """An ICNS file holding PNG images under the types of their sizes."""
    types = {16: b"icp4", 32: b"icp5", 64: b"icp6", 128: b"ic07", 256: b"ic08", 512: b"ic09"}
    body = b"".join(types[size] + struct.pack(">I", 8 + len(png)) + png for size, png in pngs)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    icons, rasters = build_icons()
    for name, text in icons.items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(text)
    for name, (text, width) in rasters.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(render_png(text, width, out, name))
    logo_text = icons["logo"]
    with open(os.path.join(out, "logo.png"), "wb") as f:
        f.write(render_png(logo_text, 256, out, "logo"))
    sizes = [16, 32, 64, 128, 256]
    pngs = [(s, render_png(logo_text, s, out, "logo")) for s in sizes]
    for name in ("logo.ico", "logo_mac.ico"):
        with open(os.path.join(out, name), "wb") as f:
            f.write(ico(pngs))
    with open(os.path.join(out, "logo.icns"), "wb") as f:
        f.write(icns([p for p in pngs if p[0] >= 16] + [(512, render_png(logo_text, 512, out, "logo"))]))


if __name__ == "__main__":
    main()
