// The plug-in interface over the emulated machine: guest memory and the mod
// arenas, diagnostic counters, presentation queries, texture packs and the
// internal-resolution request, guest calls, the SPU, VRAM images and the mod
// texture banks. Every state-changing function refuses inside the
// host-output scope of a netplay own-view plan.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "features/mods/mod_plugin_api.h"
#include "features/mods/mod_runtime.h"
#include "features/mods/runtime/runtime_internal.h"
#include "features/textures/hd_textures.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/mod_memory.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/spu.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/widescreen.h"

namespace {

bool host_output() { return psx_mod_host_output_scope() != 0; }

// Stores are dropped inside the host-output scope, and for a host-output
// plug-in of an own-view plan anywhere.
bool write_blocked() {
    if (host_output()) return true;
    const CorvaneV4::RuntimeMods& s = CorvaneV4::mod_runtime_state();
    return s.netplay_view_committed && s.current_plugin && s.current_plugin->netplay_host_output;
}

u32 peek_word(u32 addr) {
    u32 v = 0;
    return psx_peek_word(addr & ~3u, &v) ? v : 0;
}

struct Counter {
    const char* name;
    u64 value;
    u64 vblank;
};
constexpr int kCounterCapacity = 128;
Counter g_mod_counters[kCounterCapacity];
int g_mod_counter_count = 0;
u64 g_mod_counter_overflow = 0;

u32 requested_lines = 0;

struct Bank {
    std::unique_ptr<u16[]> pixels;
    u32 width = 0;
    u32 height = 0;
};
constexpr u32 kBankBytesLimit = 0x10000000u;
Bank* banks() {
    static Bank table[65536];
    return table;
}
u32 bank_bytes = 0;
void (*resolve_bank)(u64, int*, int*) = nullptr;
bool resolving = false;
int bank_batching = 0;
struct Region {
    u32 start;
    u32 length;
};
constexpr int kMaxRegions = 16;
Region arenas[kMaxRegions];
int arena_count = 0;

// The region holding [phys, phys + need), of at least min_length bytes.
bool in_region(u32 phys, u32 need, u32 min_length) {
    for (int i = 0; i < arena_count; ++i) {
        const Region& r = arenas[i];
        if (r.length < min_length || phys < r.start || phys - r.start >= r.length) continue;
        if (r.length - (phys - r.start) >= need) return true;
    }
    return false;
}

bool ram_range(u32 addr, u32 length) {
    const u32 phys = addr & 0x1FFFFFFFu;
    return phys < g_psx_ram_size && addr < 0xC0000000u && length <= g_psx_ram_size - phys;
}

float as_float(u32 bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

// Guest memory.
extern "C" std::uint32_t psx_mod_read_byte(std::uint32_t addr) {
    return host_output() ? (peek_word(addr) >> (8 * (addr & 3u))) & 0xFFu : psx_read_byte(addr);
}
extern "C" std::uint32_t psx_mod_read_half(std::uint32_t addr) {
    return host_output() ? (peek_word(addr) >> (addr & 2u ? 16 : 0)) & 0xFFFFu : psx_read_half(addr);
}
extern "C" std::uint32_t psx_mod_read_word(std::uint32_t addr) {
    return host_output() ? peek_word(addr) : psx_read_word(addr);
}
extern "C" void psx_mod_write_byte(std::uint32_t addr, std::uint32_t value) {
    if (!write_blocked()) psx_host_write_byte(addr, static_cast<u8>(value));
}
extern "C" void psx_mod_write_half(std::uint32_t addr, std::uint32_t value) {
    if (!write_blocked()) psx_host_write_half(addr, static_cast<u16>(value));
}
extern "C" void psx_mod_write_word(std::uint32_t addr, std::uint32_t value) {
    if (!write_blocked()) psx_host_write_word(addr, value);
}
extern "C" void psx_mod_write_code_word(std::uint32_t addr, std::uint32_t insn) {
    if (write_blocked()) return;
    psx_host_write_word(addr, insn);
    dirty_ram_mark_executable_range(addr & 0x1FFFFFFFu, 4);
}

extern "C" int psx_mod_host_write_ram(std::uint32_t addr, const void* data, std::uint32_t length) {
    if (host_output() || (!data && length != 0)) return 0;
    if (!ram_range(addr, length)) return 0;
    const u8* p = static_cast<const u8*>(data);
    while (length && (addr & 3u)) {
        psx_host_write_byte(addr++, *p++);
        --length;
    }
    for (; length >= 4; length -= 4, addr += 4, p += 4)
        psx_host_write_word(addr, static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 |
                                      static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24);
    while (length--) psx_host_write_byte(addr++, *p++);
    return 1;
}

extern "C" int psx_mod_dma_write_ram(std::uint32_t addr, const void* data, std::uint32_t length, int tag) {
    if (host_output()) return 0;
    return dma_host_cdrom_write(addr, static_cast<const u8*>(data), length, tag);
}
extern "C" std::uint32_t psx_mod_alloc_guest_memory(std::uint32_t length, std::uint32_t align) {
    return host_output() ? 0 : psx_mod_memory_alloc(length, align);
}
extern "C" std::uint32_t psx_mod_alloc_gpu_dma_memory(std::uint32_t length, std::uint32_t align) {
    return host_output() ? 0 : psx_mod_gpu_dma_memory_alloc(length, align);
}

// Counters.
extern "C" void psx_mod_counter_add(const char* name, std::uint32_t amount) {
    if (!name || !*name) return;
    for (int i = 0; i < g_mod_counter_count; ++i) {
        Counter& c = g_mod_counters[i];
        if (c.name != name && std::strcmp(c.name, name) != 0) continue;
        c.value += amount;
        c.vblank = g_mod_vblanks;
        return;
    }
    if (g_mod_counter_count == kCounterCapacity) {
        g_mod_counter_overflow += amount;
        return;
    }
    g_mod_counters[g_mod_counter_count++] = {name, amount, g_mod_vblanks};
}

extern "C" int psx_mod_counters_snapshot(const char** names, std::uint64_t* values, std::uint64_t* vblanks,
                                         int capacity, std::uint64_t* overflow) {
    for (int i = 0; i < capacity && i < g_mod_counter_count; ++i) {
        if (names) names[i] = g_mod_counters[i].name;
        if (values) values[i] = g_mod_counters[i].value;
        if (vblanks) vblanks[i] = g_mod_counters[i].vblank;
    }
    if (overflow) *overflow = g_mod_counter_overflow;
    return g_mod_counter_count;
}

// Presentation.
extern "C" std::int32_t psx_mod_widescreen_x_margin() { return psx_ws_x_margin(); }
extern "C" std::int32_t psx_mod_widescreen_view_x_margin() { return gpu_ws_configured_x_reveal(); }
extern "C" void psx_mod_tag_hud_primitive(std::uint32_t packet, std::int32_t anchor) {
    gpu_ws_tag_hud_primitive(packet, anchor);
}
extern "C" void psx_mod_anchor_hud_primitive(std::uint32_t packet, std::int32_t edge) { gpu_ws_tag_hud_prim(packet, edge); }
extern "C" void psx_mod_tag_screen_mask_quad(std::uint32_t packet) { gpu_ws_tag_screen_mask_quad(packet); }
extern "C" void psx_mod_tag_radial_screen_mask_quad(std::uint32_t packet, float factor) {
    gpu_ws_tag_radial_screen_mask_quad(packet, factor);
}
extern "C" void psx_mod_tag_world_primitive(std::uint32_t packet, int world) { gpu_ws_tag_world_primitive(packet, world); }
extern "C" void psx_mod_set_adaptive_backdrop_preload(int on) { gpu_ws_set_adaptive_backdrop_preload(on); }
extern "C" std::int32_t psx_mod_display_width() {
    GpuDisplayInfo info{};
    gpu_get_display_info(&info);
    return info.width;
}
extern "C" std::int32_t psx_mod_display_height() {
    GpuDisplayInfo info{};
    gpu_get_display_info(&info);
    return info.height;
}

// Texture packs and the internal resolution.
extern "C" int psx_mod_set_hd_texture_pack(const char* resource_id, int replacements, int dump) {
    char path[4096];
    if (!psx_mod_current_resource_path(resource_id, path, sizeof path)) {
        std::fprintf(stderr, "corvane: HD textures require a selected pack folder\n");
        return 0;
    }
    char error[512] = {};
    if (!gpu_hd_textures_configure(path, replacements, dump, error, sizeof error)) {
        std::fprintf(stderr, "corvane: HD textures: %s\n", error);
        return 0;
    }
    std::printf("corvane: HD textures: %s (replacements %s, dumping %s)\n", path, replacements ? "on" : "off",
                dump ? "on" : "off");
    std::fflush(stdout);
    return 1;
}
extern "C" int psx_mod_set_hd_texture_dump(int dump) {
    GpuHdTextureDiag diag{};
    gpu_hd_textures_get_diag(&diag);
    if (!diag.root || !diag.root[0]) return 0;
    gpu_hd_textures_set_dump_enabled(dump);
    return 1;
}
extern "C" int psx_mod_reload_hd_texture_pack() {
    char error[512] = {};
    const int r = gpu_hd_textures_reload(error, sizeof error);
    if (r) return r;
    std::fprintf(stderr, "corvane: HD textures: %s\n", error);
    return 0;
}
// Closing the session forgets the root the interface opened.

extern "C" int psx_mod_set_internal_resolution(std::uint32_t lines) {
    if (lines != 0 && (lines < 120 || lines > 8192)) return 0;
    requested_lines = lines;
    return 1;
}
extern "C" std::uint32_t psx_mod_internal_resolution_request() { return requested_lines; }
extern "C" void psx_mod_internal_resolution_reset() { requested_lines = 0; }

// Guest calls.
namespace {
std::uint32_t call_guest(CPUState* cpu, u32 target, u32 ret, u32 a0, u32 a1, u32 a2, u32 a3) {
    u32 gpr[32];
    std::memcpy(gpr, cpu->gpr, sizeof gpr);
    const u32 pc = cpu->pc, hi = cpu->hi, lo = cpu->lo;
    cpu->gpr[PSX_REG_A0] = a0;
    cpu->gpr[PSX_REG_A1] = a1;
    cpu->gpr[PSX_REG_A2] = a2;
    cpu->gpr[PSX_REG_A3] = a3;
    cpu->gpr[PSX_REG_RA] = ret;
    psx_snapshot_host_call_begin();
    psx_dispatch_call(cpu, target, ret);
    const u32 result = cpu->gpr[PSX_REG_V0];
    std::memcpy(cpu->gpr, gpr, sizeof gpr);
    cpu->pc = pc;
    cpu->hi = hi;
    cpu->lo = lo;
    psx_snapshot_host_call_end();
    return result;
}
}  // namespace

extern "C" std::uint32_t psx_mod_call_guest(CPUState* cpu, std::uint32_t target, std::uint32_t ret, std::uint32_t a0,
                                            std::uint32_t a1, std::uint32_t a2, std::uint32_t a3) {
    if (host_output() || !cpu) return 0;
    return call_guest(cpu, target, ret, a0, a1, a2, a3);
}

extern "C" std::uint32_t psx_mod_call_guest_uncharged_counted(CPUState* cpu, std::uint32_t target, std::uint32_t ret,
                                                              std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                                                              std::uint32_t a3, std::uint32_t budget, int* thawed,
                                                              std::uint64_t* counted) {
    if (thawed) *thawed = 0;
    if (counted) *counted = 0;
    if (host_output() || !cpu) return 0;
    const u64 muldiv = cpu->muldiv_ready, gte = cpu->gte_ready;
    u8 ld[sizeof cpu->ld_countdown + 3];
    std::memcpy(ld, cpu->ld_countdown, sizeof ld);
    const u32 latency = cpu->ld_latency;
    PsxCycleSnapshot snap{};
    const int began = psx_cycle_uncharged_begin(&snap, budget);
    const u32 result = call_guest(cpu, target, ret, a0, a1, a2, a3);
    if (!began) return result;
    const u64 cycles = psx_cycle_uncharged_counted();
    const int did_thaw = psx_cycle_uncharged_end(&snap);
    if (!did_thaw) {
        cpu->muldiv_ready = muldiv;
        cpu->gte_ready = gte;
        std::memcpy(cpu->ld_countdown, ld, sizeof ld);
        cpu->ld_latency = latency;
    }
    if (thawed) *thawed = did_thaw ? 1 : 0;
    if (counted) *counted = cycles;
    return result;
}

extern "C" std::uint32_t psx_mod_call_guest_uncharged(CPUState* cpu, std::uint32_t target, std::uint32_t ret,
                                                      std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                                                      std::uint32_t a3, std::uint32_t budget, int* thawed) {
    return psx_mod_call_guest_uncharged_counted(cpu, target, ret, a0, a1, a2, a3, budget, thawed, nullptr);
}

// SPU.
extern "C" int psx_mod_spu_sample_bank(std::uint32_t bank, const std::uint8_t* data, std::uint32_t length) {
    return host_output() ? 0 : spu_register_sample_bank(bank, data, length);
}
extern "C" int psx_mod_spu_bind_voice_bank(std::uint32_t voice, std::uint32_t bank) {
    return host_output() ? 0 : spu_bind_next_voice_bank(voice, bank);
}
extern "C" int psx_mod_spu_private_voice_play(std::uint32_t voice, std::uint32_t bank, const std::uint16_t* registers,
                                              std::uint32_t mode) {
    return host_output() ? 0 : spu_private_voice_play(voice, bank, registers, mode);
}
extern "C" void psx_mod_spu_private_voice_stop(std::uint32_t mask) {
    if (!host_output()) spu_private_voice_stop(mask);
}
extern "C" int psx_mod_spu_private_voice_volume(std::uint32_t voice, std::uint16_t left, std::uint16_t right) {
    return host_output() ? 0 : spu_private_voice_volume(voice, left, right);
}
extern "C" std::uint32_t psx_mod_spu_private_voice_active() { return spu_private_voice_active(); }

extern "C" int psx_mod_spu_upload(std::uint32_t spu_addr, std::uint32_t source, std::uint32_t count, int stop) {
    constexpr u32 kSpuTransferAddress = 0x1F801DA6u, kSpuControl = 0x1F801DAAu;
    if (host_output() || (source & 3u) || (spu_addr & 7u) || count > 0x80000u || spu_addr > 0x7FFFFu || (count & 3u))
        return 0;
    if (!ram_range(source, count)) return 0;
    spu_write(kSpuTransferAddress, static_cast<u16>(spu_addr / 8));
    const u16 control = spu_read(kSpuControl);
    spu_write(kSpuControl, static_cast<u16>((control & 0xFFCFu) | 0x20u));
    for (u32 at = 0; at < count; at += 4) spu_dma_write(psx_mod_read_word(source + at));
    if (stop) spu_write(kSpuControl, static_cast<u16>(control & 0xFFCFu));
    return 1;
}

// A rectangle of 16-bit pixels from guest RAM into VRAM through GP0.
extern "C" int psx_mod_psyq_load_image(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                                       std::uint32_t source) {
    if (host_output() || (source & 3u) || source > 0xBFFFFFFFu) return 0;
    if (x > 1023 || w == 0 || w > 1024 || y > 511 || h == 0 || h > 512) return 0;
    const u32 phys = source & 0x1FFFFFFCu;
    const u32 words = (w * h + 1) / 2;
    if (phys >= g_psx_ram_size || (g_psx_ram_size - phys) / 4 < words) return 0;
    gpu_set_gp0_source(source);
    gpu_write_gp1(0x04000000u);
    gpu_write_gp0(0x01000000u);
    gpu_write_gp0(0xA0000000u);
    gpu_write_gp0(x | (y << 16));
    gpu_write_gp0(w + (h << 16));
    for (u32 i = 0; i < words; ++i) {
        gpu_set_gp0_source(source + 4 * i);
        gpu_write_gp0(psx_mod_read_word(source + 4 * i));
    }
    if (w * h > 30) gpu_write_gp1(0x04000002u);
    return 1;
}

// Texture banks.
extern "C" void psx_mod_set_texture_bank_batching(int on) { bank_batching = on ? 1 : 0; }
int mod_texture_bank_batchable(int bank_selected, int mask_check, u32 semi) {
    return !mask_check && bank_selected && bank_batching && (semi == 0 || semi == 1 || semi == 3) ? 1 : 0;
}
extern "C" void psx_mod_set_texture_bank_resolver(void (*resolver)(std::uint64_t, int*, int*)) { resolve_bank = resolver; }

extern "C" int psx_mod_define_texture_bank(std::uint32_t bank, std::uint32_t width, std::uint32_t height,
                                           const std::uint16_t* texels) {
    if (height == 0 || height > 512 || width == 0 || width > 1024 || (bank & 0xFFFFu) == 0 || !texels) return 0;
    Bank& b = banks()[bank & 0xFFFFu];
    const u32 bytes = width * height * 2;
    if (b.pixels) return b.width == width && b.height == height && std::memcmp(b.pixels.get(), texels, bytes) == 0;
    if (bank_bytes + static_cast<u64>(bytes) > kBankBytesLimit) return 0;
    b.pixels.reset(new (std::nothrow) u16[static_cast<std::size_t>(width) * height]);
    if (!b.pixels) return 0;
    std::memcpy(b.pixels.get(), texels, bytes);
    b.width = width;
    b.height = height;
    bank_bytes += bytes;
    return 1;
}

const u16* mod_texture_bank_pixels(u64 key, int* width, int* height) {
    if (!width || !height || (key & 0xFFFFu) == 0) return nullptr;
    Bank& b = banks()[key & 0xFFFFu];
    if (!b.pixels && resolve_bank && !resolving) {
        resolving = true;
        resolve_bank(key, width, height);
        resolving = false;
    }
    *width = static_cast<int>(b.width);
    *height = static_cast<int>(b.height);
    return b.pixels.get();
}

extern "C" std::uint32_t psx_mod_alloc_texture_packet_memory(std::uint32_t length, std::uint32_t align) {
    if (host_output() || length < 40 || arena_count == kMaxRegions) return 0;
    const u32 addr = psx_mod_gpu_dma_memory_alloc(length, align);
    if (!addr) return 0;
    arenas[arena_count++] = {addr & 0x1FFFFFFFu, length};
    return addr;
}

u32 mod_texture_packet_bank(u32 source, const u32* words, int count) {
    if (count != 9 || !words) return 0;
    const u32 op = words[0] >> 24;
    if ((op & 0xFCu) != 0x34u) return 0;
    if (!in_region(source & 0x1FFFFFFFu, 36, 0)) return 0;
    return (words[6] >> 24) << 8 | (words[3] >> 24);
}

int mod_texture_packet_precision(u32 source, float weights[3], float positions[6]) {
    constexpr u32 kTag = 0x48545031u;
    if (!weights || !positions || !in_region(source & 0x1FFFFFFFu, 76, 80)) return 0;
    if (psx_mod_read_word(source + 36) != kTag) return 0;
    for (int i = 0; i < 3; ++i) {
        const float w = as_float(psx_mod_read_word(source + 40 + 4 * i));
        if (!std::isfinite(w) || !(w > 0.0f) || w > 1.0f) return 0;
        weights[i] = w;
    }
    for (int i = 0; i < 6; ++i) {
        const float p = as_float(psx_mod_read_word(source + 52 + 4 * i));
        if (!std::isfinite(p) || std::fabs(p) > 2048.0f) return 0;
        positions[i] = p;
    }
    return 1;
}
