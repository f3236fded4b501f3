// The snapshot container: header, section framing with zlib compression,
// file and memory sinks, the compatibility check and the reader that
// validates the whole snapshot before applying any of it.
#include "features/savestate/snapshot.h"

#include <SDL3/SDL_timer.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "runtime/bios/bios_module.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/memory.h"
#include "runtime/core/mod_memory.h"


namespace {
constexpr u32 k_compress_min = 256;
constexpr u64 k_first_capacity = 256u * 1024u;
constexpr u64 k_buffer_capacity = 2u * 1024u * 1024u;
constexpr u64 k_raw_capacity = 0xC00000u;
constexpr u32 k_max_sections = 256;
constexpr size_t k_reason_bytes = 256;

int sink_append(BootStateSink* s, const void* data, u64 len) {
    if (len == 0) return 1;
    if (s->file) return std::fwrite(data, 1, len, s->file) == len ? 1 : 0;
    if (s->used + len > s->capacity) {
        u64 cap = s->capacity ? s->capacity * 2 : k_first_capacity;
        while (cap < s->used + len) {
            if (cap > (static_cast<u64>(INT64_MAX) >> 1)) return 0;
            cap *= 2;
        }
        u8* grown = static_cast<u8*>(std::realloc(s->block, cap));
        if (!grown) return 0;
        s->block = grown;
        s->capacity = cap;
    }
    std::memcpy(s->block + s->used, data, len);
    s->used += len;
    return 1;
}

u32 rd32(const u8* p) { return static_cast<u32>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }
u64 rd64(const u8* p) { return rd32(p) | static_cast<u64>(rd32(p + 4)) << 32; }

// Appends one reason, comma-joined, cut to the space left.
void add_reason(char* buf, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void add_reason(char* buf, size_t size, const char* fmt, ...) {
    if (!buf || size == 0) return;
    char text[160];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    const size_t used = std::strlen(buf);
    if (used + 1 >= size) return;
    std::snprintf(buf + used, size - used, "%s%s", used ? "," : "", text);
}

int save_buffer(CPUState* cpu, u32 bios, u32 entry, u8** out, size_t* out_len, int raw, u64 capacity) {
    if (!out || !out_len) return 0;
    *out = nullptr;
    *out_len = 0;
    BootStateSink s{nullptr, static_cast<u8*>(std::malloc(capacity)), 0, capacity, raw};
    if (!s.block) return 0;
    if (!boot_state_save_to(&s, cpu, bios, entry)) {
        std::free(s.block);
        return 0;
    }
    *out = s.block;
    *out_len = static_cast<size_t>(s.used);
    return 1;
}

struct ParsedSection {
    u32 id;
    const u8* data;
    u64 len;
    u8* inflated;  // owned when the section was compressed
};

void release(std::vector<ParsedSection>& sections) {
    for (ParsedSection& p : sections) std::free(p.inflated);
    sections.clear();
}
}  // namespace

double boot_state_mono_ms() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / freq;
}

u32 boot_state_layout_cookie() {
    return psx_mod_memory_layout_cookie() ^ (psx_ram_8mb_active() ? BOOT_STATE_RAM_COOKIE : 0u) ^
           BOOT_STATE_LAYOUT_SALT;
}

int boot_state_write_section_raw(BootStateSink* sink, u32 id, u32 compressed, const void* data, u64 len) {
    u8 head[BOOT_STATE_SECTION_HEADER_BYTES];
    const u32 words[2] = {id, compressed};
    std::memcpy(head, words, 8);
    std::memcpy(head + 8, &len, 8);
    if (!sink_append(sink, head, sizeof head)) return 0;
    return len == 0 || sink_append(sink, data, len);
}

int boot_state_write_section(BootStateSink* sink, u32 id, const void* data, u64 len) {
    if (!data && len != 0) return 0;
    if (!sink->raw && len >= k_compress_min && len < (1ull << 32)) {
        const uLong bound = compressBound(static_cast<uLong>(len));
        u8* z = static_cast<u8*>(std::malloc(bound + 4));
        if (z) {
            uLongf zlen = bound;
            if (compress2(z + 4, &zlen, static_cast<const Bytef*>(data), static_cast<uLong>(len), 1) == Z_OK) {
                const u32 n = static_cast<u32>(len);
                std::memcpy(z, &n, 4);
                const int ok = boot_state_write_section_raw(sink, id, 1, z, zlen + 4u);
                std::free(z);
                return ok;
            }
            std::free(z);
        }
    }
    return boot_state_write_section_raw(sink, id, 0, data, len);
}

int boot_state_save_to(BootStateSink* sink, CPUState* cpu, u32 bios, u32 entry) {
    if (!sink || !cpu) return 0;
    const BootStateHeader h{BOOT_STATE_MAGIC,        BOOT_STATE_VERSION, bios,
                            entry,                   PSX_CODEGEN_HASH,   BOOT_STATE_ABI_TAG,
                            BOOT_STATE_CODEGEN_VER,  boot_state_section_count(), boot_state_layout_cookie()};
    boot_state_prepare_for_save();
    if (!sink_append(sink, &h, sizeof h)) return 0;
    return boot_state_write_sections(sink, cpu);
}

// The snapshot is made in memory and written through the atomic writer: a
// failed or killed save leaves the previous file whole.
int boot_state_save(CPUState* cpu, u32 bios, u32 entry, const char* path) {
    if (!path) return 0;
    u8* block = nullptr;
    size_t len = 0;
    if (!boot_state_save_buffer(cpu, bios, entry, &block, &len)) return 0;
    const int ok = host_write_file_atomic(path, block, len) ? 1 : 0;
    std::free(block);
    return ok;
}

int boot_state_save_buffer(CPUState* cpu, u32 bios, u32 entry, u8** out, size_t* out_len) {
    return save_buffer(cpu, bios, entry, out, out_len, 0, k_buffer_capacity);
}

int boot_state_save_buffer_raw(CPUState* cpu, u32 bios, u32 entry, u8** out, size_t* out_len) {
    return save_buffer(cpu, bios, entry, out, out_len, 1, k_raw_capacity);
}

int boot_state_check_buffer(const u8* data, size_t len, u32 bios, u32 entry, char* reason, size_t reason_size) {
    char* r = reason && reason_size ? reason : nullptr;
    if (r) r[0] = '\0';
    if (!data || len < BOOT_STATE_HEADER_BYTES) {
        add_reason(r, reason_size, "missing_or_truncated");
        return 0;
    }
    if (len > BOOT_STATE_MAX_BYTES) {
        add_reason(r, reason_size, "too_large");
        return 0;
    }
    BootStateHeader h;
    std::memcpy(&h, data, sizeof h);
    int ok = 1;
    if (h.magic != BOOT_STATE_MAGIC) {
        add_reason(r, reason_size, "magic=%08X(want %08X)", h.magic, BOOT_STATE_MAGIC);
        ok = 0;
    }
    const u32 cookie = boot_state_layout_cookie();
    if (h.layout_cookie != cookie) {
        if ((h.layout_cookie ^ cookie) == BOOT_STATE_RAM_COOKIE) {
            const u32 now = psx_ram_8mb_active() ? 8 : 2;
            add_reason(r, reason_size, "main_ram=%uMiB(want %uMiB)", now == 8 ? 2u : 8u, now);
        } else {
            add_reason(r, reason_size, "enhancement_memory_layout_or_execution_profile");
        }
        return 0;
    }
    if (h.version < BOOT_STATE_VERSION_MIN || h.version > BOOT_STATE_VERSION) {
        add_reason(r, reason_size, "version=%u(want %u..%u)", h.version, BOOT_STATE_VERSION_MIN, BOOT_STATE_VERSION);
        ok = 0;
    }
    if (h.bios != bios) {
        add_reason(r, reason_size, "bios=%08X(want %08X)", h.bios, bios);
        ok = 0;
    }
    if (h.entry != entry) {
        add_reason(r, reason_size, "entry=%08X(want %08X)", h.entry, entry);
        ok = 0;
    }
    if (h.codegen_hash != PSX_CODEGEN_HASH) {
        add_reason(r, reason_size, "codegen_hash=%08X(want %08X)", h.codegen_hash, PSX_CODEGEN_HASH);
        ok = 0;
    }
    if (h.abi_tag != BOOT_STATE_ABI_TAG) {
        add_reason(r, reason_size, "abi_tag=%d(want %d)", static_cast<int>(h.abi_tag),
                   static_cast<int>(BOOT_STATE_ABI_TAG));
        ok = 0;
    }
    if (h.codegen_ver != BOOT_STATE_CODEGEN_VER) {
        add_reason(r, reason_size, "codegen_ver=%u(want %u)", h.codegen_ver, BOOT_STATE_CODEGEN_VER);
        ok = 0;
    }
    return ok;
}

int boot_state_load_buffer(const u8* data, size_t len, u32 bios, u32 entry, CPUState* cpu) {
    const double t0 = boot_state_mono_ms();
    const bool mod_memory = psx_mod_memory_snapshot_bytes() != 0;
    char reason[k_reason_bytes];
    if (!boot_state_check_buffer(data, len, bios, entry, reason, sizeof reason)) {
        std::fprintf(stderr, "boot_state: reject — %s\n", reason[0] ? reason : "unknown");
        return 0;
    }
    BootStateHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.section_count < 1 || h.section_count > k_max_sections) return 0;
    // Parse and validate everything before the machine is touched.
    std::vector<ParsedSection> sections;
    sections.reserve(h.section_count);
    u32 seen = 0;
    u64 pos = BOOT_STATE_HEADER_BYTES, inflated_total = 0;
    double inflate_ms = 0.0;
    for (u32 i = 0; i < h.section_count; ++i) {
        if (len - pos < BOOT_STATE_SECTION_HEADER_BYTES) return release(sections), 0;
        const u32 id = rd32(data + pos), flag = rd32(data + pos + 4);
        const u64 plen = rd64(data + pos + 8);
        pos += BOOT_STATE_SECTION_HEADER_BYTES;
        if (plen > BOOT_STATE_MAX_BYTES || plen > len - pos) return release(sections), 0;
        ParsedSection p{id, data + pos, plen, nullptr};
        if (flag == 1 && (id < BSS_CPU || id > BSS_LAST)) {
            // Not a section of this build: skipped without inflating it.
            pos += plen;
            continue;
        }
        if (flag == 1) {
            if (plen < 4) return release(sections), 0;
            const u32 n = rd32(data + pos);
            // One load inflates at most 64 MiB in all.
            if (n < 1 || n > BOOT_STATE_MAX_BYTES || inflated_total + n > BOOT_STATE_MAX_BYTES ||
                !boot_state_section_size_ok(id, n))
                return release(sections), 0;
            const double ti = boot_state_mono_ms();
            p.inflated = static_cast<u8*>(std::malloc(n));
            if (!p.inflated) return release(sections), 0;
            uLongf out = n;
            const int zr = uncompress(p.inflated, &out, data + pos + 4, static_cast<uLong>(plen - 4));
            inflate_ms += boot_state_mono_ms() - ti;
            if (zr != Z_OK || out != n) {
                std::free(p.inflated);
                return release(sections), 0;
            }
            inflated_total += n;
            p.data = p.inflated;
            p.len = n;
        } else if (flag != 0) {
            return release(sections), 0;
        }
        pos += plen;
        if (!boot_state_section_valid(id, p.data, p.len) || (id == BSS_GAME_STARTED && (seen >> id & 1u))) {
            std::free(p.inflated);
            return release(sections), 0;
        }
        if (id < 32) seen |= 1u << id;
        sections.push_back(p);
    }
    bool complete = true;
    for (u32 id = BSS_CPU; id <= BSS_MDEC; ++id) complete = complete && (seen >> id & 1u);
    if (mod_memory && !(seen >> BSS_MOD_MEMORY & 1u)) complete = false;
    if (h.version == BOOT_STATE_VERSION && !(seen >> BSS_GAME_STARTED & 1u)) complete = false;
    if (!complete) return release(sections), 0;
    // Apply in file order.
    double apply_ms[4] = {};
    int ok = 1;
    for (const ParsedSection& p : sections) {
        if (p.id < BSS_CPU || p.id > BSS_LAST) continue;
        const double ta = boot_state_mono_ms();
        const int applied = boot_state_section_apply(p.id, p.data, p.len, cpu);
        const int k = p.id == BSS_RAM ? 0 : p.id == BSS_VRAM ? 1 : p.id == BSS_SPU_RAM ? 2 : 3;
        apply_ms[k] += boot_state_mono_ms() - ta;
        if (!applied) {
            ok = 0;
            break;
        }
    }
    release(sections);
    if (!ok) return 0;
    overlay_watch_invalidate_after_ram_restore();
    std::fprintf(stderr,
                 "savestate: load_timing read=0.0 inflate=%.1f apply_ram=%.1f apply_vram=%.1f apply_spuram=%.1f "
                 "apply_other=%.1f total=%.1f ms (file=%zu)\n",
                 inflate_ms, apply_ms[0], apply_ms[1], apply_ms[2], apply_ms[3], boot_state_mono_ms() - t0, len);
    return 1;
}

BootStateRead boot_state_read_bounded(const char* path, size_t min, size_t max, u8** out, size_t* out_len,
                                      long* size_seen) {
    *out = nullptr;
    *out_len = 0;
    if (size_seen) *size_seen = -1;
    const int fd = path ? host_open_regular_file(path) : -1;
    std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0) close(fd);
        return BSR_MISSING;
    }
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return BSR_FAILED;
    }
    const long size = std::ftell(f);
    if (size_seen) *size_seen = size;
    if (size < 0 || static_cast<size_t>(size) < min || static_cast<size_t>(size) > max) {
        std::fclose(f);
        return BSR_BAD_SIZE;
    }
    std::rewind(f);
    u8* block = static_cast<u8*>(std::malloc(static_cast<size_t>(size)));
    const bool read = block && std::fread(block, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    std::fclose(f);
    if (!read) {
        std::free(block);
        return BSR_FAILED;
    }
    *out = block;
    *out_len = static_cast<size_t>(size);
    return BSR_OK;
}

int boot_state_read_file(const char* path, u8** out, size_t* out_len) {
    long size = -1;
    switch (boot_state_read_bounded(path, BOOT_STATE_HEADER_BYTES, BOOT_STATE_MAX_BYTES, out, out_len, &size)) {
    case BSR_OK: return 1;
    case BSR_MISSING: std::fprintf(stderr, "boot_state: reject — missing %s\n", path ? path : "(null)"); return 0;
    case BSR_BAD_SIZE: std::fprintf(stderr, "boot_state: reject — bad size %ld for %s\n", size, path); return 0;
    case BSR_FAILED: return 0;
    }
    return 0;
}

int boot_state_load(const char* path, u32 bios, u32 entry, CPUState* cpu) {
    u8* block = nullptr;
    size_t len = 0;
    if (!boot_state_read_file(path, &block, &len)) return 0;
    const int ok = boot_state_load_buffer(block, len, bios, entry, cpu);
    std::free(block);
    return ok;
}

int boot_state_peek_pc(const u8* data, size_t len, u32* pc) {
    *pc = 0;
    if (!data || len < BOOT_STATE_HEADER_BYTES || len > BOOT_STATE_MAX_BYTES) return 0;
    const u32 count = rd32(data + 28);
    u64 pos = BOOT_STATE_HEADER_BYTES;
    for (u32 i = 0; i < count && i < k_max_sections; ++i) {
        if (len - pos < BOOT_STATE_SECTION_HEADER_BYTES) return 0;
        const u32 id = rd32(data + pos), flag = rd32(data + pos + 4);
        const u64 plen = rd64(data + pos + 8);
        pos += BOOT_STATE_SECTION_HEADER_BYTES;
        if (plen > len - pos) return 0;
        if (id == BSS_CPU) {
            u8 regs[PSX_CPU_SAVED_BYTES];
            if (flag == 0) {
                if (plen != sizeof regs) return 0;
                std::memcpy(regs, data + pos, sizeof regs);
            } else {
                if (flag != 1 || plen < 4 || rd32(data + pos) != sizeof regs) return 0;
                uLongf out = sizeof regs;
                if (uncompress(regs, &out, data + pos + 4, static_cast<uLong>(plen - 4)) != Z_OK || out != sizeof regs)
                    return 0;
            }
            *pc = rd32(regs + offsetof(CPUState, pc));
            return 1;
        }
        pos += plen;
    }
    return 0;
}
