// The save-state menu's picture: a 640 x 480 ARGB image with a title bar,
// three slot rows around the selected slot with each slot's thumbnail and
// file time, and a footer of button glyphs and key help. The frontend owns
// the menu's behaviour and tells this unit whether it is open and which
// slot is selected; the image is rendered only when that changed.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "features/savestate/slots.h"
#include "frontend/input/host_keymap.h"
#include "runtime/core/types.h"

namespace {
constexpr int k_w = 640, k_h = 480;
constexpr int k_rows = 3;
constexpr int k_row_step = 114;
constexpr int k_thumb_w = 136, k_thumb_h = 102;
constexpr int k_footer_y = 433;
constexpr unsigned k_menu_action = 6;
constexpr u32 k_background = 0xFF0F1118u, k_bar = 0xFF171B25u, k_gold = 0xFFFFD24Du, k_text = 0xFFE2E5EBu,
              k_help = 0xFFB8BDC8u;

// 8 x 8 glyphs for the characters 32 (space) to 90 ('Z'): one byte per row
// from the top, bit 0 the leftmost pixel.
constexpr u8 FONT8[59][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // ' '
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x00, 0x08, 0x00},  // '!'
    {0x14, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '"'
    {0x14, 0x3E, 0x14, 0x14, 0x14, 0x3E, 0x14, 0x00},  // '#'
    {0x08, 0x3C, 0x0A, 0x1C, 0x28, 0x1E, 0x08, 0x00},  // '$'
    {0x06, 0x26, 0x10, 0x08, 0x04, 0x32, 0x30, 0x00},  // '%'
    {0x0C, 0x12, 0x0A, 0x04, 0x2A, 0x12, 0x2C, 0x00},  // '&'
    {0x08, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '''
    {0x10, 0x08, 0x04, 0x04, 0x04, 0x08, 0x10, 0x00},  // '('
    {0x04, 0x08, 0x10, 0x10, 0x10, 0x08, 0x04, 0x00},  // ')'
    {0x00, 0x08, 0x2A, 0x1C, 0x2A, 0x08, 0x00, 0x00},  // '*'
    {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00, 0x00},  // '+'
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x08, 0x04, 0x00},  // ','
    {0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00, 0x00},  // '-'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x00},  // '.'
    {0x00, 0x20, 0x10, 0x08, 0x04, 0x02, 0x00, 0x00},  // '/'
    {0x1C, 0x22, 0x32, 0x2A, 0x26, 0x22, 0x1C, 0x00},  // '0'
    {0x08, 0x0C, 0x08, 0x08, 0x08, 0x08, 0x1C, 0x00},  // '1'
    {0x1C, 0x22, 0x20, 0x10, 0x08, 0x04, 0x3E, 0x00},  // '2'
    {0x3E, 0x10, 0x08, 0x10, 0x20, 0x22, 0x1C, 0x00},  // '3'
    {0x10, 0x18, 0x14, 0x12, 0x3E, 0x10, 0x10, 0x00},  // '4'
    {0x3E, 0x02, 0x1E, 0x20, 0x20, 0x22, 0x1C, 0x00},  // '5'
    {0x18, 0x04, 0x02, 0x1E, 0x22, 0x22, 0x1C, 0x00},  // '6'
    {0x3E, 0x20, 0x10, 0x08, 0x04, 0x04, 0x04, 0x00},  // '7'
    {0x1C, 0x22, 0x22, 0x1C, 0x22, 0x22, 0x1C, 0x00},  // '8'
    {0x1C, 0x22, 0x22, 0x3C, 0x20, 0x10, 0x0C, 0x00},  // '9'
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00, 0x00},  // ':'
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x08, 0x04, 0x00},  // ';'
    {0x10, 0x08, 0x04, 0x02, 0x04, 0x08, 0x10, 0x00},  // '<'
    {0x00, 0x00, 0x3E, 0x00, 0x3E, 0x00, 0x00, 0x00},  // '='
    {0x04, 0x08, 0x10, 0x20, 0x10, 0x08, 0x04, 0x00},  // '>'
    {0x1C, 0x22, 0x20, 0x10, 0x08, 0x00, 0x08, 0x00},  // '?'
    {0x1C, 0x22, 0x20, 0x2C, 0x2A, 0x2A, 0x1C, 0x00},  // '@'
    {0x1C, 0x22, 0x22, 0x3E, 0x22, 0x22, 0x22, 0x00},  // 'A'
    {0x1E, 0x22, 0x22, 0x1E, 0x22, 0x22, 0x1E, 0x00},  // 'B'
    {0x1C, 0x22, 0x02, 0x02, 0x02, 0x22, 0x1C, 0x00},  // 'C'
    {0x0E, 0x12, 0x22, 0x22, 0x22, 0x12, 0x0E, 0x00},  // 'D'
    {0x3E, 0x02, 0x02, 0x1E, 0x02, 0x02, 0x3E, 0x00},  // 'E'
    {0x3E, 0x02, 0x02, 0x1E, 0x02, 0x02, 0x02, 0x00},  // 'F'
    {0x1C, 0x22, 0x02, 0x3A, 0x22, 0x22, 0x3C, 0x00},  // 'G'
    {0x22, 0x22, 0x22, 0x3E, 0x22, 0x22, 0x22, 0x00},  // 'H'
    {0x1C, 0x08, 0x08, 0x08, 0x08, 0x08, 0x1C, 0x00},  // 'I'
    {0x38, 0x10, 0x10, 0x10, 0x10, 0x12, 0x0C, 0x00},  // 'J'
    {0x22, 0x12, 0x0A, 0x06, 0x0A, 0x12, 0x22, 0x00},  // 'K'
    {0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x3E, 0x00},  // 'L'
    {0x22, 0x36, 0x2A, 0x2A, 0x22, 0x22, 0x22, 0x00},  // 'M'
    {0x22, 0x22, 0x26, 0x2A, 0x32, 0x22, 0x22, 0x00},  // 'N'
    {0x1C, 0x22, 0x22, 0x22, 0x22, 0x22, 0x1C, 0x00},  // 'O'
    {0x1E, 0x22, 0x22, 0x1E, 0x02, 0x02, 0x02, 0x00},  // 'P'
    {0x1C, 0x22, 0x22, 0x22, 0x2A, 0x12, 0x2C, 0x00},  // 'Q'
    {0x1E, 0x22, 0x22, 0x1E, 0x0A, 0x12, 0x22, 0x00},  // 'R'
    {0x3C, 0x02, 0x02, 0x1C, 0x20, 0x20, 0x1E, 0x00},  // 'S'
    {0x3E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x00},  // 'T'
    {0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x1C, 0x00},  // 'U'
    {0x22, 0x22, 0x22, 0x22, 0x22, 0x14, 0x08, 0x00},  // 'V'
    {0x22, 0x22, 0x22, 0x2A, 0x2A, 0x2A, 0x14, 0x00},  // 'W'
    {0x22, 0x22, 0x14, 0x08, 0x14, 0x22, 0x22, 0x00},  // 'X'
    {0x22, 0x22, 0x14, 0x08, 0x08, 0x08, 0x08, 0x00},  // 'Y'
    {0x3E, 0x20, 0x10, 0x08, 0x04, 0x02, 0x3E, 0x00},  // 'Z'
};

int s_open, s_slot;
bool s_fresh;
u32 s_image[k_w * k_h];
u32 s_thumbs[SAVESTATE_SLOTS][SAVESTATE_THUMB_W * SAVESTATE_THUMB_H];
bool s_have_thumb[SAVESTATE_SLOTS];

void put(int x, int y, u32 c) {
    if (x >= 0 && y >= 0 && x < k_w && y < k_h) s_image[y * k_w + x] = c;
}

void fill(int x0, int y0, int x1, int y1, u32 c) {  // inclusive
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) put(x, y, c);
}

void draw_text(int x, int y, const char* text, u32 colour, int scale) {
    if (!text) return;
    for (int pen = x; *text; ++text, pen += 8 * scale) {
        int c = static_cast<unsigned char>(*text);
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c < 32 || c > 90) c = '?';
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b) {
                if (!(FONT8[c - 32][r] >> b & 1)) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px = pen + b * scale + dx, py = y + r * scale + dy;
                        if (px < k_w && py < k_h) put(px, py, colour);
                    }
            }
    }
}

void stroke_rect(int x, int y, int w, int h, u32 c) {
    for (int i = x; i < x + w; ++i) {
        put(i, y, c);
        put(i, y + h - 1, c);
    }
    for (int j = y; j < y + h; ++j) {
        put(x, j, c);
        if (x + w <= k_w) put(x + w - 1, j, c);
    }
}

void draw_psx_button(int x, char kind) {
    const int cx = x + 9, cy = k_footer_y;
    switch (kind) {
    case 'o':
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                const int d = dx * dx + dy * dy;
                if (d <= 64) put(cx + dx, cy + dy, d <= 25 ? k_bar : 0xFFFF6B6Bu);
            }
        break;
    case 's':
        stroke_rect(x + 3, 427, 13, 13, 0xFFFF7EB6u);
        stroke_rect(x + 4, 428, 11, 11, 0xFFFF7EB6u);
        break;
    case 'x':
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c) {
                const int a = c - r, b = c - (11 - r);
                if ((a >= -1 && a <= 1) || (b >= -1 && b <= 1)) put(x + 3 + c, 427 + r, 0xFF5FA8FFu);
            }
        break;
    default:
        fill(x + 7, 426, x + 11, 440, 0xFFD7DCE6u);
        fill(x + 2, 431, x + 16, 435, 0xFFD7DCE6u);
        break;
    }
}

void render() {
    const int m = s_slot < 1 ? 1 : (s_slot > 10 ? 10 : s_slot);
    fill(0, 0, k_w - 1, k_h - 1, k_background);
    fill(0, 0, k_w - 1, 45, k_bar);
    draw_text(24, 14, "SAVE STATES", k_gold, 2);
    char label[32] = "";
    host_keymap_label(k_menu_action, label, sizeof label);
    char text[96];
    std::snprintf(text, sizeof text, "%s MENU", label[0] ? label : "F7");
    draw_text(432, 18, text, k_help, 1);
    for (int s = 0; s < SAVESTATE_SLOTS; ++s)
        s_have_thumb[s] = savestate_read_thumb(s, s_thumbs[s], SAVESTATE_THUMB_W, SAVESTATE_THUMB_H) != 0;
    std::snprintf(text, sizeof text, "%02d-%02d / %02d", m, m + 2, SAVESTATE_SLOTS);
    draw_text(24, 42, text, 0xFF7F8796u, 1);
    for (int k = 0; k < k_rows; ++k) {
        const int s = m - 1 + k, Y = k_row_step * k;
        const bool sel = s == s_slot;
        fill(28, 58 + Y, 611, 165 + Y, sel ? 0xFF2B2830u : 0xFF191D27u);
        stroke_rect(28, 58 + Y, 584, 108, sel ? k_gold : 0xFF303746u);
        std::snprintf(text, sizeof text, "SLOT %02d", s + 1);
        draw_text(46, 76 + Y, text, sel ? k_gold : k_text, 1);
        if (s_have_thumb[s]) {
            for (int y = 0; y < k_thumb_h; ++y)
                for (int x = 0; x < k_thumb_w; ++x)
                    put(146 + x, 61 + Y + y,
                        s_thumbs[s][(y * SAVESTATE_THUMB_H / k_thumb_h) * SAVESTATE_THUMB_W +
                                    x * SAVESTATE_THUMB_W / k_thumb_w] |
                            0xFF000000u);
        } else {
            fill(146, 61 + Y, 146 + k_thumb_w - 1, 61 + Y + k_thumb_h - 1, 0xFF242A35u);
            stroke_rect(146, 61 + Y, k_thumb_w, k_thumb_h, 0xFF3A4352u);
            draw_text(197, 104 + Y, "NEW", 0xFF707887u, 1);
        }
        long long mtime = 0;
        if (savestate_slot_mtime(s, &mtime)) {
            const std::time_t t = static_cast<std::time_t>(mtime);
            std::tm tm{};
            localtime_r(&t, &tm);
            std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
        } else {
            std::snprintf(text, sizeof text, "NEW SLOT");
        }
        draw_text(306, 100 + Y, text, sel ? 0xFFFFFFFFu : 0xFFB2B8C2u, 1);
        if (sel) draw_text(524, 140 + Y, "SELECT", k_gold, 1);
    }
    fill(0, 410, k_w - 1, k_h - 1, k_bar);
    draw_psx_button(32, 'd');
    draw_text(56, 428, "SLOT", k_text, 1);
    draw_psx_button(132, 'x');
    draw_text(156, 428, "LOAD", k_text, 1);
    draw_psx_button(230, 's');
    draw_text(254, 428, "SAVE", k_text, 1);
    draw_psx_button(328, 'o');
    draw_text(352, 428, "BACK", k_text, 1);
    draw_text(32, 454, "KEYS: ARROWS SLOT  ENTER/L LOAD  SHIFT+ENTER/S SAVE  ESC BACK", k_help, 1);
    s_fresh = true;
}
}  // namespace

int psx_savestate_menu_set_state(int open, int slot) {
    const int s = slot < 0 ? 0 : (slot > SAVESTATE_SLOTS - 1 ? SAVESTATE_SLOTS - 1 : slot);
    const int o = open ? 1 : 0;
    if (o != s_open || s != s_slot) s_fresh = false;
    s_open = o;
    s_slot = s;
    return s;
}

void psx_savestate_menu_note_slots_changed() { s_fresh = false; }
int psx_savestate_menu_needs_present() { return s_open; }

int psx_savestate_menu_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height) {
    if (!s_open) {
        if (pixels) *pixels = nullptr;
        if (width) *width = 0;
        if (height) *height = 0;
        return 0;
    }
    if (!s_fresh) render();
    if (pixels) *pixels = s_image;
    if (width) *width = k_w;
    if (height) *height = k_h;
    return 1;
}

unsigned psx_texture_filter_from_ui(unsigned choice) { return choice < 4 ? choice : 0; }
