// The HD texture command: reports the texture-replacement session and
// switches replacement or dumping, or reloads the pack.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "features/textures/hd_textures.h"
#include "runtime/gpu/gpu_backend.h"

namespace {

using ull = unsigned long long;

constexpr std::size_t k_root_chars = 8191, k_diagnostic_chars = 4095, k_error = 512;

// Escaped for JSON: control characters as \u00XX, quote and backslash
// escaped; stops before the escape that would pass `limit` characters.
std::string escape(const char* in, std::size_t limit) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in ? in : ""); *p; ++p) {
        char piece[8];
        if (*p < 0x20) std::snprintf(piece, sizeof piece, "\\u00%02X", *p);
        else if (*p == '"' || *p == '\\') std::snprintf(piece, sizeof piece, "\\%c", *p);
        else std::snprintf(piece, sizeof piece, "%c", *p);
        if (out.size() + std::string(piece).size() > limit) break;
        out += piece;
    }
    return out;
}

const char* flag(int v) { return v ? "true" : "false"; }

void handle_hd_textures(int id, const char* line) {
    GpuHdTextureDiag d{};
    gpu_hd_textures_get_diag(&d);
    const int replacements = cmd_int_field(line, "replacements", -1);
    const int dump = cmd_int_field(line, "dump", -1);
    const int reload = cmd_int_field(line, "reload", 0);
    if (replacements != -1 || dump != -1 || reload != 0) {
        if (replacements < -1 || replacements > 1 || dump < -1 || dump > 1)
            return debug_send_error(id, "replacements and dump must be 0 or 1");
        if (!d.root || !*d.root) return debug_send_error(id, "no texture pack is configured; enable the mod and click Play");
        char error[k_error] = "";
        if (replacements != -1) {
            const std::string root = d.root;
            if (!gpu_hd_textures_configure(root.c_str(), replacements, dump != -1 ? dump : d.dump, error, sizeof error))
                return debug_send_error(id, error);
        } else {
            if (dump != -1) gpu_hd_textures_set_dump_enabled(dump);
            if (reload && !gpu_hd_textures_reload(error, sizeof error)) return debug_send_error(id, error);
        }
        gpu_hd_textures_get_diag(&d);
    }
    const std::string root = escape(d.root, k_root_chars), diagnostic = escape(d.diagnostic, k_diagnostic_chars);
    const int b = gr_backend();
    const std::size_t size = root.size() + diagnostic.size() + 1024;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) return debug_send_error(id, "alloc failed");
    std::snprintf(buf, size,
                  "{\"id\":%d,\"ok\":true,\"root\":\"%s\",\"active\":%s,\"replacements\":%s,\"dump\":%s,\"format\":%d,"
                  "\"backend\":\"%s\",\"replacement_backend_supported\":%s,\"replacement_count\":%llu,\"draw_queries\":%llu,"
                  "\"matched_draws\":%llu,\"ready_draws\":%llu,\"applied_draws\":%llu,\"dumped_textures\":%llu,"
                  "\"pending_dump_sources\":%llu,\"composition_hits\":%llu,\"composition_builds\":%llu,"
                  "\"composition_pixels\":%llu,\"gl_uploads\":%llu,\"gl_evictions\":%llu,\"decoded_images\":%llu,"
                  "\"decode_evictions\":%llu,\"decoded_bytes\":%llu,\"diagnostic\":\"%s\"}",
                  id, root.c_str(), flag(d.active), flag(d.replacements), flag(d.dump), d.format,
                  b == 1 ? "opengl" : b == 2 ? "vulkan" : "software", flag(b == 1), static_cast<ull>(d.replacement_count),
                  static_cast<ull>(d.draw_queries), static_cast<ull>(d.matched_draws), static_cast<ull>(d.ready_draws),
                  static_cast<ull>(d.applied_draws), static_cast<ull>(d.dumped_textures),
                  static_cast<ull>(d.pending_dump_sources), static_cast<ull>(d.composition_hits),
                  static_cast<ull>(d.composition_builds), static_cast<ull>(d.composition_pixels),
                  static_cast<ull>(d.gl_uploads), static_cast<ull>(d.gl_evictions), static_cast<ull>(d.decoded_images),
                  static_cast<ull>(d.decode_evictions), static_cast<ull>(d.decoded_bytes), diagnostic.c_str());
    debug_server_send_line(buf);
    std::free(buf);
}

}  // namespace

void debug_command_group_hd_textures() { debug_command_register("hd_textures", handle_hd_textures); }
