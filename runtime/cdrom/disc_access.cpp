// Disc access interface over PS1::ISOReader and the mod runtime's disc changes.
#include "runtime/cdrom/disc_access.h"

#include "features/mods/mod_runtime.h"
#include "runtime/cdrom/iso_reader.h"

struct IsoHandle {
    PS1::ISOReader reader;
};

IsoHandle* iso_open(const char* path) {
    if (!path) return nullptr;
    IsoHandle* h = new IsoHandle;
    if (!h->reader.Open(path)) {
        delete h;
        return nullptr;
    }
    return h;
}

void iso_close(IsoHandle* h) {
    if (!h) return;
    h->reader.Close();
    delete h;
}

static int read_common(IsoHandle* h, u32 lba, u8* buffer, u32 length, int raw) {
    const u32 need = raw ? PS1::k_sector_raw : PS1::k_sector_user;
    if (!h || !buffer || length < need) return 0;
    if (!mod_runtime_read_disc_extent(lba, raw, buffer, length)) {
        const bool ok = raw ? h->reader.ReadRawSector(lba, buffer) : h->reader.ReadSector(lba, buffer);
        if (!ok) return 0;
    }
    mod_runtime_patch_disc_sector(lba, raw, buffer, need);
    return 1;
}

int iso_read_sector(IsoHandle* h, u32 lba, u8* buffer, u32 length) { return read_common(h, lba, buffer, length, 0); }
int iso_read_raw_sector(IsoHandle* h, u32 lba, u8* buffer, u32 length) { return read_common(h, lba, buffer, length, 1); }

int iso_read_subq(IsoHandle* h, u32 lba, u8* buffer, u32 length, i32* computed) {
    if (length < 12 || !buffer || !h || !computed) return 0;
    const u32 e = mod_runtime_disc_extent_start();
    if (e != 0 && lba >= e && lba < mod_runtime_disc_sector_count(e)) {
        const u32 t = static_cast<u32>(h->reader.TrackCount()) + 1;
        buffer[0] = 0x41;
        buffer[1] = static_cast<u8>(((t % 100) / 10) * 16 + t % 10);
        buffer[2] = 0x01;
        PS1::cd_fill_q_times(buffer, lba - e, lba + 150);
        *computed = 1;
        return 1;
    }
    bool c = false;
    if (!h->reader.ReadSubChannelQ(lba, buffer, &c)) return 0;
    *computed = c ? 1 : 0;
    return 1;
}

u32 iso_sector_count(IsoHandle* h) { return h ? mod_runtime_disc_sector_count(h->reader.GetSectorCount()) : 0; }

i32 iso_track_count(IsoHandle* h) {
    if (!h) return 1;
    return h->reader.TrackCount() + (mod_runtime_disc_extent_start() != 0 ? 1 : 0);
}

static bool is_extent_track(IsoHandle* h, i32 n) {
    return mod_runtime_disc_extent_start() != 0 && n == h->reader.TrackCount() + 1;
}

u32 iso_track_start_lba(IsoHandle* h, i32 n) {
    if (!h) return 0;
    return is_extent_track(h, n) ? mod_runtime_disc_extent_start() : h->reader.TrackStartLBA(n);
}
u32 iso_track_pregap_lba(IsoHandle* h, i32 n) {
    if (!h) return 0;
    return is_extent_track(h, n) ? mod_runtime_disc_extent_start() : h->reader.TrackPregapLBA(n);
}
int iso_track_is_audio(IsoHandle* h, i32 n) { return h && h->reader.TrackIsAudio(n) ? 1 : 0; }

i32 iso_cdda_track_count(IsoHandle* h) {
    const u32 c = mod_runtime_cdda_track_count();
    if (c) return static_cast<i32>(c);
    return iso_track_count(h);
}
u32 iso_cdda_track_start_lba(IsoHandle* h, i32 n) {
    if (mod_runtime_cdda_track_count()) return mod_runtime_cdda_track_start(static_cast<u32>(n));
    return iso_track_start_lba(h, n);
}
u32 iso_cdda_track_pregap_lba(IsoHandle* h, i32 n) {
    if (mod_runtime_cdda_track_count()) return mod_runtime_cdda_track_start(static_cast<u32>(n));
    return iso_track_pregap_lba(h, n);
}
int iso_cdda_track_is_audio(IsoHandle* h, i32 n) {
    const u32 c = mod_runtime_cdda_track_count();
    if (c) return n > 1 && static_cast<u32>(n) <= c ? 1 : 0;
    return iso_track_is_audio(h, n);
}
u32 iso_cdda_sector_count(IsoHandle* h) {
    if (mod_runtime_cdda_track_count()) return mod_runtime_cdda_track_start(0);
    return iso_sector_count(h);
}
int iso_read_cdda_sector(IsoHandle* h, u32 lba, u8* buffer, u32 length) {
    if (length < PS1::k_sector_raw || !buffer || !h) return 0;
    if (!mod_runtime_cdda_track_count()) return iso_read_raw_sector(h, lba, buffer, length);
    u32 image_lba = 0;
    switch (mod_runtime_read_cdda_sector(lba, buffer, length, &image_lba)) {
    case 1: return 1;
    case 2: return h->reader.ReadRawSector(image_lba, buffer) ? 1 : 0;
    default: return 0;
    }
}
