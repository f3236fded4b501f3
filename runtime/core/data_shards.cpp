// Data shards: capture from the memory accessors' notes, replay, and the
// shard files.
#include "runtime/core/data_shards.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/cdrom/digest.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"

namespace {
constexpr u32 k_phys = 0x1FFFFFFFu;
constexpr u32 k_rom_phys = 0x1FC00000u;
constexpr u32 k_scratch_phys = 0x1F800000u;
constexpr u32 k_page = 4096;
constexpr u32 k_npages = (PSX_DS_FLAT_SIZE + k_page - 1) / k_page;  // 2049
constexpr int k_buckets = 64;
constexpr int k_max_loaded_keys = 256;
constexpr u32 k_credit_step = 2048;
constexpr size_t k_dir_max = 1023;
constexpr u64 k_file_max = 64ull << 20;

struct Stats {
    u64 enters, replays, captures_armed, captures_ok, captures_poisoned, verify_fail, bytes_replayed, cyc_credited;
    u32 last_key, last_poison_key, shards, poison_mmio, poison_dma, poison_thread, poison_budget, poison_stale;
} s_st;

int s_enabled = 0;
u8 s_poisoned = 0;
DataShard* s_buckets[k_buckets];
char s_cache_dir[k_dir_max + 1];
u32 s_loaded_keys[k_max_loaded_keys];
int s_loaded_n = 0;

const CPUState* s_arm_cpu = nullptr;
u32 s_arm_key = 0, s_arm_sp = 0, s_arm_ra = 0;
u32 s_arm_args[PSX_DS_KEY_REGS];
u64 s_arm_cyc0 = 0;

u8* s_rd_flag = nullptr;
u8* s_wr_flag = nullptr;
u8* s_rd_orig = nullptr;
u8 s_page_touched[k_npages];
u32 s_pages[k_npages];
u32 s_npages = 0;
u32 s_bytes_touched = 0;

enum Poison { k_p_mmio, k_p_dma, k_p_thread, k_p_budget, k_p_stale };

void poison(Poison why) {
    if (!g_ds_recording || s_poisoned) return;
    s_poisoned = 1;
    ++s_st.captures_poisoned;
    s_st.last_poison_key = s_arm_key;
    switch (why) {
    case k_p_mmio: ++s_st.poison_mmio; break;
    case k_p_dma: ++s_st.poison_dma; break;
    case k_p_thread: ++s_st.poison_thread; break;
    case k_p_budget: ++s_st.poison_budget; break;
    case k_p_stale: ++s_st.poison_stale; break;
    }
}

// Flat address of a guest address, -1 for the BIOS ROM (ignored) and -2 for
// anything the capture cannot summarise (device registers and the like).
i64 flat_of(u32 addr) {
    const u32 phys = addr & k_phys;
    if (phys < 0x800000u) return phys & g_psx_ram_mask;
    if (phys >= k_scratch_phys && phys < k_scratch_phys + PSX_SCRATCH_SIZE) return PSX_DS_SCRATCH_FLAT + (phys - k_scratch_phys);
    if (phys >= k_rom_phys) return -1;
    return -2;
}

u8 flat_peek(u32 flat) {
    return flat >= PSX_DS_SCRATCH_FLAT ? scratchpad[flat - PSX_DS_SCRATCH_FLAT] : g_psx_ram[flat & g_psx_ram_mask];
}

void note_page(u32 flat) {
    const u32 p = flat / k_page;
    if (!s_page_touched[p]) {
        s_page_touched[p] = 1;
        s_pages[s_npages++] = p;
    }
}

void note(u32 addr, int len, bool write) {
    if (!g_ds_recording || s_poisoned || len <= 0 || !s_rd_flag) return;
    const i64 f = flat_of(addr);
    if (f == -1) return;
    if (f < 0) {
        poison(k_p_mmio);
        return;
    }
    for (int i = 0; i < len; ++i) {
        u32 b = static_cast<u32>(f) + static_cast<u32>(i);
        if (b >= PSX_DS_FLAT_SIZE) return;
        if (s_wr_flag[b]) continue;
        if (!write && s_rd_flag[b]) continue;
        if (s_bytes_touched >= PSX_DS_BYTE_BUDGET) {
            poison(k_p_budget);
            return;
        }
        if (write) {
            s_wr_flag[b] = 1;
        } else {
            s_rd_flag[b] = 1;
            s_rd_orig[b] = flat_peek(b);
        }
        ++s_bytes_touched;
        note_page(b);
    }
}

void clear_capture_maps() {
    for (u32 i = 0; i < s_npages; ++i) {
        const u32 p = s_pages[i];
        const u32 lo = p * k_page;
        const u32 n = std::min(k_page, PSX_DS_FLAT_SIZE - lo);
        std::memset(s_rd_flag + lo, 0, n);
        std::memset(s_wr_flag + lo, 0, n);
        s_page_touched[p] = 0;
    }
    s_npages = 0;
    s_bytes_touched = 0;
    s_poisoned = 0;
}

// The file-name checksum: the key registers and then the read data, so two
// calls that read the same bytes with other arguments get files of their own.
u32 shard_crc(const DataShard* s) {
    u8 regs[4 * PSX_DS_KEY_REGS];
    std::memcpy(regs, s->args, sizeof regs);
    return ~crc32_update(crc32_update(0xFFFFFFFFu, regs, sizeof regs), s->read_data, s->read_bytes);
}

u32 get32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
void put32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

// Turns a byte map into ranges and their data (data from src, or from
// current memory when src is null). Returns false when memory fails.
bool build_ranges(const u8* flags, const u8* src, DsRange** out_r, u32* out_n, u8** out_d, u32* out_bytes) {
    std::sort(s_pages, s_pages + s_npages);
    u32 n = 0, bytes = 0;
    for (int pass = 0; pass < 2; ++pass) {
        DsRange* r = pass ? *out_r : nullptr;
        u8* d = pass ? *out_d : nullptr;
        u32 rn = 0, db = 0;
        bool open = false;
        u32 prev_end_page = ~0u;
        for (u32 i = 0; i < s_npages; ++i) {
            const u32 p = s_pages[i];
            if (open && p != prev_end_page + 1) open = false;  // a gap of pages ends a run
            const u32 lo = p * k_page, hi = std::min(lo + k_page, PSX_DS_FLAT_SIZE);
            if (lo == PSX_DS_SCRATCH_FLAT) open = false;  // RAM and scratchpad never join
            for (u32 b = lo; b < hi; ++b) {
                if (!flags[b]) {
                    open = false;
                    continue;
                }
                if (!open) {
                    if (r) r[rn] = {b, 0};
                    ++rn;
                    open = true;
                }
                if (r) ++r[rn - 1].len;
                if (d) d[db] = src ? src[b] : flat_peek(b);
                ++db;
            }
            prev_end_page = p;
        }
        if (!pass) {
            n = rn;
            bytes = db;
            *out_r = static_cast<DsRange*>(std::malloc(sizeof(DsRange) * (n ? n : 1)));
            *out_d = static_cast<u8*>(std::malloc(bytes ? bytes : 1));
            if (!*out_r || !*out_d) return false;
        }
    }
    *out_n = n;
    *out_bytes = bytes;
    return true;
}

bool key_regs_match(const DataShard* s, const CPUState* cpu) {
    const u32 regs[PSX_DS_KEY_REGS] = {cpu->gpr[4], cpu->gpr[5], cpu->gpr[6], cpu->gpr[7], cpu->gpr[28], cpu->gpr[29]};
    return std::memcmp(regs, s->args, sizeof regs) == 0;
}

bool reads_match(const DataShard* s) {
    const u8* d = s->read_data;
    for (u32 i = 0; i < s->nreads; ++i) {
        const DsRange& r = s->reads[i];
        for (u32 k = 0; k < r.len; ++k)
            if (flat_peek(r.addr + k) != *d++) return false;
    }
    return true;
}

void push_shard(DataShard* s) {
    DataShard*& head = s_buckets[(s->key >> 2) & (k_buckets - 1)];
    s->next = head;
    head = s;
    ++s_st.shards;
}

// Ranges must be ascending, non-empty, not overlapping, and each wholly in
// guest RAM or wholly in the scratchpad; their lengths add up to bytes.
bool ranges_ok(const DsRange* r, u32 n, u32 bytes) {
    u64 sum = 0, prev_end = 0;
    for (u32 i = 0; i < n; ++i) {
        const u64 a = r[i].addr, e = a + r[i].len;
        if (r[i].len == 0 || a < prev_end) return false;
        const bool in_ram = e <= g_psx_ram_size;
        const bool in_scratch = a >= PSX_DS_SCRATCH_FLAT && e <= PSX_DS_FLAT_SIZE;
        if (!in_ram && !in_scratch) return false;
        sum += r[i].len;
        prev_end = e;
    }
    return sum == bytes;
}

void write_file(const DataShard* s) {
    if (!s_cache_dir[0]) return;
    char path[k_dir_max + 32];
    std::snprintf(path, sizeof path, "%s/%08X_%08X.dss", s_cache_dir, s->key, s->read_crc);
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    u8 h[PSX_DS_HEADER_BYTES];
    put32(h, PSX_DS_MAGIC);
    put32(h + 4, s->key);
    std::memcpy(h + 8, &s->cycles, 8);
    put32(h + 16, s->nreads);
    put32(h + 20, s->nwrites);
    put32(h + 24, s->read_bytes);
    put32(h + 28, s->write_bytes);
    for (int i = 0; i < PSX_DS_KEY_REGS; ++i) put32(h + 32 + 4 * i, s->args[i]);
    for (int i = 0; i < PSX_DS_OUTPUTS; ++i) put32(h + 32 + 4 * PSX_DS_KEY_REGS + 4 * i, s->outputs[i]);
    bool ok = std::fwrite(h, sizeof h, 1, f) == 1;
    ok = ok && (!s->nreads || std::fwrite(s->reads, sizeof(DsRange) * s->nreads, 1, f) == 1);
    ok = ok && (!s->read_bytes || std::fwrite(s->read_data, s->read_bytes, 1, f) == 1);
    ok = ok && (!s->nwrites || std::fwrite(s->writes, sizeof(DsRange) * s->nwrites, 1, f) == 1);
    ok = ok && (!s->write_bytes || std::fwrite(s->write_data, s->write_bytes, 1, f) == 1);
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path);
}

// Loads every file of the folder named for this key.
void load_key(u32 key) {
    if (!s_cache_dir[0]) return;
    DIR* dir = opendir(s_cache_dir);
    if (!dir) return;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08X_", key);
    while (dirent* e = readdir(dir)) {
        const size_t len = std::strlen(e->d_name);
        if (len < 13 || std::strncmp(e->d_name, prefix, 9) != 0 || std::strcmp(e->d_name + len - 4, ".dss") != 0)
            continue;
        char path[k_dir_max + 300];
        std::snprintf(path, sizeof path, "%s/%s", s_cache_dir, e->d_name);
        FILE* f = std::fopen(path, "rb");
        if (!f) continue;
        u8* data = nullptr;
        long size = -1;
        if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
        if (size > 0 && static_cast<u64>(size) <= k_file_max && std::fseek(f, 0, SEEK_SET) == 0) {
            data = static_cast<u8*>(std::malloc(static_cast<size_t>(size)));
            if (data && std::fread(data, static_cast<size_t>(size), 1, f) != 1) {
                std::free(data);
                data = nullptr;
            }
        }
        std::fclose(f);
        if (!data) continue;
        DataShard* s = ds_parse_file(data, static_cast<u64>(size), key);
        std::free(data);
        if (s) push_shard(s);
    }
    closedir(dir);
}

bool key_loaded(u32 key) {
    for (int i = 0; i < s_loaded_n; ++i)
        if (s_loaded_keys[i] == key) return true;
    return false;
}
}  // namespace

// ---------------------------------------------------------------- files

DataShard* ds_parse_file(const u8* data, u64 size, u32 want_key) {
    if (!data || size < PSX_DS_HEADER_BYTES) return nullptr;
    if (get32(data) != PSX_DS_MAGIC || get32(data + 4) != want_key) return nullptr;
    const u64 nreads = get32(data + 16), nwrites = get32(data + 20);
    const u64 read_bytes = get32(data + 24), write_bytes = get32(data + 28);
    if (read_bytes > PSX_DS_FLAT_SIZE || write_bytes > PSX_DS_FLAT_SIZE || nreads > read_bytes ||
        nwrites > write_bytes)
        return nullptr;
    const u64 need = PSX_DS_HEADER_BYTES + 8 * nreads + read_bytes + 8 * nwrites + write_bytes;
    if (need != size) return nullptr;
    DataShard* s = static_cast<DataShard*>(std::calloc(1, sizeof(DataShard)));
    if (!s) return nullptr;
    s->key = want_key;
    std::memcpy(&s->cycles, data + 8, 8);
    s->nreads = static_cast<u32>(nreads);
    s->nwrites = static_cast<u32>(nwrites);
    s->read_bytes = static_cast<u32>(read_bytes);
    s->write_bytes = static_cast<u32>(write_bytes);
    for (int i = 0; i < PSX_DS_KEY_REGS; ++i) s->args[i] = get32(data + 32 + 4 * i);
    for (int i = 0; i < PSX_DS_OUTPUTS; ++i) s->outputs[i] = get32(data + 32 + 4 * PSX_DS_KEY_REGS + 4 * i);
    s->reads = static_cast<DsRange*>(std::malloc(sizeof(DsRange) * (nreads ? nreads : 1)));
    s->writes = static_cast<DsRange*>(std::malloc(sizeof(DsRange) * (nwrites ? nwrites : 1)));
    s->read_data = static_cast<u8*>(std::malloc(read_bytes ? read_bytes : 1));
    s->write_data = static_cast<u8*>(std::malloc(write_bytes ? write_bytes : 1));
    if (!s->reads || !s->writes || !s->read_data || !s->write_data) {
        ds_free(s);
        return nullptr;
    }
    const u8* p = data + PSX_DS_HEADER_BYTES;
    for (u64 i = 0; i < nreads; ++i, p += 8) s->reads[i] = {get32(p), get32(p + 4)};
    std::memcpy(s->read_data, p, read_bytes);
    p += read_bytes;
    for (u64 i = 0; i < nwrites; ++i, p += 8) s->writes[i] = {get32(p), get32(p + 4)};
    std::memcpy(s->write_data, p, write_bytes);
    if (!ranges_ok(s->reads, s->nreads, s->read_bytes) || !ranges_ok(s->writes, s->nwrites, s->write_bytes)) {
        ds_free(s);
        return nullptr;
    }
    s->read_crc = shard_crc(s);
    return s;
}

void ds_free(DataShard* s) {
    if (!s) return;
    std::free(s->reads);
    std::free(s->writes);
    std::free(s->read_data);
    std::free(s->write_data);
    std::free(s);
}

void ds_init(const char* root, const char* id) {
    s_cache_dir[0] = 0;
    if (!root || !id) return;
    const int n = std::snprintf(s_cache_dir, sizeof s_cache_dir, "%s/%s/datashards", root, id);
    if (n < 0 || static_cast<size_t>(n) > k_dir_max) {
        s_cache_dir[0] = 0;
        return;
    }
    char part[k_dir_max + 1];
    for (int i = 1; i <= n; ++i) {
        if (i < n && s_cache_dir[i] != '/') continue;
        std::memcpy(part, s_cache_dir, static_cast<size_t>(i));
        part[i] = 0;
        if (i > 2) mkdir(part, 0777);
    }
}

const char* ds_cache_dir() { return s_cache_dir; }

// ---------------------------------------------------------------- notes

void ds_set_enabled(int on) { s_enabled = on ? 1 : 0; }
void ds_note_read(u32 addr, int len) { note(addr, len, false); }
void ds_note_write(u32 addr, int len) { note(addr, len, true); }
void ds_note_dma_write() { poison(k_p_dma); }
void ds_note_thread_switch() { poison(k_p_thread); }
void ds_note_mmio() { poison(k_p_mmio); }

// ---------------------------------------------------------------- entry and return

int psx_datashard_enter(CPUState* cpu, u32 key) {
    if (!s_enabled || !cpu) return 0;
    ++s_st.enters;
    s_st.last_key = key;
    if (g_ds_recording) {
        if (cpu != s_arm_cpu || key == s_arm_key) poison(k_p_stale);
        return 0;
    }
    if (!key_loaded(key)) {
        if (s_loaded_n < k_max_loaded_keys) s_loaded_keys[s_loaded_n++] = key;
        load_key(key);
    }
    for (DataShard* s = s_buckets[(key >> 2) & (k_buckets - 1)]; s; s = s->next) {
        if (s->key != key || !key_regs_match(s, cpu)) continue;
        if (!reads_match(s)) {
            ++s_st.verify_fail;
            continue;
        }
        ++s->hits;
        ++s_st.replays;
        ds_apply(cpu, s);
        cpu->pc = cpu->gpr[31];
        return 1;
    }
    if (!s_rd_flag) {
        s_rd_flag = static_cast<u8*>(std::calloc(PSX_DS_FLAT_SIZE, 1));
        s_wr_flag = static_cast<u8*>(std::calloc(PSX_DS_FLAT_SIZE, 1));
        s_rd_orig = static_cast<u8*>(std::calloc(PSX_DS_FLAT_SIZE, 1));
        if (!s_rd_flag || !s_wr_flag || !s_rd_orig) {
            std::free(s_rd_flag), std::free(s_wr_flag), std::free(s_rd_orig);
            s_rd_flag = s_wr_flag = s_rd_orig = nullptr;
            return 0;
        }
    }
    clear_capture_maps();
    s_arm_cpu = cpu;
    s_arm_key = key;
    s_arm_sp = cpu->gpr[29];
    s_arm_ra = cpu->gpr[31];
    const u32 regs[PSX_DS_KEY_REGS] = {cpu->gpr[4], cpu->gpr[5], cpu->gpr[6], cpu->gpr[7], cpu->gpr[28], cpu->gpr[29]};
    std::memcpy(s_arm_args, regs, sizeof regs);
    s_arm_cyc0 = psx_get_cycle_count();
    g_ds_recording = 1;
    ++s_st.captures_armed;
    return 0;
}

void psx_datashard_ret(CPUState* cpu) {
    if (!g_ds_recording || cpu != s_arm_cpu || cpu->gpr[29] != s_arm_sp || cpu->gpr[31] != s_arm_ra) return;
    g_ds_recording = 0;
    if (!s_poisoned) {
        DataShard* s = static_cast<DataShard*>(std::calloc(1, sizeof(DataShard)));
        bool ok = s && build_ranges(s_rd_flag, s_rd_orig, &s->reads, &s->nreads, &s->read_data, &s->read_bytes) &&
                  build_ranges(s_wr_flag, nullptr, &s->writes, &s->nwrites, &s->write_data, &s->write_bytes);
        if (ok) {
            s->key = s_arm_key;
            std::memcpy(s->args, s_arm_args, sizeof s->args);
            s->read_crc = shard_crc(s);
            for (int r = 1; r <= 15; ++r) s->outputs[r - 1] = cpu->gpr[r];
            s->outputs[15] = cpu->gpr[24];
            s->outputs[16] = cpu->gpr[25];
            s->outputs[17] = cpu->hi;
            s->outputs[18] = cpu->lo;
            s->cycles = psx_get_cycle_count() - s_arm_cyc0;
            ++s_st.captures_ok;
            push_shard(s);
            write_file(s);
        } else {
            ds_free(s);
        }
    }
    clear_capture_maps();
}

void ds_apply(CPUState* cpu, const DataShard* s) {
    const u8* d = s->write_data;
    for (u32 i = 0; i < s->nwrites; ++i) {
        const DsRange& r = s->writes[i];
        if (r.addr >= PSX_DS_SCRATCH_FLAT) {
            for (u32 k = 0; k < r.len; ++k) psx_write_byte(k_scratch_phys + (r.addr - PSX_DS_SCRATCH_FLAT) + k, *d++);
        } else {
            for (u32 k = 0; k < r.len; ++k) psx_write_byte(0x80000000u + r.addr + k, *d++);
            dirty_ram_mark_executable_range(r.addr, r.len);
        }
    }
    for (int r = 1; r <= 15; ++r) cpu->gpr[r] = s->outputs[r - 1];
    cpu->gpr[24] = s->outputs[15];
    cpu->gpr[25] = s->outputs[16];
    cpu->hi = s->outputs[17];
    cpu->lo = s->outputs[18];
    s_st.bytes_replayed += s->write_bytes;
    u64 left = s->cycles;
    while (left) {
        const u32 step = left > k_credit_step ? k_credit_step : static_cast<u32>(left);
        psx_advance_cycles_g(step);
        psx_check_interrupts_at(cpu, cpu->gpr[31]);
        left -= step;
    }
    s_st.cyc_credited += s->cycles;
}

int ds_stats_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    const int n = std::snprintf(
        buf, static_cast<size_t>(size),
        "\"enabled\":%d,\"enters\":%llu,\"replays\":%llu,\"captures_armed\":%llu,\"captures_ok\":%llu,"
        "\"captures_poisoned\":%llu,\"verify_fail\":%llu,\"shards\":%u,\"bytes_replayed\":%llu,\"cyc_credited\":%llu,"
        "\"recording\":%d,\"last_key\":\"0x%08X\",\"last_poison_key\":\"0x%08X\",\"poison_mmio\":%u,\"poison_dma\":%u,"
        "\"poison_thread\":%u,\"poison_budget\":%u,\"poison_stale\":%u",
        s_enabled, static_cast<unsigned long long>(s_st.enters), static_cast<unsigned long long>(s_st.replays),
        static_cast<unsigned long long>(s_st.captures_armed), static_cast<unsigned long long>(s_st.captures_ok),
        static_cast<unsigned long long>(s_st.captures_poisoned), static_cast<unsigned long long>(s_st.verify_fail),
        s_st.shards, static_cast<unsigned long long>(s_st.bytes_replayed),
        static_cast<unsigned long long>(s_st.cyc_credited), g_ds_recording, s_st.last_key, s_st.last_poison_key,
        s_st.poison_mmio, s_st.poison_dma, s_st.poison_thread, s_st.poison_budget, s_st.poison_stale);
    return n < 0 ? 0 : (n >= size ? size - 1 : n);
}

void ds_reset() {
    if (s_rd_flag) clear_capture_maps();
    for (DataShard*& head : s_buckets)
        while (head) {
            DataShard* next = head->next;
            ds_free(head);
            head = next;
        }
    s_st = Stats{};
    s_enabled = 0;
    g_ds_recording = 0;
    s_loaded_n = 0;
    s_arm_cpu = nullptr;
}
