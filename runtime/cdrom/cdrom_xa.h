// XA-ADPCM decoding of one real-time audio sector (4-bit samples), the resampler to
// 44,100 Hz and the CD volume matrix. Internal to the CD-ROM drive; tests decode known blocks.
#pragma once
#include "runtime/core/types.h"

constexpr int CD_XA_MAX_DECODED = 4032;   // mono frames of one sector
constexpr int CD_XA_MAX_RESAMPLED = 9408;

// Decodes the 18 sound groups from raw sector offset 24 into stereo frames (left, right);
// `hist_l`/`hist_r` hold the last and previous sample of each channel and carry over.
// Returns the number of frames: 2,016 stereo or 4,032 mono.
int cd_xa_decode_sector(const u8* raw, bool stereo, i32 hist_l[2], i32 hist_r[2], i16* frames);
// Linear resampling of `count` stereo frames from `source_rate` (37,800 or 18,900) to 44,100 Hz.
int cd_xa_resample(const i16* in, int count, int source_rate, i16* out);
// Applies the volume matrix (left-to-left, left-to-right, right-to-left, right-to-right;
// 0x80 = unity) to stereo frames, saturating; unity leaves them untouched.
void cd_apply_volume(i16* frames, int count, const u8 vol[4]);
