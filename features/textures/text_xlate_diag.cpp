// VRAM patches (translated pixels put over a finished upload that holds the
// expected ones) and the JSON reports of the "xlate" debug command.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "features/textures/text_xlate.h"
#include "features/textures/text_xlate_state.h"
#include "runtime/gpu/gpu_backend.h"

namespace {

// Appends pieces into buf, never past size - 1 characters plus the NUL;
// len is the length the output has when complete.
struct JsonOut {
    char* buf;
    std::size_t size;
    std::size_t len = 0;

    void put(const char* s, std::size_t n) {
        if (len + 1 < size) {
            const std::size_t room = size - 1 - len;
            std::memcpy(buf + len, s, n < room ? n : room);
            buf[len + (n < room ? n : room)] = '\0';
        }
        len += n;
    }
    void put(const char* s) { put(s, std::strlen(s)); }
    void fmt(const char* f, ...) __attribute__((format(printf, 2, 3))) {
        char tmp[96];
        va_list ap;
        va_start(ap, f);
        const int n = std::vsnprintf(tmp, sizeof tmp, f, ap);
        va_end(ap);
        if (n > 0) put(tmp, static_cast<std::size_t>(n) < sizeof tmp ? static_cast<std::size_t>(n) : sizeof tmp - 1);
    }
    void str(const std::string& s) {
        put("\"");
        for (unsigned char c : s) {
            if (c == '"') put("\\\"");
            else if (c == '\\') put("\\\\");
            else if (c == '\n') put("\\n");
            else if (c == '\r') put("\\r");
            else if (c == '\t') put("\\t");
            else if (c < 0x20) fmt("\\u%04x", c);
            else put(reinterpret_cast<const char*>(&c), 1);
        }
        put("\"");
    }
    bool room_for(std::size_t reserve) const { return size >= reserve && len <= size - reserve; }
};

const char* tf(bool b) { return b ? "true" : "false"; }

void stats(JsonOut& o) {
    const TextXlateState& s = g_xlate;
    std::size_t glyph_patched = 0, inplace_patched = 0;
    for (const auto& g : s.glyph_labels) glyph_patched += g.patched;
    for (const auto& m : s.msg_inplace) inplace_patched += m.patched;
    unsigned long long vram_applied = 0;
    for (const auto& p : s.vram_patches) vram_applied += p.applied;
    o.put("{\"lang\":");
    o.str(s.lang);
    o.fmt(",\"apply\":%s,\"capture\":%s,\"table_entries\":%zu,\"distinct_captured\":%zu", tf(s.apply_armed),
          tf(s.capture_on), s.table.size(), s.inv.size());
    o.fmt(",\"calls\":%llu,\"hits\":%llu", static_cast<unsigned long long>(s.calls.load()),
          static_cast<unsigned long long>(s.hits.load()));
    o.fmt(",\"glyph_labels\":%zu,\"glyph_patched\":%zu,\"glyph_pending\":%d", s.glyph_labels.size(), glyph_patched,
          s.glyph_pending.load());
    o.fmt(",\"vram_patches\":%zu,\"vram_applied\":%llu", s.vram_patches.size(), vram_applied);
    o.fmt(",\"msg_inplace\":%zu,\"msg_inplace_patched\":%zu,\"msg_inplace_pending\":%d}", s.msg_inplace.size(),
          inplace_patched, s.msg_inplace_pending.load());
}

void glyphs(JsonOut& o) {
    o.put("[");
    bool first = true;
    for (const auto& g : g_xlate.glyph_labels) {
        if (!o.room_for(256)) break;
        if (!first) o.put(",");
        first = false;
        o.fmt("{\"addr\":\"%08x\",\"width\":%u,\"patched\":%s,\"en\":", g.addr, g.width, tf(g.patched));
        o.str(g.text);
        o.put("}");
    }
    o.put("]");
}

void vpatch(JsonOut& o) {
    const int now = g_xlate.apply_armed ? vram_patches_apply_locked(0, 0, 0, 0, true) : 0;
    o.fmt("{\"applied_now\":%d,\"patches\":[", now);
    bool first = true;
    for (const auto& p : g_xlate.vram_patches) {
        if (!o.room_for(160)) break;
        if (!first) o.put(",");
        first = false;
        o.fmt("{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"applied\":%llu}", p.x, p.y, p.w, p.h,
              static_cast<unsigned long long>(p.applied));
    }
    o.put("]}");
}

void inventory(JsonOut& o, bool todo_only) {
    o.put("[");
    bool first = true;
    for (const auto& kv : g_xlate.inv) {
        const XlateCaptured& c = kv.second;
        if (todo_only && c.xl) continue;
        if (!o.room_for(512)) break;
        if (!first) o.put(",");
        first = false;
        o.fmt("{\"hash\":\"%016llx\",\"addr\":\"%08x\",\"pc\":\"%08x\",\"ra\":\"%08x\",\"len\":%u,\"count\":%llu",
              static_cast<unsigned long long>(kv.first), c.addr, c.pc, c.ra, static_cast<unsigned>(c.len),
              static_cast<unsigned long long>(c.count));
        o.fmt(",\"term\":\"%s\",\"xl\":%s,\"hex\":\"", c.term == XLATE_TERM_FFFF ? "ffff" : "nul", tf(c.xl));
        for (u32 i = 0; i < c.stored; ++i) {
            if (o.len + 4 >= o.size) break;
            o.fmt("%02x", c.bytes[i]);
        }
        o.put("\"}");
    }
    o.put("]");
}

}  // namespace

int vram_patches_apply_locked(int x, int y, int w, int h, bool force) {
    int applied = 0;
    for (XlateVramPatch& p : g_xlate.vram_patches) {
        if (!force && !(p.x >= x && p.y >= y && static_cast<i64>(p.x) + p.w <= static_cast<i64>(x) + w &&
                        static_cast<i64>(p.y) + p.h <= static_cast<i64>(y) + h))
            continue;
        bool match = true;
        for (int row = 0; row < p.h && match; ++row)
            for (int col = 0; col < p.w; ++col)
                if (gr_vram_read(p.x + col, p.y + row) != p.expect[static_cast<std::size_t>(row * p.w + col)]) {
                    match = false;
                    break;
                }
        if (!match) continue;
        for (int row = 0; row < p.h; ++row)
            for (int col = 0; col < p.w; ++col)
                gr_vram_write(p.x + col, p.y + row, p.repl[static_cast<std::size_t>(row * p.w + col)]);
        ++p.applied;
        ++applied;
    }
    return applied;
}

void text_xlate_vram_upload(int x, int y, int w, int h) {
    if (g_xlate.vram_patch_n.load(std::memory_order_relaxed) <= 0 || !g_xlate.apply_armed.load()) return;
    std::lock_guard<std::mutex> lock(g_xlate.mtx);
    vram_patches_apply_locked(x, y, w, h, false);
}

int text_xlate_debug_json(const char* sub, char* buf, std::size_t size) {
    if (!buf || size < 1) return 0;
    const char* sel = sub ? sub : "stats";
    std::lock_guard<std::mutex> lock(g_xlate.mtx);
    JsonOut o{buf, size};
    buf[0] = '\0';
    if (std::strcmp(sel, "stats") == 0) {
        stats(o);
    } else if (std::strcmp(sel, "glyph") == 0) {
        glyphs(o);
    } else if (std::strcmp(sel, "reload") == 0) {
        text_xlate_load_tables_locked();
        o.fmt("{\"reloaded\":true,\"entries\":%zu}", g_xlate.table.size());
    } else if (std::strcmp(sel, "vpatch") == 0) {
        vpatch(o);
    } else {
        inventory(o, std::strcmp(sel, "todo") == 0);
    }
    return static_cast<int>(o.len);
}
