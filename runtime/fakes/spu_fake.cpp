// SPU until it is built: a register file and a timed fake sample event.
#include "runtime/devices/spu.h"
#include "runtime/fakes/fake_log.h"

// SPU.
u16 spu_read(u32 phys) { fake_log_note("spu_read", phys, 0); return static_cast<u16>(fake_register_get(phys)); }
void spu_write(u32 phys, u16 value) { fake_log_note("spu_write", phys, value); fake_register_set(phys, value); }
u32 psx_spu_sample_event_cycles_to_next() { return fake_device_cycles_to_event(FAKE_SPU); }
void psx_spu_sample_event_service() { fake_log_note("spu_service", 0, 0); }

// CD audio input: pushes are logged (frame count, first left sample), nothing is mixed.
void spu_cd_audio_push(const i16* frames, int count) {
    fake_log_note("spu_cd_audio_push", static_cast<u32>(count), frames && count > 0 ? static_cast<u16>(frames[0]) : 0u);
}
void spu_cd_audio_reset() { fake_log_note("spu_cd_audio_reset", 0, 0); }
void audio_trace_event(u32 type, u32 value, u32 detail) { fake_log_note("audio_trace_event", type, detail); (void)value; }
