// The replacements-folder texture pack: creation from the replacement
// files' names, notes, information, flushing and destruction.
#include "features/textures/duck_texture_pack.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>

#include "features/textures/duck_texture_pack_internal.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kScanEntryLimit = 1048576;
constexpr int kNestingLimit = 16;
constexpr std::size_t kCandidateLimit = 262144;
constexpr std::size_t kEntryLimit = 262144;
constexpr std::size_t kNotesLimit = 2047;

std::atomic<int (*)(void)> s_context_check{nullptr};

struct CreateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Walks the replacements directory and returns the candidate image files.
std::vector<fs::path> collect_candidates(DuckTexturePack& pack) {
    std::vector<fs::path> candidates;
    std::error_code ec;
    fs::file_status st = fs::status(pack.replacements_dir, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        throw CreateError("cannot inspect replacement directory: " + ec.message());
    }
    if (ec || !fs::is_directory(st)) return candidates;

    fs::recursive_directory_iterator it(pack.replacements_dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) throw CreateError("cannot scan replacement directory: " + ec.message());
    std::size_t visited = 0;
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (visited >= kScanEntryLimit) throw CreateError("texture replacement directory scan limit exceeded");
        ++visited;
        const fs::directory_entry& entry = *it;
        if (it.depth() >= kNestingLimit) {
            duck_note(pack, "replacement nesting exceeds 16 levels");
            std::error_code dir_ec;
            if (entry.is_directory(dir_ec)) it.disable_recursion_pending();
        }
        std::string name = entry.path().filename().string();
        if (!starts_with(name, "texupload-") && !starts_with(name, "texpage-") && !starts_with(name, "vram-write-")) {
            continue;
        }
        std::error_code file_ec;
        if (!entry.is_regular_file(file_ec)) continue;
        if (!duck_image_extension(name) || name.find('.') == std::string::npos) {
            duck_note(pack, "unsupported replacement image format");
            continue;
        }
        if (candidates.size() >= kCandidateLimit) throw CreateError("texture replacement file limit (262144) exceeded");
        candidates.push_back(entry.path());
    }
    if (ec) throw CreateError("cannot scan replacement directory: " + ec.message());
    return candidates;
}

void create_pack(DuckTexturePack& pack, const char* root) {
    pack.next_checkpoint = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(root), ec);
    if (ec) throw CreateError("texture pack root is not a directory");
    absolute = absolute.lexically_normal();
    fs::file_status st = fs::status(absolute, ec);
    if (!ec && fs::exists(st) && !fs::is_directory(st)) throw CreateError("texture pack root is not a directory");

    fs::path base = absolute;
    if (lower_ascii(absolute.filename().string()) == "replacements") {
        pack.replacements_dir = absolute;
        base = absolute.parent_path();
    } else {
        pack.replacements_dir = absolute / "replacements";
    }
    pack.root_text = base.string();
    pack.dumps_dir = base / "dumps";

    std::vector<fs::path> candidates = collect_candidates(pack);
    std::sort(candidates.begin(), candidates.end(),
              [](const fs::path& a, const fs::path& b) { return a.compare(b) < 0; });
    for (const fs::path& path : candidates) {
        DuckTextureKey key;
        std::string name = path.filename().string();
        if (!duck_texture_parse_name(name.c_str(), &key)) {
            duck_note(pack, "invalid or unsupported replacement filename");
            continue;
        }
        duck_add_entry(pack, key, path.string());
    }
    duck_read_config(pack, base / "config.yaml");
    duck_remove_stale_partials(pack.dumps_dir);
}

}  // namespace

void duck_error_text(char* buffer, std::size_t size, const char* text) {
    if (buffer && size) std::snprintf(buffer, size, "%s", text);
}

void duck_check_context() {
#ifndef NDEBUG
    int (*check)(void) = s_context_check.load();
    assert(!check || check());
#endif
}

void duck_note(DuckTexturePack& pack, const std::string& text) {
    ++pack.note_count;
    if (pack.notes.size() > kNotesLimit) return;
    if (!pack.notes.empty()) pack.notes += "; ";
    pack.notes += text;
}

void duck_add_entry(DuckTexturePack& pack, const DuckTextureKey& key, const std::string& path) {
    std::string name = duck_stem(key);
    auto found = pack.name_index.find(name);
    if (found != pack.name_index.end()) {
        DuckEntry& entry = pack.entries[found->second];
        if (!entry.ambiguous) ++pack.ambiguous_count;
        entry.ambiguous = true;
        return;
    }
    if (pack.entries.size() >= kEntryLimit) throw CreateError("texture replacement entry limit (262144) exceeded");
    u64 index = pack.entries.size();
    pack.name_index[name] = index;
    if (key.kind == DUCK_TEXTURE_KIND_PAGE) {
        u64 region = static_cast<u64>(key.offset_x) << 48 | static_cast<u64>(key.offset_y) << 32 |
                     static_cast<u64>(key.width) << 16 | key.height;
        DuckPageGroup& group = pack.page_index[key.mode][region];
        group.x = key.offset_x;
        group.y = key.offset_y;
        group.width = key.width;
        group.height = key.height;
        group.by_hash[key.texture_hash].push_back(index);
    } else {
        pack.upload_index[key.mode][key.texture_hash].push_back(index);
    }
    pack.entries.push_back(DuckEntry{key, path, false});
}

extern "C" {

int duck_texture_pack_create(const char* root, DuckTexturePack** out, char* error, std::size_t error_size) {
    if (!out) {
        duck_error_text(error, error_size, "texture pack root is unset");
        return 0;
    }
    *out = nullptr;
    if (!root || !*root) {
        duck_error_text(error, error_size, "texture pack root is unset");
        return 0;
    }
    DuckTexturePack* pack = nullptr;
    try {
        pack = new DuckTexturePack();
        create_pack(*pack, root);
    } catch (const std::exception& e) {
        delete pack;
        duck_error_text(error, error_size, e.what());
        return 0;
    } catch (...) {
        delete pack;
        duck_error_text(error, error_size, "texture pack allocation failed");
        return 0;
    }
    *out = pack;
    return 1;
}

void duck_texture_pack_destroy(DuckTexturePack* pack) {
    if (!pack) return;
    duck_texture_pack_flush_dumps(pack, nullptr, 0);
    duck_worker_stop(*pack);
    delete pack;
}

int duck_texture_pack_flush_dumps(DuckTexturePack* pack, char* error, std::size_t error_size) {
    if (!pack) return -1;
    bool all_ok = true;
    try {
        // Finalisation may drop observations; iterate over a copy of the handles.
        std::vector<DuckSourcePtr> sources(pack->sources.begin(), pack->sources.end());
        for (const DuckSourcePtr& source : sources) {
            if (!duck_finalize_source(*pack, source, false)) all_ok = false;
        }
    } catch (const std::exception& e) {
        duck_error_text(error, error_size, e.what());
        return -1;
    } catch (...) {
        duck_error_text(error, error_size, "texture dump finalization allocation failed");
        return -1;
    }
    std::unique_lock<std::mutex> lock(pack->worker.mutex);
    pack->worker.wake.wait(lock, [&] { return pack->worker.dump_queue.empty() && !pack->worker.dump_busy; });
    if (!pack->worker.error.empty()) {
        duck_error_text(error, error_size, pack->worker.error.c_str());
        return -1;
    }
    lock.unlock();
    if (!all_ok) {
        duck_error_text(error, error_size, pack->last_error.c_str());
        return -1;
    }
    return 1;
}

void duck_texture_pack_get_info(DuckTexturePack* pack, DuckTexturePackInfo* out) {
    if (!out) return;
    *out = DuckTexturePackInfo{};
    if (!pack) return;
    pack->status_text = pack->notes;
    auto append = [&](const std::string& text) {
        if (!pack->status_text.empty()) pack->status_text += "; ";
        pack->status_text += text;
    };
    if (!pack->last_error.empty()) append(pack->last_error);
    {
        std::lock_guard<std::mutex> lock(pack->worker.mutex);
        out->decodes_completed = pack->worker.decodes_completed;
        out->decode_evictions = pack->worker.decode_evictions;
        out->decoded_bytes = pack->worker.decoded_bytes;
        if (!pack->worker.error.empty()) append(pack->worker.error);
    }
    out->root = pack->root_text.c_str();
    out->status = pack->status_text.c_str();
    out->replacements = pack->entries.size();
    out->ambiguous = pack->ambiguous_count;
    out->ignored = pack->note_count;
    out->dumped_textures = pack->dumped_textures;
    out->captured_bytes = pack->captured_bytes;
    for (const DuckSourcePtr& source : pack->sources) {
        if (source->owner == pack && source->dirty && !source->observations.empty()) {
            ++out->pending_dump_sources;
            out->pending_dump_observations += source->observations.size();
        }
    }
}

void duck_texture_pack_get_config(const DuckTexturePack* pack, DuckTexturePackConfig* out) {
    if (!out) return;
    if (!pack) {
        std::memset(static_cast<void*>(out), 0, sizeof *out);
        return;
    }
    *out = pack->config;
}

int duck_texture_pack_linear_filter(const DuckTexturePack* pack) {
    return pack && pack->config.ReplacementScaleLinearFilter ? 1 : 0;
}

u64 duck_texture_pack_revision(const DuckTexturePack* pack) { return pack ? pack->revision : 0; }

void duck_texture_pack_set_context_check(int (*holds_context)(void)) { s_context_check.store(holds_context); }

}  // extern "C"
