// The CD-ROM controller's access to the mounted disc: plain functions over an opaque
// handle (one PS1::ISOReader), where the mod runtime's disc extents, sector patches and
// replacement CD audio tracks meet the image. A null handle answers as an empty drive.
#pragma once
#include "runtime/core/types.h"

struct IsoHandle;  // a PS1::ISOReader

IsoHandle* iso_open(const char* path);
void iso_close(IsoHandle* h);
int iso_read_sector(IsoHandle* h, u32 lba, u8* buffer, u32 length);
int iso_read_raw_sector(IsoHandle* h, u32 lba, u8* buffer, u32 length);
int iso_read_subq(IsoHandle* h, u32 lba, u8* buffer, u32 length, i32* computed);
u32 iso_sector_count(IsoHandle* h);
// Data view: the image's tracks plus one data track for mod extents.
i32 iso_track_count(IsoHandle* h);
u32 iso_track_start_lba(IsoHandle* h, i32 track);
u32 iso_track_pregap_lba(IsoHandle* h, i32 track);
int iso_track_is_audio(IsoHandle* h, i32 track);
// CD audio view: a mod's replacement track list, else the data view.
i32 iso_cdda_track_count(IsoHandle* h);
u32 iso_cdda_track_start_lba(IsoHandle* h, i32 track);
u32 iso_cdda_track_pregap_lba(IsoHandle* h, i32 track);
int iso_cdda_track_is_audio(IsoHandle* h, i32 track);
u32 iso_cdda_sector_count(IsoHandle* h);
int iso_read_cdda_sector(IsoHandle* h, u32 lba, u8* buffer, u32 length);
