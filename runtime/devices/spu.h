// SPU registers and the sample event.
#pragma once
#include "runtime/core/types.h"

u16 spu_read(u32 phys);
void spu_write(u32 phys, u16 value);
u32 psx_spu_sample_event_cycles_to_next();
void psx_spu_sample_event_service();

// Used by other devices; stand-in until built.
// CD audio input: 44,100 Hz stereo frames (left, right) from the CD-ROM drive.
void spu_cd_audio_push(const i16* frames, int count);
void spu_cd_audio_reset();
// Audio trace ring event (type, value, detail); the CD-ROM drive reports silence runs in
// decoded XA audio with type 9.
void audio_trace_event(u32 type, u32 value, u32 detail);
