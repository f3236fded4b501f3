// The audio trace ring is not built yet: its events are only logged.
#include "runtime/devices/spu.h"
#include "runtime/fakes/fake_log.h"

void audio_trace_event(u32 type, u32 value, u32 detail) {
    fake_log_note("audio_trace_event", type, detail);
    (void)value;
}
