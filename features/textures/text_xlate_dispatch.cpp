// Text patching at dispatch: argument registers that point at a known string
// are redirected to its full-width Shift-JIS translation written below the
// guest stack; Japanese strings are captured into the inventory; every 512
// dispatches the fixed-address texts are patched in RAM.
#include <cstdlib>
#include <cstring>

#include "features/textures/text_xlate.h"
#include "features/textures/text_xlate_state.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/memory.h"

namespace {

constexpr u32 kWindowMask = 0x1F800000u;   // bits 23-28: outside the 8 MiB RAM window
constexpr u32 kScanMax = 512;              // bytes of text plus terminator looked at
constexpr u32 kScratchBelowSp = 0x900;
constexpr u32 kScratchSpan = 0x204;        // a recent scratch area is never read as a source
constexpr u32 kMinSp = 0x80001000u;
constexpr u64 kPulse = 512;

// -1 unread, else 0/1.
int s_allow_nul = -1;
int s_little_endian = -1;

bool env_on(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '1';
}
bool allow_nul() {
    if (s_allow_nul < 0) s_allow_nul = env_on("PSX_XLATE_ALLOW_NUL");
    return s_allow_nul != 0;
}
bool little_endian() {
    if (s_little_endian < 0) s_little_endian = env_on("PSX_XLATE_LE");
    return s_little_endian != 0;
}

bool in_window(u32 a) { return (a & kWindowMask) == 0; }
u32 ram_index(u32 a) { return a & 0x7FFFFFu & g_psx_ram_mask; }
u8 ram_at(const u8* ram, u32 a) { return in_window(a) ? ram[ram_index(a)] : 0; }
bool is_lead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(u8 b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// One code point of lenient UTF-8 at s[i]; advances i.
u32 next_code_point(const std::string& s, std::size_t& i) {
    const u8 b = static_cast<u8>(s[i]);
    const std::size_t left = s.size() - i - 1;
    if (b < 0x80) {
        i += 1;
        return b;
    }
    if (b >= 0xC0 && b <= 0xDF && left >= 1) {
        const u32 cp = (b & 0x1Fu) << 6 | (static_cast<u8>(s[i + 1]) & 0x3Fu);
        i += 2;
        return cp;
    }
    if (b >= 0xE0 && b <= 0xEF && left >= 2) {
        const u32 cp = (b & 0x0Fu) << 12 | (static_cast<u8>(s[i + 1]) & 0x3Fu) << 6 | (static_cast<u8>(s[i + 2]) & 0x3Fu);
        i += 3;
        return cp;
    }
    i += 1;
    return 0x20;
}
u32 fold(u32 cp) {
    if (cp >= 0xFF01 && cp <= 0xFF5E) return cp - 0xFEE0;
    if (cp == 0x3000 || cp >= 0x7F) return 0x20;
    return cp;
}

// Fixed-address transcoding: 16-bit codes stored low byte first; in-place
// messages give line breaks and page codes their own codes.
std::vector<u8> transcode_fixed(const std::string& text, bool inplace) {
    std::vector<u8> out;
    for (std::size_t i = 0; i < text.size();) {
        const u32 cp = next_code_point(text, i);
        if (inplace && cp == 0x0D) {
            out.insert(out.end(), {0x10, 0xFC});
            continue;
        }
        if (inplace && cp == 0x0C) {
            out.insert(out.end(), {0x30, 0xFC});
            continue;
        }
        if (inplace && cp == 0x0A) {
            out.insert(out.end(), {0xFE, 0xFF});
            continue;
        }
        const u16 code = fw_sjis_for_ascii(fold(cp));
        out.push_back(static_cast<u8>(code));
        out.push_back(static_cast<u8>(code >> 8));
    }
    return out;
}

void write_ram(u8* ram, u32 addr, const u8* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) ram[ram_index(addr + static_cast<u32>(i))] = src[i];
}
bool ram_equals(const u8* ram, u32 addr, const std::vector<u8>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (ram[ram_index(addr + static_cast<u32>(i))] != bytes[i]) return false;
    return true;
}
void bless(u8* ram, u32 addr, u32 len) { dirty_ram_text_bless(addr & 0x1FFFFFFFu, ram + ram_index(addr), len); }

struct ScannedString {
    u8 bytes[kScanMax + 1];
    u32 len = 0;
    u32 term = XLATE_TERM_NUL;
};

// A plausible string at v (see the scan rules); false leaves the register.
bool scan_string(const u8* ram, u32 v, ScannedString& out) {
    if (!in_window(v)) return false;
    const u8 first = ram[ram_index(v)];
    if (!((first >= 0x20 && first <= 0x7E) || (first >= 0xA1 && first <= 0xDF) || is_lead(first))) return false;
    for (const auto& slot : g_xlate.scratch_ring) {
        const u32 r = slot.load(std::memory_order_relaxed);
        if (r && r <= v && v < r + kScratchSpan) return false;
    }
    u32 pairs = 0, visible = 0, i = 0;
    for (;;) {
        if (i >= kScanMax) return false;
        const u32 a = v + i;
        if ((a & 0xFFFFFFu) > 0x7FFFFFu) {
            out.term = XLATE_TERM_NUL;
            break;
        }
        const u8 b = ram[ram_index(a)];
        if (b == 0) {
            out.term = XLATE_TERM_NUL;
            break;
        }
        if (b == 0xFF && in_window(a + 1) && ram[ram_index(a + 1)] == 0xFF) {
            out.term = XLATE_TERM_FFFF;
            break;
        }
        const u8 next = ram_at(ram, a + 1);
        if (is_lead(b) && is_trail(next)) {
            out.bytes[i] = b;
            out.bytes[i + 1] = next;
            i += 2;
            ++pairs;
            ++visible;
            continue;
        }
        out.bytes[i++] = b;
        if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) ++visible;
    }
    out.len = i;
    return pairs >= 2 || visible >= 3;
}

bool at_string_boundary(const u8* ram, u32 v) {
    const u32 p = v - 1;
    if (!in_window(p)) return true;
    const u8 b = ram[ram_index(p)];
    if (b == 0) return true;
    return b == 0xFF && in_window(v - 2) && ram[ram_index(v - 2)] == 0xFF;
}

bool looks_japanese(const ScannedString& s) {
    u32 p = 0, j = 0, k = 0;
    for (u32 i = 0; i + 1 < s.len;) {
        const u8 lead = s.bytes[i], trail = s.bytes[i + 1];
        if (is_lead(lead) && is_trail(trail)) {
            ++p;
            if ((lead >= 0x81 && lead <= 0x83) || (lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA)) ++j;
            if (lead == 0x83 || (lead == 0x82 && trail >= 0x4F)) ++k;
            i += 2;
        } else {
            ++i;
        }
    }
    return p >= 1 && k >= 2 && 5 * j >= 4 * p && 4 * j >= s.len;
}

void capture(const u8* ram, u32 v, u32 pc, u32 ra, const ScannedString& s, u64 key) {
    if (!at_string_boundary(ram, v) || s.len < 4 || !looks_japanese(s)) return;
    std::lock_guard<std::mutex> lock(g_xlate.mtx);
    auto it = g_xlate.inv.find(key);
    if (it != g_xlate.inv.end()) {
        ++it->second.count;
        it->second.addr = v;
        it->second.pc = pc;
        it->second.ra = ra;
        return;
    }
    if (g_xlate.inv.size() >= kXlateInventoryMax) return;
    XlateCaptured c;
    c.stored = static_cast<u8>(s.len < kXlateCaptureBytes ? s.len : kXlateCaptureBytes);
    std::memcpy(c.bytes, s.bytes, c.stored);
    c.len = static_cast<u16>(s.len);
    c.addr = v;
    c.pc = pc;
    c.ra = ra;
    c.count = 1;
    c.term = s.term;
    c.xl = g_xlate.table.count(key) != 0;
    g_xlate.inv.emplace(key, c);
}

// Control bytes other than line feed and 0x10 mark binary data, not text.
bool has_control_bytes(const ScannedString& s) {
    for (u32 i = 0; i < s.len;) {
        const u8 b = s.bytes[i];
        if (is_lead(b) && i + 1 < s.len && is_trail(s.bytes[i + 1])) {
            i += 2;
            continue;
        }
        if (b < 0x20 && b != 0x0A && b != 0x10) return true;
        ++i;
    }
    return false;
}

// Redirects the register to the translation; true when it was redirected.
bool apply(u8* ram, u32& reg, u32 sp, u32 scratch, const ScannedString& s, u64 key) {
    std::string text;
    u32 term;
    {
        std::lock_guard<std::mutex> lock(g_xlate.mtx);
        auto it = g_xlate.table.find(key);
        if (it == g_xlate.table.end()) return false;
        text = it->second.text;
        term = it->second.term;
    }
    if (s.term != XLATE_TERM_FFFF && !allow_nul() && has_control_bytes(s)) return false;
    std::vector<u8> sj;
    sj_transcode(text, sj);
    if (sj.empty()) return false;
    const u32 style = term != XLATE_TERM_NUL ? term : s.term;
    std::vector<u8> out;
    out.reserve(sj.size() + 8);
    for (u8 b : sj) {
        if (b == 0x0A) {
            if (style == XLATE_TERM_FFFF) out.insert(out.end(), {0xFE, 0xFF});
        } else if (b == 0x0D) {
            out.insert(out.end(), {0x10, 0xFC});
        } else if (b == 0x0C) {
            out.insert(out.end(), {0x30, 0xFC});
        } else {
            out.push_back(b);
        }
    }
    const u32 len = static_cast<u32>(out.size());
    if (out.empty() || len > kScanMax || !in_window(scratch) || sp < kMinSp ||
        ((scratch + len + 2) & 0x1800000u) != 0)
        return false;
    write_ram(ram, scratch, out.data(), len);
    if (style == XLATE_TERM_FFFF) {
        const u8 ff[2] = {0xFF, 0xFF};
        write_ram(ram, scratch + len, ff, 2);
    } else {
        const u8 nul = 0;
        write_ram(ram, scratch + len, &nul, 1);
    }
    const u32 slot = g_xlate.scratch_pos.fetch_add(1) % kXlateScratchRing;
    g_xlate.scratch_ring[slot] = scratch;
    reg = scratch;
    ++g_xlate.hits;
    return true;
}

}  // namespace

void text_xlate_reset_env_switches() {
    s_allow_nul = -1;
    s_little_endian = -1;
}

u16 fw_sjis_for_ascii(u32 c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<u16>(c + 0x821F);
    if (c >= 'a' && c <= 'z') return static_cast<u16>(c + 0x8220);
    switch (c) {
        case '!': return 0x8149;
        case '"': return 0x8168;
        case '$': return 0x8190;
        case '%': return 0x8193;
        case '&': return 0x8195;
        case '\'': return 0x8166;
        case '(': return 0x8169;
        case ')': return 0x816A;
        case '*': return 0x8196;
        case '+': return 0x817B;
        case ',': return 0x8143;
        case '-': return 0x817C;
        case '.': return 0x8144;
        case '/': return 0x815E;
        case ':': return 0x8146;
        case ';': return 0x8147;
        case '<': return 0x8183;
        case '=': return 0x8181;
        case '>': return 0x8184;
        case '?': return 0x8148;
        case '@': return 0x8197;
        case '[': return 0x816D;
        case ']': return 0x816E;
        case '_': return 0x8151;
        default: return 0x8140;
    }
}

void sj_transcode(const std::string& utf8, std::vector<u8>& out) {
    const bool le = little_endian();
    for (std::size_t i = 0; i < utf8.size();) {
        const u32 cp = next_code_point(utf8, i);
        if (cp == 0x0D || cp == 0x0C || cp == 0x0A) {
            out.push_back(static_cast<u8>(cp));
            continue;
        }
        const u16 code = fw_sjis_for_ascii(fold(cp));
        const u8 hi = static_cast<u8>(code >> 8), lo = static_cast<u8>(code);
        out.push_back(le ? lo : hi);
        out.push_back(le ? hi : lo);
    }
}

void text_xlate_glyph_labels_patch_locked(u8* ram) {
    int pending = 0;
    for (XlateGlyphLabel& g : g_xlate.glyph_labels) {
        if (g.patched || g.text.empty() || g.width == 0) continue;
        if (!in_window(g.addr) || !in_window(g.addr + g.width - 1) || g.src.size() > g.width ||
            !ram_equals(ram, g.addr, g.src)) {
            ++pending;
            continue;
        }
        const std::size_t limit = g.width & ~1u;
        const std::vector<u8> chars = transcode_fixed(g.text, false);
        std::vector<u8> label;
        for (std::size_t i = 0; i + 1 < chars.size() && label.size() + 2 <= limit; i += 2)
            label.insert(label.end(), {chars[i], chars[i + 1]});
        while (label.size() + 2 <= limit) label.insert(label.end(), {0x40, 0x81});
        if (label.empty()) {
            ++pending;
            continue;
        }
        write_ram(ram, g.addr, label.data(), label.size());
        bless(ram, g.addr, static_cast<u32>(label.size()));
        g.patched = true;
    }
    g_xlate.glyph_pending = pending;
}

void text_xlate_msg_inplace_patch_locked(u8* ram) {
    int pending = 0;
    for (XlateMsgInplace& m : g_xlate.msg_inplace) {
        if (m.patched || m.text.empty() || m.src.empty()) continue;
        const u32 n_src = static_cast<u32>(m.src.size());
        if (!in_window(m.addr) || !in_window(m.addr + n_src - 1) || !ram_equals(ram, m.addr, m.src)) {
            ++pending;
            continue;
        }
        std::vector<u8> out = transcode_fixed(m.text, true);
        while (out.size() > m.src.size()) out.resize(out.size() >= 2 ? out.size() - 2 : 0);
        if (out.empty()) {
            m.patched = true;
            continue;
        }
        if (m.term != XLATE_TERM_NONE)
            while (out.size() + 2 <= m.src.size()) out.insert(out.end(), {0x40, 0x81});
        const u32 n = static_cast<u32>(out.size());
        write_ram(ram, m.addr, out.data(), n);
        // Only the bytes actually written are declared game text.
        u32 written = n;
        if (m.term == XLATE_TERM_NUL && in_window(m.addr + n)) {
            ram[ram_index(m.addr + n)] = 0;
            written += 1;
        } else if (m.term == XLATE_TERM_FFFF && in_window(m.addr + n + 1)) {
            ram[ram_index(m.addr + n)] = 0xFF;
            ram[ram_index(m.addr + n + 1)] = 0xFF;
            written += 2;
        }
        bless(ram, m.addr, written);
        m.patched = true;
    }
    g_xlate.msg_inplace_pending = pending;
}

void msg_seps_patch_locked(u8* ram) {
    int pending = 0;
    for (XlateSeparator& sep : g_xlate.msg_seps) {
        if (sep.done) continue;
        if (!in_window(sep.addr) || ((sep.addr + 1) & 0x800000u) != 0 || ram[ram_index(sep.addr)] != 0x40 ||
            ram[ram_index(sep.addr + 1)] != 0x81) {
            ++pending;
            continue;
        }
        ram[ram_index(sep.addr)] = 0xFF;
        ram[ram_index(sep.addr + 1)] = 0xFF;
        bless(ram, sep.addr, 2);
        sep.done = true;
    }
    g_xlate.msg_sep_pending = pending;
}

void text_xlate_on_dispatch(CPUState* cpu, u32 target) {
    const bool capture_on = g_xlate.capture_on.load(std::memory_order_relaxed);
    const bool apply_on = g_xlate.apply_armed.load(std::memory_order_relaxed);
    if (!capture_on && !apply_on) return;
    u8* ram = memory_get_ram_ptr();
    if (!ram) return;
    const u64 before = g_xlate.calls.fetch_add(1);
    if (apply_on && before % kPulse == 0) {
        if (g_xlate.glyph_pending > 0) {
            std::lock_guard<std::mutex> lock(g_xlate.mtx);
            text_xlate_glyph_labels_patch_locked(ram);
        }
        if (g_xlate.msg_inplace_pending > 0) {
            std::lock_guard<std::mutex> lock(g_xlate.mtx);
            text_xlate_msg_inplace_patch_locked(ram);
        }
        if (g_xlate.msg_sep_pending > 0) {
            std::lock_guard<std::mutex> lock(g_xlate.mtx);
            msg_seps_patch_locked(ram);
        }
    }
    const u32 sp = cpu->gpr[PSX_REG_SP];
    const u32 scratch = (sp & 0xFFFFFFF8u) - kScratchBelowSp;
    const u32 ra = cpu->gpr[PSX_REG_RA];
    bool redirected = false;
    for (u32 r = PSX_REG_A0; r <= PSX_REG_A3; ++r) {
        if (redirected && !capture_on) break;
        ScannedString s;
        if (!scan_string(ram, cpu->gpr[r], s)) continue;
        const u64 key = text_xlate_key_hash(s.bytes, s.len);
        if (capture_on) capture(ram, cpu->gpr[r], target, ra, s, key);
        // One scratch area per dispatch: only the first translatable
        // register is redirected, so no two registers share the area.
        if (apply_on && !redirected) redirected = apply(ram, cpu->gpr[r], sp, scratch, s, key);
    }
}
