// GPU co-simulation dump and the read-only accessors of the GP0 counters,
// the drawing area and VRAM, for diagnostics and outside comparison tools.
#include <cstdio>
#include <cstring>

#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"

namespace {

struct NamedField {
    const char* name;
    const void* p;
    u32 size;
};

// The GpuSnapshot fields in body order, without the 24-bit presentation
// words; gp0_cmd_buf is printed word by word.
const NamedField k_dump_fields[] = {
    {"texpage_x", &texpage_x, 4}, {"texpage_y", &texpage_y, 4}, {"semi_transparency", &semi_transparency, 4},
    {"texpage_colors", &texpage_colors, 4}, {"dither_enabled", &dither_enabled, 4},
    {"draw_to_display", &draw_to_display, 4}, {"texture_disable", &texture_disable, 4},
    {"texture_window_value", &texture_window_value, 4}, {"set_mask_bit", &set_mask_bit, 4},
    {"check_mask_bit", &check_mask_bit, 4}, {"interlace_field", &interlace_field, 4},
    {"reverse_flag", &reverse_flag, 4}, {"draw_area_left", &draw_area_left, 4}, {"draw_area_top", &draw_area_top, 4},
    {"draw_area_right", &draw_area_right, 4}, {"draw_area_bottom", &draw_area_bottom, 4},
    {"draw_offset_x", &draw_offset_x, 4}, {"draw_offset_y", &draw_offset_y, 4}, {"hres1", &hres1, 4},
    {"hres2", &hres2, 4}, {"vres", &vres, 4}, {"video_mode", &video_mode, 4}, {"display_depth", &display_depth, 4},
    {"vertical_interlace", &vertical_interlace, 4}, {"display_disabled", &display_disabled, 4},
    {"irq1_flag", &irq1_flag, 4}, {"dma_direction", &dma_direction, 4}, {"lcf", &lcf, 4},
    {"display_area_x", &display_area_x, 4}, {"display_area_y", &display_area_y, 4},
    {"h_display_x1", &h_display_x1, 4}, {"h_display_x2", &h_display_x2, 4}, {"v_display_y1", &v_display_y1, 4},
    {"v_display_y2", &v_display_y2, 4}, {"gpuread_latch", &gpuread_latch, 4}, {"gp0_state", &gp0_state, 4},
    {"gp0_cmd_buf", gp0_cmd_buf, 64}, {"gp0_words_collected", &gp0_words_collected, 4},
    {"gp0_words_needed", &gp0_words_needed, 4}, {"gp0_next_source_addr", &gp0_next_source_addr, 4},
    {"gp0_cmd_source_addr", &gp0_cmd_source_addr, 4}, {"polyline_color", &polyline_color, 2},
    {"polyline_prev_x", &polyline_prev_x, 4}, {"polyline_prev_y", &polyline_prev_y, 4},
    {"polyline_prev_c", &polyline_prev_c, 2}, {"polyline_semi_trans", &polyline_semi_trans, 4},
    {"polyline_has_prev", &polyline_has_prev, 4}, {"vram_write_x", &vram_write_x, 2},
    {"vram_write_y", &vram_write_y, 2}, {"vram_write_w", &vram_write_w, 2}, {"vram_write_h", &vram_write_h, 2},
    {"vram_write_col", &vram_write_col, 2}, {"vram_write_row", &vram_write_row, 2},
    {"vram_write_remaining", &vram_write_remaining, 4}, {"vram_read_active", &vram_read_active, 4},
    {"vram_read_x", &vram_read_x, 2}, {"vram_read_y", &vram_read_y, 2}, {"vram_read_w", &vram_read_w, 2},
    {"vram_read_h", &vram_read_h, 2}, {"vram_read_col", &vram_read_col, 2}, {"vram_read_row", &vram_read_row, 2},
};

u64 field_value(const NamedField& f) {
    if (f.size == 2) {
        u16 v;
        std::memcpy(&v, f.p, 2);
        return v;
    }
    u32 v;
    std::memcpy(&v, f.p, 4);
    return v;
}

// Appends one formatted item; false when the buffer is (nearly) full or
// formatting failed (*failed set).
template <typename... A>
bool put(char* buf, int size, int* pos, bool* failed, const char* fmt, A... a) {
    if (size - *pos < 2) return false;
    const int n = std::snprintf(buf + *pos, static_cast<size_t>(size - *pos), fmt, a...);
    if (n < 0) {
        *failed = true;
        return false;
    }
    *pos += n < size - *pos ? n : size - *pos - 1;
    return true;
}

}  // namespace

void gpu_cosim_dump(char* buf, int size) {
    if (!buf || size < 2) return;
    buf[0] = 0;
    int pos = 0;
    bool failed = false, room = true;
    for (const NamedField& f : k_dump_fields) {
        if (f.p == gp0_cmd_buf) {
            for (int i = 0; i < 16 && room; ++i)
                room = put(buf, size, &pos, &failed, " gp0_cmd_buf%d %08x", i, gp0_cmd_buf[i]);
        } else {
            room = put(buf, size, &pos, &failed, " %s %llx", f.name,
                       static_cast<unsigned long long>(field_value(f)));
        }
        if (!room) break;
    }
    if (room) put(buf, size, &pos, &failed, "\n");
    if (failed) buf[0] = 0;
}

// ---------------------------------------------------------------- counters

u32 gpu_get_opcode_count(u32 command) { return command < 256 ? gp0_opcode_count[command] : 0; }
u64 gpu_get_gp0_count() { return gp0_write_count; }
void gpu_get_gp0_stats(u64* nop, u64* fill, u64* draw, u64* env, u64* copy) {
    if (nop) *nop = gp0_nop_count;
    if (fill) *fill = gp0_fill_count;
    if (draw) *draw = gp0_draw_count;
    if (env) *env = gp0_env_count;
    if (copy) *copy = gp0_copy_count;
}

// The GP0 packet ring is not built in: it is always empty.
void gpu_gp0_ring_set_frozen(int) {}
u64 gpu_gp0_ring_total() { return 0; }
u32 gpu_gp0_ring_capacity() { return 0; }
u32 gpu_gp0_ring_max_words() { return 12; }
u32 gpu_gp0_ring_dump_frame(u32, void*, u32) { return 0; }
void gpu_gp0_ring_frame_span(u32* oldest, u32* newest) {
    if (oldest) *oldest = 0;
    if (newest) *newest = 0;
}

// ---------------------------------------------------------------- accessors

void gpu_get_draw_area(i32 out[6]) {
    if (!out) return;
    out[0] = static_cast<i32>(draw_area_left);
    out[1] = static_cast<i32>(draw_area_top);
    out[2] = static_cast<i32>(draw_area_right);
    out[3] = static_cast<i32>(draw_area_bottom);
    out[4] = draw_offset_x;
    out[5] = draw_offset_y;
}

u16* gpu_get_vram_ptr() { return vram; }
u32 gpu_get_vram_bytes() { return 0x100000u; }
